/*
 * Exercises QuarantineStore on a simulated machine: files are stored encoded in the quarantine
 * folder, recorded in a text list file, and then restored, forgotten and cleared, and each test
 * checks the disk afterwards through the simulation directly. FaultyFileSystem sits between the
 * store and the simulated disk, so a test can make writes stop after a byte budget or make one
 * file's reads fail. The fixture's pump callback lets a test act in the middle of an operation.
 * Extra SimMachine or SimFileSystem objects on the same scratch root stand for other programs
 * sharing the disk and the list lock. NextRun builds a fresh store, so checks see what was saved
 * rather than one store's memory.
 */
#include "remedy/quarantine_store.h"

#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_cipher.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace sentrel {
namespace {

// The quarantine folder and its list file sit side by side in the program folder. The list's path
// contains Quarantine followed by a dot, never Quarantine followed by a backslash, so a fault
// aimed at paths inside the folder misses the list.
constexpr const char* kQuarantineFolder = "C:\\Program Files\\Sentrel Pro\\Quarantine";
constexpr const char* kListFile = "C:\\Program Files\\Sentrel Pro\\Quarantine.info";

// Builds test bytes that vary with position: byte 0 is 5 and byte 1 is 136 (131 + 5). The term i
// >> 9 adds one every 512 bytes, which shifts the 256-byte cycle of i * 131, so chunks at
// different offsets differ. The seed moves the whole pattern.
std::string Pattern(size_t length, int seed = 0) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9) + seed * 17 + 5);
  return bytes;
}

// The expected on-disk content of a stored copy of plain, as TransformQuarantineBytes encodes it
// in the store direction.
std::string Stored(std::string_view plain) { return TransformQuarantineBytes(plain, QuarantineDirection::kStore); }

// The simulated file system with writes that fail: every writer whose path contains failPathPart stops
// storing bytes once writeBudget bytes were written through writers of such paths.
class FaultyFileSystem : public FileSystem {
 public:
  // Holds a reference only, so inner must outlive the wrapper. The fixture ensures this by
  // declaring machine_ before files_.
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  // Matched with a case-sensitive substring search against the path given to CreateFile or
  // CreateNewFile. Reads, copies and moves are never affected by it.
  std::string failPathPart;  // empty: no writer fails
  // Failing writers hold a reference to this one member, so bytes written to several matching
  // files all draw from it. A test starts a fresh budget by assigning it again.
  size_t writeBudget = 0;
  // Compared for exact, case-sensitive equality in ReadFile only; MapFile and every other call
  // still reach the file.
  std::string failReadPath;  // a file whose whole reads fail, as one held by another program without sharing

  FindResult Search(const std::string& pattern) override { return inner_.Search(pattern); }
  std::optional<uint32_t> Attributes(const std::string& path) override { return inner_.Attributes(path); }
  bool SetAttributes(const std::string& path, uint32_t attributes) override {
    return inner_.SetAttributes(path, attributes);
  }
  std::optional<uint64_t> FileLength(const std::string& path) override { return inner_.FileLength(path); }
  std::optional<std::string> ReadFile(const std::string& path) override {
    // An empty failReadPath disables the fault, so clearing the string is how tests restore reads.
    if (!failReadPath.empty() && path == failReadPath) return std::nullopt;
    return inner_.ReadFile(path);
  }
  std::unique_ptr<MappedFile> MapFile(const std::string& path) override { return inner_.MapFile(path); }
  std::unique_ptr<FileWriter> CreateFile(const std::string& path) override {
    auto writer = inner_.CreateFile(path);
    // A writer the inner system could not create stays null, and a path without failPathPart gets
    // the inner writer unchanged; only matching writers are wrapped.
    if (!writer || failPathPart.empty() || path.find(failPathPart) == std::string::npos) return writer;
    return std::make_unique<FailingWriter>(std::move(writer), writeBudget);
  }
  std::unique_ptr<FileWriter> CreateNewFile(const std::string& path) override {
    auto writer = inner_.CreateNewFile(path);
    if (!writer || failPathPart.empty() || path.find(failPathPart) == std::string::npos) return writer;
    return std::make_unique<FailingWriter>(std::move(writer), writeBudget);
  }
  bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) override {
    return inner_.CopyFile(from, to, failIfExists);
  }
  bool DeleteFile(const std::string& path) override { return inner_.DeleteFile(path); }
  bool MoveFile(const std::string& from, const std::string& to, bool replaceExisting) override {
    return inner_.MoveFile(from, to, replaceExisting);
  }
  bool CreateFolder(const std::string& path) override { return inner_.CreateFolder(path); }
  bool RemoveFolder(const std::string& path) override { return inner_.RemoveFolder(path); }
  std::unique_ptr<FileLock> TakeLock(const std::string& lockPath, std::chrono::milliseconds wait) override {
    return inner_.TakeLock(lockPath, wait);
  }
  std::optional<uint64_t> FreeSpace(const std::string& folder) override { return inner_.FreeSpace(folder); }
  std::string WindowsFolder() override { return inner_.WindowsFolder(); }
  std::string SystemFolder() override { return inner_.SystemFolder(); }
  std::string TempFolder() override { return inner_.TempFolder(); }
  std::string ProgramFolder() override { return inner_.ProgramFolder(); }
  std::string ProgramPath() override { return inner_.ProgramPath(); }
  bool SetCurrentFolder(const std::string& path) override { return inner_.SetCurrentFolder(path); }

 private:
  // Forwards writes until the shared budget runs out. For example, with 10 bytes left a 25-byte
  // write stores the first 10, leaves the budget at zero and returns false, and every later
  // non-empty write stores nothing and fails. Flush and Close pass through, so a partial file is
  // still closed normally.
  class FailingWriter : public FileWriter {
   public:
    FailingWriter(std::unique_ptr<FileWriter> inner, size_t& budget) : inner_(std::move(inner)), budget_(budget) {}
    bool Write(std::string_view bytes) override {
      if (bytes.size() > budget_) {
        inner_->Write(bytes.substr(0, budget_));
        budget_ = 0;
        return false;
      }
      // A write that fits is charged before it is forwarded, so a failure in the inner writer
      // still uses up budget.
      budget_ -= bytes.size();
      return inner_->Write(bytes);
    }
    bool Flush() override { return inner_->Flush(); }
    bool Close() override { return inner_->Close(); }

   private:
    std::unique_ptr<FileWriter> inner_;
    size_t& budget_;
  };

  FileSystem& inner_;
};

class QuarantineStoreTest : public testing::Test {
 protected:
  // Fixes the clock so every list record gets the date text 3/14/2011, 9:26:53 AM that the
  // list-format expectations spell out.
  QuarantineStoreTest() { machine_.System().SetNow(LocalTime{2011, 3, 14, 9, 26, 53, 0}); }

  // A store as a later run of the program sees it: it loads the list file afresh.
  QuarantineStore NextRun() { return QuarantineStore(files_, machine_.GetSystemInfo(), nullptr); }
  // The source paths that a later run of the program lists.
  std::vector<std::string> NextRunSources() {
    // Built through files_ like store_, so an active read fault also hits this load; it has no
    // pump callback.
    QuarantineStore nextRun = NextRun();
    std::vector<std::string> sources;
    for (const TQFileList& entry : nextRun.Entries()) sources.push_back(entry.sourcePath);
    return sources;
  }
  // Reads through the simulation directly, bypassing files_, so an injected read fault never hides
  // the real content. An absent file reads as <missing>, which no test content equals.
  std::string Read(const std::string& path) { return machine_.Files().ReadFile(path).value_or("<missing>"); }
  // Anything that has attributes, file or folder, counts as existing.
  bool Exists(const std::string& path) { return machine_.Files().Attributes(path).has_value(); }
  std::vector<std::string> QuarantineFolderNames() {
    std::vector<std::string> names;
    // Collects bare names without the folder, so expectations compare names such as kept.exe.
    for (const auto& entry : machine_.Files().Find(std::string(kQuarantineFolder) + "\\*")) names.push_back(entry.name);
    return names;
  }

  // Members are constructed in declaration order, so root_, machine_, files_, onPump_ and pumps_
  // all exist before store_ captures them.
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  FaultyFileSystem files_{machine_.Files()};
  // A test sets this to run code during an operation; the store's callback calls it while messages
  // are let run, and it may be empty.
  std::function<void()> onPump_;
  // Counts every callback, whether or not onPump_ is set, so a test can bound how often the store
  // pumped.
  int pumps_ = 0;
  QuarantineStore store_{files_, machine_.GetSystemInfo(), [this] {
                           ++pumps_;
                           if (onPump_) onPump_();
                         }};
};

// Storing then restoring gives the file back byte for byte, for lengths on and off the block and the
// chunk edges; the stored copy has the file's length and the encoding of its bytes.
TEST_F(QuarantineStoreTest, StoreAndRestoreRoundTrip) {
  // 4095, 4096 and 4101 sit around 4096; 65536 and 65543 sit around 65536; 200003 spans several
  // 65536-byte spans; 0, 1, 5, 8 and 13 cover an empty file and short tails.
  for (size_t length : {0u, 1u, 5u, 8u, 13u, 4095u, 4096u, 4101u, 65536u, 65543u, 200003u}) {
    SCOPED_TRACE(length);
    const std::string path = "C:\\Users\\user\\Downloads\\file" + std::to_string(length) + ".exe";
    const std::string plain = Pattern(length);
    ASSERT_TRUE(machine_.Files().PutFile(path, plain));
    ASSERT_EQ(store_.QuarantineFile(path, "Trojan.Agent", "0123456789abcdef0123456789abcdef"), QuarantineResult::kDone);
    ASSERT_TRUE(store_.IsQuarantined(path));
    const TQFileList& entry = store_.Entries().back();
    // The stored copy takes the source's file name inside the quarantine folder. Names differ per
    // length, so no earlier copy is in the way.
    EXPECT_EQ(entry.storedPath, std::string(kQuarantineFolder) + "\\file" + std::to_string(length) + ".exe");
    EXPECT_EQ(Read(entry.storedPath), Stored(plain));
    EXPECT_EQ(Read(path), plain) << "quarantining leaves the file where it is";

    // The source is deleted first, so the restore has to recreate it rather than meet an existing
    // file.
    ASSERT_TRUE(machine_.Files().DeleteFile(path));
    EXPECT_EQ(store_.RestoreFile(path, "C:\\Users\\user\\Downloads\\"), QuarantineResult::kDone);
    EXPECT_EQ(Read(path), plain);
    EXPECT_FALSE(store_.IsQuarantined(path));
  }
  // Every restore removed its copy, so after the loop the folder holds nothing.
  EXPECT_TRUE(QuarantineFolderNames().empty());
  // The list file still exists and holds an empty string rather than reading as <missing>.
  // Restores that empty the list rewrite the file, while ClearQuarantine in the next test deletes
  // it.
  EXPECT_EQ(Read(kListFile), "");
}

TEST_F(QuarantineStoreTest, ListFileThroughAddRestoreRemoveAndClear) {
  const std::vector<std::string> paths = {"C:\\a\\one.exe", "C:\\b\\two.dll", "D:\\c\\three.sys"};
  for (const auto& path : paths) ASSERT_TRUE(machine_.Files().PutFile(path, path));
  ASSERT_EQ(store_.QuarantineFile(paths[0], "Worm.One", "00000000000000000000000000000001"), QuarantineResult::kDone);
  ASSERT_EQ(store_.QuarantineFile(paths[1], "Unknown", ""), QuarantineResult::kDone);
  ASSERT_EQ(store_.QuarantineFile(paths[2], "Rootkit.Three", "00000000000000000000000000000003"),
            QuarantineResult::kDone);
  const std::string q = std::string(kQuarantineFolder) + "\\";
  // Each record is five CRLF-ended lines: source path, stored path, threat name, date text from
  // the fixed clock, and digest. The digest is an empty line when none was given, as for two.dll.
  const std::string one = "C:\\a\\one.exe\r\n" + q + "one.exe\r\nWorm.One\r\n3/14/2011, 9:26:53 AM\r\n" +
                          "00000000000000000000000000000001\r\n";
  const std::string two = "C:\\b\\two.dll\r\n" + q + "two.dll\r\nUnknown\r\n3/14/2011, 9:26:53 AM\r\n\r\n";
  const std::string three = "D:\\c\\three.sys\r\n" + q + "three.sys\r\nRootkit.Three\r\n3/14/2011, 9:26:53 AM\r\n" +
                            "00000000000000000000000000000003\r\n";
  EXPECT_EQ(Read(kListFile), one + two + three);

  // The second file back; its folder was deleted meanwhile and comes back.
  ASSERT_TRUE(machine_.Files().DeleteFile(paths[1]));
  ASSERT_TRUE(machine_.Files().RemoveFolder("C:\\b"));
  // The path is given in other letter case and still matches, so the lookup ignores case. The
  // missing folder C:\b is recreated before the file is written.
  EXPECT_EQ(store_.RestoreFile("c:\\B\\TWO.DLL", "C:\\b\\"), QuarantineResult::kDone);
  EXPECT_EQ(Read(paths[1]), paths[1]);
  // Only the restored record leaves the list, and the others keep their order.
  EXPECT_EQ(Read(kListFile), one + three);

  EXPECT_EQ(store_.RemoveQuarantineEntry(paths[2]), QuarantineResult::kDone);
  EXPECT_FALSE(Exists(q + "three.sys"));
  EXPECT_EQ(Read(kListFile), one);
  // A second removal finds no entry and reports kNotQuarantined rather than kDone.
  EXPECT_EQ(store_.RemoveQuarantineEntry(paths[2]), QuarantineResult::kNotQuarantined);

  // A fresh store reads the saved list, which shows the removals reached the disk.
  QuarantineStore nextRun = NextRun();
  ASSERT_EQ(nextRun.Entries().size(), 1u);
  EXPECT_EQ(nextRun.Entries()[0].sourcePath, paths[0]);
  EXPECT_EQ(nextRun.ClearQuarantine(), QuarantineResult::kDone);
  EXPECT_TRUE(nextRun.Entries().empty());
  // Clearing deletes the list file itself, not just its contents, along with every copy in the
  // folder.
  EXPECT_FALSE(Exists(kListFile));
  EXPECT_TRUE(QuarantineFolderNames().empty());
}

TEST_F(QuarantineStoreTest, RefusesWhatItCannotDo) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\x.exe", "x"));
  ASSERT_EQ(store_.QuarantineFile("C:\\a\\x.exe", "T", ""), QuarantineResult::kDone);
  // The same path in other letter case counts as the same file, so no second entry is made.
  EXPECT_EQ(store_.QuarantineFile("c:\\A\\X.EXE", "T", ""), QuarantineResult::kAlreadyQuarantined);
  EXPECT_EQ(store_.Entries().size(), 1u);
  // A source that does not exist fails at copying and adds no entry.
  EXPECT_EQ(store_.QuarantineFile("C:\\a\\absent.exe", "T", ""), QuarantineResult::kCopyFailed);
  EXPECT_EQ(store_.RestoreFile("C:\\a\\other.exe", "C:\\a\\"), QuarantineResult::kNotQuarantined);

  // A stored copy deleted by hand: the restore fails and the entry stays.
  ASSERT_TRUE(machine_.Files().DeleteFile(std::string(kQuarantineFolder) + "\\x.exe"));
  // The restore reports the missing copy and keeps the entry, which NextRun confirms from disk.
  EXPECT_EQ(store_.RestoreFile("C:\\a\\x.exe", "C:\\a\\"), QuarantineResult::kStoredCopyMissing);
  EXPECT_TRUE(NextRun().IsQuarantined("C:\\a\\x.exe"));

  // A quarantine folder that cannot be made.
  ASSERT_TRUE(machine_.Files().DeleteFile(kListFile));
  // The list is deleted and the folder removed (it is empty once the copy went), so a plain file
  // can be put at the folder's path.
  ASSERT_TRUE(machine_.Files().RemoveFolder(kQuarantineFolder));
  ASSERT_TRUE(machine_.Files().PutFile(kQuarantineFolder, "a file in the way"));
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\y.exe", "y"));
  // With a file where the folder should be, the store cannot make the folder and stores nothing.
  EXPECT_EQ(store_.QuarantineFile("C:\\a\\y.exe", "T", ""), QuarantineResult::kFolderUnavailable);
}

// Files of one name from two folders keep stored copies of their own: each comes back with its own
// bytes, and forgetting one leaves the other's copy.
TEST_F(QuarantineStoreTest, SameNameFromTwoFoldersKeepsTwoCopies) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\setup.exe", "first file"));
  ASSERT_TRUE(machine_.Files().PutFile("C:\\b\\setup.exe", "second, longer file"));
  ASSERT_EQ(store_.QuarantineFile("C:\\a\\setup.exe", "T", ""), QuarantineResult::kDone);
  ASSERT_EQ(store_.QuarantineFile("C:\\b\\setup.exe", "T", ""), QuarantineResult::kDone);
  // Entries keep insertion order, so index 0 is the file from C:\a.
  const std::string firstCopy = store_.Entries()[0].storedPath;
  const std::string secondCopy = store_.Entries()[1].storedPath;
  // The second copy needs another name, because setup.exe is taken by the first.
  EXPECT_NE(firstCopy, secondCopy);
  EXPECT_EQ(Read(firstCopy), Stored("first file"));
  EXPECT_EQ(Read(secondCopy), Stored("second, longer file"));

  // Removing the second entry deletes only the copy it names.
  EXPECT_EQ(store_.RemoveQuarantineEntry("C:\\b\\setup.exe"), QuarantineResult::kDone);
  EXPECT_TRUE(Exists(firstCopy));
  EXPECT_FALSE(Exists(secondCopy));
  ASSERT_TRUE(machine_.Files().DeleteFile("C:\\a\\setup.exe"));
  EXPECT_EQ(store_.RestoreFile("C:\\a\\setup.exe", "C:\\a\\"), QuarantineResult::kDone);
  EXPECT_EQ(Read("C:\\a\\setup.exe"), "first file");
}

// A list written when two entries could share one copy: forgetting one keeps the copy for the other.
TEST_F(QuarantineStoreTest, SharedCopyOfAnOlderListStaysWhileAnEntryNamesIt) {
  const std::string copy = std::string(kQuarantineFolder) + "\\setup.exe";
  ASSERT_TRUE(machine_.Files().PutFile(copy, Stored("second")));
  // Both entries name one copy. The TQFileList fields follow the record order seen in the list
  // test: source, stored path, threat name, date text, digest.
  const std::vector<TQFileList> entries = {{"C:\\a\\setup.exe", copy, "T", "A", ""},
                                           {"C:\\b\\setup.exe", copy, "T", "A", ""}};
  // FormatQuarantineList writes the list text, so the list on disk looks as an older run left it.
  ASSERT_TRUE(machine_.Files().PutFile(kListFile, FormatQuarantineList(entries)));
  EXPECT_EQ(store_.RemoveQuarantineEntry("C:\\a\\setup.exe"), QuarantineResult::kDone);
  // The copy stays because the C:\b entry still names it.
  EXPECT_TRUE(Exists(copy));
  EXPECT_EQ(store_.RestoreFile("C:\\b\\setup.exe", "C:\\b\\"), QuarantineResult::kDone);
  EXPECT_EQ(Read("C:\\b\\setup.exe"), "second");
  // Restoring the last entry that names the copy deletes the copy.
  EXPECT_FALSE(Exists(copy));
}

// A copy back that fails half-way leaves the stored copy encoded, its entry in place, the old file at the
// destination whole and no partial file; the next restore works.
TEST_F(QuarantineStoreTest, FailedRestoreLeavesTheStoredCopyEncoded) {
  const std::string plain = Pattern(100000);
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\big.exe", plain));
  ASSERT_EQ(store_.QuarantineFile("C:\\a\\big.exe", "T", ""), QuarantineResult::kDone);
  const std::string copy = store_.Entries()[0].storedPath;
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\big.exe", "an older version"));

  // Only writes under C:\a fail, so the destination side breaks after 70000 of the 100000 bytes
  // while the quarantine folder and the list stay writable.
  files_.failPathPart = "C:\\a\\";
  files_.writeBudget = 70000;
  EXPECT_EQ(store_.RestoreFile("C:\\a\\big.exe", "C:\\a\\"), QuarantineResult::kCopyFailed);
  // The stored copy still holds the encoded bytes, so the restore did not decode it in place.
  EXPECT_EQ(Read(copy), Stored(plain));
  EXPECT_EQ(Read("C:\\a\\big.exe"), "an older version");
  // Only big.exe is left in C:\a, so whatever the failed copy wrote there was removed and the old
  // file was not replaced.
  EXPECT_EQ(machine_.Files().Find("C:\\a\\*").size(), 1u) << "no partial file beside the destination";
  EXPECT_TRUE(NextRun().IsQuarantined("C:\\a\\big.exe"));

  // With failPathPart empty no writer is wrapped, so the exhausted budget no longer matters.
  files_.failPathPart.clear();
  EXPECT_EQ(store_.RestoreFile("C:\\a\\big.exe", "C:\\a\\"), QuarantineResult::kDone);
  EXPECT_EQ(Read("C:\\a\\big.exe"), plain);
}

// A quarantine that fails half-way, while the copy is written or when the list cannot be saved, leaves no
// stored copy and no entry, and the list file as it was.
TEST_F(QuarantineStoreTest, FailedQuarantineLeavesNothingBehind) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\kept.exe", "kept"));
  ASSERT_EQ(store_.QuarantineFile("C:\\a\\kept.exe", "T", ""), QuarantineResult::kDone);
  const std::string listBefore = Read(kListFile);
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\big.exe", Pattern(100000)));

  struct Case {
    const char* failPathPart;
    size_t writeBudget;
    QuarantineResult result;
  };
  // The first case fails copies in the folder after 70000 of 100000 bytes. The second matches only
  // the list file and fails its save after 10 bytes.
  const Case cases[] = {
      {"\\Quarantine\\", 70000, QuarantineResult::kCopyFailed},
      {"Quarantine.info", 10, QuarantineResult::kListNotSaved},
  };
  for (const auto& c : cases) {
    // Both fields are set again for each case, and the writers read the budget through a
    // reference, so each case starts with its own full budget.
    files_.failPathPart = c.failPathPart;
    files_.writeBudget = c.writeBudget;
    EXPECT_EQ(store_.QuarantineFile("C:\\a\\big.exe", "T", ""), c.result) << c.failPathPart;
    EXPECT_FALSE(store_.IsQuarantined("C:\\a\\big.exe")) << c.failPathPart;
    // Only the earlier kept.exe copy remains, so a partly written copy was deleted.
    EXPECT_EQ(QuarantineFolderNames(), std::vector<std::string>{"kept.exe"}) << c.failPathPart;
    // The list file is byte for byte as before, even in the case whose list writes failed after 10
    // bytes.
    EXPECT_EQ(Read(kListFile), listBefore) << c.failPathPart;
  }
}

// A damaged or hand-trimmed list keeps every record through the next change: the records it holds are
// all written back beside the new entry, and those naming no stored copy are named by their first line.
TEST_F(QuarantineStoreTest, DamagedListKeepsEveryRecordThroughTheNextChange) {
  const std::string q = std::string(kQuarantineFolder) + "\\";
  // A well-formed record used in every case, ending with a 32-character digest line.
  const std::string first = "C:\\a\\x.exe\r\n" + q + "x.exe\r\nT\r\nA\r\n0123456789abcdef0123456789abcdef\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> sources;
    // Line numbers, counting from 1, at which load reports records it cannot use.
    std::vector<size_t> unusableLines;
  };
  const std::vector<Case> cases = {
      {"last record without its empty digest line",
       first + "C:\\b\\y.exe\r\n" + q + "y.exe\r\nUnknown\r\nA",
       {"C:\\a\\x.exe", "C:\\b\\y.exe"},
       {}},
      {"digest with a trailing blank",
       "C:\\b\\y.exe\r\n" + q + "y.exe\r\nT\r\nA\r\n0123456789abcdef0123456789abcdef \r\n" + first,
       {"C:\\b\\y.exe", "C:\\a\\x.exe"},
       {}},
      {"cut inside a stored path", first + "C:\\b\\y.exe\r\n" + q + "y.e", {"C:\\a\\x.exe", "C:\\b\\y.exe"}, {}},
      {"record without a stored path", "C:\\b\\y.exe\r\n\r\nT\r\nA\r\n\r\n" + first, {"C:\\a\\x.exe"}, {1}},
  };
  ASSERT_TRUE(machine_.Files().PutFile("C:\\c\\new.exe", "new"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(machine_.Files().PutFile(kListFile, c.text));
    // Loads the list into store_ and reports damage record by record; read is true because the
    // file exists and was read.
    const QuarantineListLoad load = store_.LoadQuarantineList();
    EXPECT_TRUE(load.read);
    std::vector<size_t> unusableLines;
    for (const auto& record : load.unusable) unusableLines.push_back(record.lineNumber);
    EXPECT_EQ(unusableLines, c.unusableLines);

    // The same new.exe is added in each case and removed at its end, so every case starts from the
    // text it just put.
    ASSERT_EQ(store_.QuarantineFile("C:\\c\\new.exe", "T", ""), QuarantineResult::kDone);
    const ParsedQuarantineList written = ParseQuarantineList(Read(kListFile));
    const ParsedQuarantineList read = ParseQuarantineList(c.text);
    // The written list holds every original record, unchanged and in order, followed by the one
    // for new.exe; std::equal compares the originals against the written list's prefix.
    ASSERT_EQ(written.records.size(), read.records.size() + 1);
    EXPECT_TRUE(std::equal(read.records.begin(), read.records.end(), written.records.begin()));
    std::vector<std::string> expected = c.sources;
    expected.push_back("C:\\c\\new.exe");
    // A new run lists the usable records plus new.exe. An unusable record is kept in the file but
    // not listed.
    EXPECT_EQ(NextRunSources(), expected);
    ASSERT_EQ(store_.RemoveQuarantineEntry("C:\\c\\new.exe"), QuarantineResult::kDone);
    // Removing new.exe writes the original records back unchanged.
    EXPECT_EQ(ParseQuarantineList(Read(kListFile)).records, read.records) << "only the removed record goes";
  }
  ASSERT_TRUE(machine_.Files().DeleteFile(kListFile));
  // With no list file, load reports read as false and the store holds no entries.
  EXPECT_FALSE(store_.LoadQuarantineList().read);
  EXPECT_TRUE(store_.Entries().empty());
}

// A program folder that moved (a stick with another drive letter) leaves stored paths naming the old
// place: restore, removal and clear find each copy by its name in the current quarantine folder.
TEST_F(QuarantineStoreTest, MovedProgramFolderFindsItsCopiesByName) {
  // The stored paths name drive E:, and the second copy has the numbered name two.exe.2. Both
  // copies exist only under those names in the current folder.
  const std::vector<TQFileList> entries = {
      {"C:\\a\\one.exe", "E:\\Sentrel Pro\\Quarantine\\one.exe", "T", "A", ""},
      {"C:\\b\\two.exe", "E:\\Sentrel Pro\\Quarantine\\two.exe.2", "T", "A", ""},
  };
  const std::string one = std::string(kQuarantineFolder) + "\\one.exe";
  const std::string two = std::string(kQuarantineFolder) + "\\two.exe.2";
  struct Case {
    const char* operation;
    std::vector<std::string> copiesLeft;
    std::vector<std::string> sourcesLeft;
  };
  const Case cases[] = {
      {"restore", {two}, {"C:\\b\\two.exe"}},
      {"remove", {two}, {"C:\\b\\two.exe"}},
      {"clear", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    // Each case puts the copies and the list anew, so every operation starts from the same disk.
    ASSERT_TRUE(machine_.Files().PutFile(one, Stored("first")));
    ASSERT_TRUE(machine_.Files().PutFile(two, Stored("second")));
    ASSERT_TRUE(machine_.Files().PutFile(kListFile, FormatQuarantineList(entries)));
    ASSERT_TRUE(store_.LoadQuarantineList().read);
    const std::string operation = c.operation;
    if (operation == "restore") {
      EXPECT_EQ(store_.RestoreFile("C:\\a\\one.exe", "C:\\a\\"), QuarantineResult::kDone);
      EXPECT_EQ(Read("C:\\a\\one.exe"), "first");
    } else if (operation == "remove") {
      EXPECT_EQ(store_.RemoveQuarantineEntry("C:\\a\\one.exe"), QuarantineResult::kDone);
    } else {
      EXPECT_EQ(store_.ClearQuarantine(), QuarantineResult::kDone);
    }
    std::vector<std::string> copiesLeft;
    // Records which of the two copies the operation left on disk.
    for (const std::string& copy : {one, two}) {
      if (Exists(copy)) copiesLeft.push_back(copy);
    }
    EXPECT_EQ(copiesLeft, c.copiesLeft);
    EXPECT_EQ(NextRunSources(), c.sourcesLeft);
    // The return value is not checked, because after clear the copy is already gone. After restore
    // or remove the copy is deleted here, and the next case puts it again.
    machine_.Files().DeleteFile(two);
  }
}

// Two programs (the window and the console) change the list at once: each change reads the list afresh
// under its lock, so neither writes its old view back over the other's entries.
TEST_F(QuarantineStoreTest, TwoProgramsKeepEachOthersEntries) {
  // A second machine on the same root shares the simulated disk and stands for the console
  // program.
  sim::SimMachine console{root_.Path()};
  QuarantineStore other(console.Files(), console.GetSystemInfo(), nullptr);
  for (const char* path : {"C:\\a\\one.exe", "C:\\a\\two.exe", "C:\\a\\three.exe"}) {
    ASSERT_TRUE(machine_.Files().PutFile(path, path));
  }
  ASSERT_EQ(store_.QuarantineFile("C:\\a\\one.exe", "T", ""), QuarantineResult::kDone);
  // other was made before the first quarantine, yet its entries show one.exe, so it sees what
  // store_ saved.
  ASSERT_EQ(other.Entries().size(), 1u) << "the other program has read the list";

  ASSERT_EQ(store_.QuarantineFile("C:\\a\\two.exe", "T", ""), QuarantineResult::kDone);
  ASSERT_EQ(other.QuarantineFile("C:\\a\\three.exe", "T", ""), QuarantineResult::kDone);
  // store_ added two.exe after other read the list, and other still refuses it as already
  // quarantined.
  EXPECT_EQ(other.QuarantineFile("C:\\a\\two.exe", "T", ""), QuarantineResult::kAlreadyQuarantined);
  ASSERT_EQ(store_.RemoveQuarantineEntry("C:\\a\\one.exe"), QuarantineResult::kDone);

  // Both programs' work survives: one.exe was removed by store_, and three.exe, added by other, is
  // kept.
  EXPECT_EQ(NextRunSources(), (std::vector<std::string>{"C:\\a\\two.exe", "C:\\a\\three.exe"}));
  // The two remaining entries name different copies.
  EXPECT_NE(store_.Entries().at(0).storedPath, store_.Entries().at(1).storedPath);
}

// Two programs adding files at the same moment: every entry of both is in the list at the end.
TEST_F(QuarantineStoreTest, TwoProgramsAddingAtOnceLoseNothing) {
  constexpr int kFilesEach = 25;
  std::vector<std::string> expected;
  for (const char* folder : {"C:\\a\\", "C:\\b\\"}) {
    for (int i = 0; i < kFilesEach; ++i) {
      const std::string path = folder + std::to_string(i) + ".exe";
      ASSERT_TRUE(machine_.Files().PutFile(path, path));
      expected.push_back(path);
    }
  }
  // Each call builds its own machine and store, so the two threads share only the disk on the
  // scratch root, and each results vector has one writer.
  auto addAll = [&](const char* folder, std::vector<QuarantineResult>& results) {
    sim::SimMachine program{root_.Path()};
    QuarantineStore store(program.Files(), program.GetSystemInfo(), nullptr);
    for (int i = 0; i < kFilesEach; ++i)
      results.push_back(store.QuarantineFile(folder + std::to_string(i) + ".exe", "T", ""));
  };
  std::vector<QuarantineResult> first;
  std::vector<QuarantineResult> second;
  // Both threads add 25 files at the same time; store_ is not used here.
  std::thread other([&] { addAll("C:\\b\\", second); });
  addAll("C:\\a\\", first);
  other.join();
  for (QuarantineResult result : first) EXPECT_EQ(result, QuarantineResult::kDone);
  for (QuarantineResult result : second) EXPECT_EQ(result, QuarantineResult::kDone);
  std::vector<std::string> sources = NextRunSources();
  // Sorted because the order in which the two threads' entries reached the list varies between
  // runs.
  std::sort(sources.begin(), sources.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sources, expected);
}

// While the list cannot be read or its lock is held, nothing changes: an unreadable list is never taken
// for an empty one, which the next save would write over every entry.
TEST_F(QuarantineStoreTest, UnreadableOrLockedListRefusesEveryChange) {
  // A separate file system on the same root takes the list lock as another program would.
  sim::SimFileSystem otherProgram{root_.Path()};
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\kept.exe", "kept"));
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\new.exe", "new"));
  ASSERT_EQ(store_.QuarantineFile("C:\\a\\kept.exe", "T", ""), QuarantineResult::kDone);
  const std::string listBefore = Read(kListFile);
  const std::string keptCopy = store_.Entries().at(0).storedPath;
  // A short lock wait, so each refused call in the locked case returns soon.
  store_.SetLockWait(std::chrono::milliseconds(20));

  struct Case {
    const char* what;
    bool unreadable;
    QuarantineResult result;
  };
  const Case cases[] = {
      {"list file that cannot be read", true, QuarantineResult::kListUnreadable},
      {"lock held by another program", false, QuarantineResult::kListInUse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FileLock> held;
    if (c.unreadable) {
      // The read fault goes through files_, which the store uses; the test's own Read bypasses it.
      files_.failReadPath = kListFile;
    } else {
      // The lock is a file named after the list with .lock added, taken here with no wait and
      // checked to be held.
      held = otherProgram.TakeLock(std::string(kListFile) + ".lock", std::chrono::milliseconds(0));
      ASSERT_NE(held, nullptr);
    }
    // All four changes return the same refusal, whatever each would otherwise have done.
    EXPECT_EQ(store_.QuarantineFile("C:\\a\\new.exe", "T", ""), c.result);
    EXPECT_EQ(store_.RestoreFile("C:\\a\\kept.exe", "C:\\a\\"), c.result);
    EXPECT_EQ(store_.RemoveQuarantineEntry("C:\\a\\kept.exe"), c.result);
    EXPECT_EQ(store_.ClearQuarantine(), c.result);
    // Both faults are lifted before the checks and before the next case; resetting an empty held
    // does nothing.
    files_.failReadPath.clear();
    held.reset();
    EXPECT_EQ(Read(kListFile), listBefore);
    EXPECT_TRUE(Exists(keptCopy));
    EXPECT_EQ(QuarantineFolderNames(), std::vector<std::string>{"kept.exe"});
  }
  files_.failReadPath = kListFile;
  // A failed read is flagged as unreadable and leaves no entries in memory.
  EXPECT_TRUE(store_.LoadQuarantineList().unreadable);
  EXPECT_TRUE(store_.Entries().empty());
}

// A file that came back is reported as restored even when the list cannot be updated afterwards; the
// entry keeps its stored copy, so the next restore works instead of finding the copy gone.
TEST_F(QuarantineStoreTest, RestoreWhoseListCannotBeUpdatedSaysSoAndKeepsTheCopy) {
  sim::SimFileSystem otherProgram{root_.Path()};
  store_.SetLockWait(std::chrono::milliseconds(20));
  struct Case {
    const char* what;
    QuarantineResult result;
  };
  const Case cases[] = {
      {"list file locked against writing", QuarantineResult::kRestoredListNotSaved},
      {"lock taken by another program", QuarantineResult::kRestoredListInUse},
      {"list file unreadable", QuarantineResult::kRestoredListUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\x.exe", "x"));
    // The previous case ended by restoring x.exe, so its entry is gone and quarantining it again
    // succeeds.
    ASSERT_EQ(store_.QuarantineFile("C:\\a\\x.exe", "T", ""), QuarantineResult::kDone);
    const std::string copy = store_.Entries().at(0).storedPath;
    ASSERT_TRUE(machine_.Files().DeleteFile("C:\\a\\x.exe"));
    std::unique_ptr<FileLock> held;
    // Once the file is being copied back, the list becomes unavailable.
    onPump_ = [&] {
      // Acts on the first pump only. LockFile on the list makes saving it fail, the lock file
      // stands for another program holding the list, and failReadPath makes reading the list again
      // fail.
      if (c.result == QuarantineResult::kRestoredListNotSaved) machine_.Files().LockFile(kListFile);
      if (c.result == QuarantineResult::kRestoredListInUse && !held) {
        held = otherProgram.TakeLock(std::string(kListFile) + ".lock", std::chrono::milliseconds(0));
      }
      if (c.result == QuarantineResult::kRestoredListUnreadable) files_.failReadPath = kListFile;
      // Clearing onPump_ makes the injected condition happen once per case.
      onPump_ = nullptr;
    };
    const QuarantineResult result = store_.RestoreFile("C:\\a\\x.exe", "C:\\a\\");
    EXPECT_EQ(result, c.result);
    // Each of the three results counts as success, because the file did come back.
    EXPECT_TRUE(Succeeded(result));
    EXPECT_EQ(Read("C:\\a\\x.exe"), "x");
    // The copy stays because the entry naming it could not be dropped from the list.
    EXPECT_TRUE(Exists(copy));
    // Lifting all three conditions is harmless for the two this case did not set.
    machine_.Files().UnlockFile(kListFile);
    held.reset();
    files_.failReadPath.clear();
    EXPECT_TRUE(NextRun().IsQuarantined("C:\\a\\x.exe"));

    // The restored file is changed, so the second restore must overwrite an existing destination.
    ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\x.exe", "changed"));
    EXPECT_EQ(store_.RestoreFile("C:\\a\\x.exe", "C:\\a\\"), QuarantineResult::kDone);
    EXPECT_EQ(Read("C:\\a\\x.exe"), "x");
    // This time the list is saved, so the copy and the entry both go.
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(NextRun().IsQuarantined("C:\\a\\x.exe"));
  }
}

// Whatever a hand-edited list says, a restore writes only into the folder its entry names and reads only
// from the quarantine folder (a stored path elsewhere names a copy there by its bare name); removing or
// clearing never deletes outside the quarantine folder.
TEST_F(QuarantineStoreTest, HandEditedEntriesCannotReachOutside) {
  // A real encoded copy in the folder, named by the first three entries.
  const std::string copy = std::string(kQuarantineFolder) + "\\evil.exe";
  const std::string program = "C:\\Program Files\\Sentrel Pro\\sentrel.exe";
  const std::string system = "C:\\Windows\\system32\\kernel32.dll";
  ASSERT_TRUE(machine_.Files().PutFile(copy, Stored("payload")));
  ASSERT_TRUE(machine_.Files().PutFile(system, "system file"));
  ASSERT_TRUE(machine_.Files().PutFile(program, "program"));
  struct Case {
    std::string source;
    std::string stored;
    std::string destinationFolder;
    QuarantineResult result;
  };
  // The first three are refused for their paths: .. in the source, .. in the destination folder,
  // or a ... component. The next two stored paths point outside the folder, so only their bare
  // names, kernel32.dll and sentrel.exe, are sought in the quarantine folder, and neither exists
  // there. The last stored path ends in ...
  const std::vector<Case> cases = {
      {"C:\\Users\\user\\..\\..\\Windows\\evil.exe", copy, "C:\\Users\\user\\..\\..\\Windows\\",
       QuarantineResult::kUnsafePath},
      {"C:\\Users\\user\\evil2.exe", copy, "C:\\Users\\user\\..\\..\\Windows\\", QuarantineResult::kUnsafePath},
      {"C:\\Users\\user\\...\\evil3.exe", copy, "C:\\Users\\user\\...\\", QuarantineResult::kUnsafePath},
      {"C:\\Users\\user\\evil4.exe", system, "C:\\Users\\user\\", QuarantineResult::kStoredCopyMissing},
      {"C:\\Users\\user\\evil5.exe", std::string(kQuarantineFolder) + "\\..\\sentrel.exe", "C:\\Users\\user\\",
       QuarantineResult::kStoredCopyMissing},
      {"C:\\Users\\user\\evil6.exe", std::string(kQuarantineFolder) + "\\..", "C:\\Users\\user\\",
       QuarantineResult::kUnsafePath},
  };
  std::vector<TQFileList> entries;
  for (const auto& c : cases) entries.push_back({c.source, c.stored, "T", "A", ""});
  ASSERT_TRUE(machine_.Files().PutFile(kListFile, FormatQuarantineList(entries)));
  ASSERT_TRUE(store_.LoadQuarantineList().read);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " | " + c.stored + " | " + c.destinationFolder);
    EXPECT_EQ(store_.RestoreFile(c.source, c.destinationFolder), c.result);
    // Every refused restore keeps its entry.
    EXPECT_TRUE(store_.IsQuarantined(c.source));
  }
  // No evil file appeared in any folder the destinations could reach.
  EXPECT_TRUE(machine_.Files().Find("C:\\Windows\\evil*").empty());
  EXPECT_TRUE(machine_.Files().Find("C:\\Users\\evil*").empty());
  EXPECT_TRUE(machine_.Files().Find("C:\\Users\\user\\evil*").empty());

  // The copy it names would be kernel32.dll in the quarantine folder, and there is none to delete.
  EXPECT_EQ(store_.RemoveQuarantineEntry(cases[3].source), QuarantineResult::kDone);
  EXPECT_FALSE(store_.IsQuarantined(cases[3].source));
  // Clear deletes the evil.exe copy inside the folder and nothing that the other stored paths name
  // outside it.
  EXPECT_EQ(store_.ClearQuarantine(), QuarantineResult::kDone);
  EXPECT_EQ(Read(system), "system file");
  EXPECT_EQ(Read(program), "program");
  EXPECT_FALSE(Exists(copy));
  // Clearing empties the folder but keeps the folder itself.
  EXPECT_TRUE(Exists(kQuarantineFolder));
  // A path containing .. is refused even though it leads to an existing file.
  EXPECT_EQ(store_.QuarantineFile("C:\\Windows\\..\\Windows\\system32\\kernel32.dll", "T", ""),
            QuarantineResult::kUnsafePath);
}

// Operations started while one lets window messages run are refused, and the running one ends well.
TEST_F(QuarantineStoreTest, OperationsDoNotNest) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\first.exe", "first"));
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\second.exe", "second"));
  ASSERT_EQ(store_.QuarantineFile("C:\\a\\first.exe", "T", ""), QuarantineResult::kDone);
  std::vector<QuarantineResult> nested;
  std::vector<bool> nestedFlags;
  bool inHandler = false;
  onPump_ = [&] {
    if (inHandler) return;  // the handler's own calls pump too
    inHandler = true;
    // Each nested call is refused with kBusy while the outer restore runs.
    nested.push_back(store_.QuarantineFile("C:\\a\\second.exe", "T", ""));
    nested.push_back(store_.RestoreFile("C:\\a\\first.exe", "C:\\a\\"));
    nested.push_back(store_.RemoveQuarantineEntry("C:\\a\\first.exe"));
    nested.push_back(store_.ClearQuarantine());
    // A nested load is refused too and reports read as false.
    nestedFlags.push_back(store_.LoadQuarantineList().read);
    inHandler = false;
  };
  ASSERT_TRUE(machine_.Files().DeleteFile("C:\\a\\first.exe"));
  // The outer restore still completes; its pumping is what runs the handler.
  EXPECT_EQ(store_.RestoreFile("C:\\a\\first.exe", "C:\\a\\"), QuarantineResult::kDone);
  onPump_ = nullptr;
  // The handler ran at least once, so the store did pump during the restore.
  ASSERT_FALSE(nested.empty());
  for (QuarantineResult result : nested) EXPECT_EQ(result, QuarantineResult::kBusy);
  for (bool flag : nestedFlags) EXPECT_FALSE(flag);
  EXPECT_EQ(Read("C:\\a\\first.exe"), "first");
  EXPECT_FALSE(store_.IsQuarantined("C:\\a\\second.exe"));
  // The restore emptied the list, and second.exe was never added.
  EXPECT_EQ(Read(kListFile), "");
}

// A stored copy that cannot be deleted after its file came back is tried a bounded number of times; the
// entry stays so the copy can be removed later.
TEST_F(QuarantineStoreTest, UndeletableStoredCopyIsTriedABoundedNumberOfTimes) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\a\\x.exe", "x"));
  ASSERT_EQ(store_.QuarantineFile("C:\\a\\x.exe", "T", ""), QuarantineResult::kDone);
  const std::string copy = store_.Entries()[0].storedPath;
  // LockFile makes the copy undeletable, so the restore's clean-up cannot remove it.
  machine_.Files().LockFile(copy);
  ASSERT_TRUE(machine_.Files().DeleteFile("C:\\a\\x.exe"));
  // Counted from zero, so the bound covers this restore only.
  pumps_ = 0;
  const QuarantineResult result = store_.RestoreFile("C:\\a\\x.exe", "C:\\a\\");
  EXPECT_EQ(result, QuarantineResult::kRestoredCopyKept);
  EXPECT_TRUE(Succeeded(result));
  // At most 20 pumps, so the store gives up on the delete rather than retrying on and on.
  EXPECT_LE(pumps_, 20);
  EXPECT_EQ(Read("C:\\a\\x.exe"), "x");
  // The entry is kept because its copy still exists.
  EXPECT_TRUE(NextRun().IsQuarantined("C:\\a\\x.exe"));

  machine_.Files().UnlockFile(copy);
  // Once the lock is lifted, removing the entry deletes the copy.
  EXPECT_EQ(store_.RemoveQuarantineEntry("C:\\a\\x.exe"), QuarantineResult::kDone);
  EXPECT_FALSE(Exists(copy));
}

}  // namespace
}  // namespace sentrel
