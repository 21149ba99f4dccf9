/*
 * Checks the database source helpers: normalizing line ends to CR LF, packing a source text into
 * database file bytes, unpacking it back, and the error messages for broken input. Packed bytes
 * carry a bzip2 signature once passed through Decode. Unpacking also accepts text that was only
 * passed through Encode, without compression.
 */
#include "db/database_source.h"

#include "db/bzip2_container.h"
#include "db/scrambler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// A minimal source: a date line, body lines and a closing "_end" line, each ending in CR LF.
const std::string kSource = "Sample database 2024-06-01, Upd 1\r\n[Start]\r\n[N]:%%wt%%\\x.exe\r\n_end\r\n";

TEST(DatabaseSourceTest, LineEndsBecomeCrLf) {
  // A lone LF becomes CR LF and a missing end on the last line is added. Empty text stays empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"", ""},
  };
  for (const auto& [source, text] : cases) EXPECT_EQ(NormalizeLineEnds(source), text) << source;
}

TEST(DatabaseSourceTest, PackedFilesUnpackToTheirSource) {
  PackResult packed = PackDatabaseSource(kSource);
  ASSERT_TRUE(packed.fileBytes) << packed.error;
  EXPECT_TRUE(HasBzip2Signature(Decode(*packed.fileBytes)));
  EXPECT_EQ(UnpackDatabaseFile(*packed.fileBytes).text, kSource);
  EXPECT_EQ(UnpackDatabaseFile(Encode(kSource)).text, kSource) << "the form written back after a partial update";
}

TEST(DatabaseSourceTest, PackRefusesABrokenLayout) {
  // Each row pairs a broken source with a fragment its error must contain. The errors report the
  // line number and the length found, as with the 10-character "Short date" or the 3-character
  // "end".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "empty"},
      {"Sample database 2024-06-01, Upd 1\r\n", "at least"},
      {"Short date\r\n[N]:x.exe\r\n_end\r\n", "line 1: the date line has 10 characters"},
      {"Sample database 2024-06-01, Upd 1\r\n[N]:x.exe\r\nend\r\n", "line 3: the closing line has 3 characters"},
      {"Sample database 2024-06-01, Upd 1\r\n[N]:x\rexe\r\n_end\r\n", "a CR without a LF"},
  };
  for (const auto& [source, error] : cases) {
    PackResult packed = PackDatabaseSource(source);
    EXPECT_FALSE(packed.fileBytes) << source;
    EXPECT_NE(packed.error.find(error), std::string::npos) << packed.error;
  }
}

TEST(DatabaseSourceTest, UnpackRefusesWhatIsNotADatabase) {
  const std::string packed = *PackDatabaseSource(kSource).fileBytes;
  // Half a packed file is refused as damaged. Text that was never scrambled, and empty input, are
  // refused as not a database at all.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {packed.substr(0, packed.size() / 2), "damaged or truncated"},
      {kSource, "not a signature database"},  // text that was never scrambled
      {"", "not a signature database"},
  };
  for (const auto& [file, error] : cases) {
    UnpackResult unpacked = UnpackDatabaseFile(file);
    EXPECT_FALSE(unpacked.text);
    EXPECT_NE(unpacked.error.find(error), std::string::npos) << unpacked.error;
  }
}

}  // namespace
}  // namespace sentrel
