// What the update fuzz targets share: a small database on a simulated machine, and a
// prompter whose answers come from the input.
#pragma once

#include "core/prompter.h"
#include "db/database_source.h"
#include "db/scrambler.h"
#include "db/signature_database.h"
#include "platform/sim/sim_machine.h"
#include "update/update_check.h"
#include "update/update_context.h"
#include "update/update_signature.h"
#include "update/update_view.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz_support {

// Piece 41 of a chain: the date line is padded to its fixed length.
inline std::string DateLine(int number) {
  std::string line = "Fuzz database 2026-12, Upd " + std::to_string(number);
  line.resize(sentrel::kHeaderLineLength, ' ');
  return line;
}

inline const std::string& SmallDatabaseText() {
  static const std::string text =
      DateLine(41) + "\r\n[Start]\r\n[Fuzz.Sample]:%%WinTemp%%\\fuzz\\dropper.exe\r\n_end\r\n";
  return text;
}

// Answers each question from the next bit of a byte, Yes for a set bit.
class BitPrompter : public sentrel::Prompter {
 public:
  explicit BitPrompter(uint8_t bits) : bits_(bits) {}
  sentrel::MessageAnswer Show(const sentrel::MessageRequest& request) override {
    if (request.buttons == sentrel::MessageButtons::kOk) return sentrel::MessageAnswer::kOk;
    const bool yes = (bits_ >> (shown_++ % 8)) & 1;
    return yes ? sentrel::MessageAnswer::kYes : sentrel::MessageAnswer::kNo;
  }
  std::optional<std::string> ChooseFile(const sentrel::FileDialogRequest&) override { return std::nullopt; }

 private:
  uint8_t bits_;
  int shown_ = 0;
};

struct UpdateMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  std::string databasePath = sentrel::DatabasePath(machine.GetFileSystem());
  // As the program writes it back after a partial update: scrambled text without bzip2,
  // whose decompression would cost each input more than all the rest.
  std::string packed = sentrel::Encode(SmallDatabaseText());

  UpdateMachine() {
    auto key =
        machine.GetRegistry().OpenKey(sentrel::RegistryRoot::LocalMachine, std::string(sentrel::kUpdateOptionsKey),
                                      sentrel::KeyOpenMode::CreateIfMissing);
    key->WriteString(std::string(sentrel::kUpdateServerValue), "http://fuzz.test");
  }

  // files.dat afresh, and the context's database loaded from it.
  void Reset(sentrel::UpdateContext& context) {
    machine.Files().PutFile(databasePath, packed);
    context.Database().Load(machine.GetFileSystem(), databasePath);
  }

  // The database on disk loads, and is the one in memory.
  bool DiskMatchesMemory(sentrel::UpdateContext& context) {
    sentrel::SignatureDatabase onDisk;
    if (!onDisk.Load(machine.GetFileSystem(), databasePath).loaded) return false;
    return onDisk.Text() == context.Database().Text();
  }
};

// The repository's test key, which a build without the release key trusts: the targets
// sign what they serve, so an input reaches what lies behind the signature check.
inline const sentrel::minisign::SecretKey& TestKey() {
  static const sentrel::minisign::SecretKey key = [] {
    std::ifstream file(SENTREL_TEST_KEY_FILE, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto parsed = sentrel::minisign::ParseSecretKey(text);
    if (!parsed) __builtin_trap();
    return *parsed;
  }();
  return key;
}

// Serves the signature of the bytes beside the url.
inline void ServeSignature(sentrel::sim::SimMachine& machine, const std::string& url, const std::string& bytes,
                           const std::string& comment) {
  machine.Web().Serve(url + std::string(sentrel::kSignatureSuffix),
                      sentrel::minisign::Sign(TestKey(), bytes, comment, "fuzz"));
}

// One machine for the whole run.
inline UpdateMachine& SharedMachine() {
  static UpdateMachine machine;
  return machine;
}

}  // namespace fuzz_support
