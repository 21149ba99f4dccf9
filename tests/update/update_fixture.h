// A simulated machine with an update server for the update's tests: database sources of
// numbered versions, a published tree served by the simulated network, a view that records
// what it was told, and a check run to its end.
#pragma once

#include "core/scripted_prompter.h"
#include "db/database_source.h"
#include "platform/sim/sim_machine.h"
#include "update/update_check.h"
#include "update/update_publish.h"
#include "update/update_signature.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace sentrel::test_support {

inline constexpr const char* kTestServer = "http://mirror.test:8080";

// A date line of its full 33 characters that carries the partial update number.
inline std::string DateLine(int number) {
  std::string line = "Signatures 2026-12-13, Upd " + std::to_string(number);
  line.resize(kHeaderLineLength, ' ');
  return line;
}

// A database of `lines` signature lines; version n has the lines of version n-1 and more.
inline std::string SourceText(int number, int lines) {
  std::string text = DateLine(number) + "\r\n[Start]\r\n";
  for (int i = 0; i < lines; ++i)
    text += "[Test.Sig" + std::to_string(i) + "]:%%WinTemp%%\\dropper" + std::to_string(i) + ".exe\r\n";
  return text + "_end\r\n";
}

// The repository's test key pair, which a build without the release key trusts.
inline const minisign::SecretKey& TestSigningKey() {
  static const minisign::SecretKey key = [] {
    std::ifstream file(SENTREL_TEST_KEY_FILE, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return minisign::ParseSecretKey(text).value_or(minisign::SecretKey{});
  }();
  return key;
}

// The ".minisig" text of the bytes as the update server would carry it.
inline std::string SignatureOf(const std::string& bytes, const std::string& comment) {
  return minisign::Sign(TestSigningKey(), bytes, comment, "test");
}

// Serves the bytes and their signature under the url.
inline void ServeSigned(sim::SimNetwork& web, const std::string& url, const std::string& bytes,
                        const std::string& comment) {
  web.Serve(url, bytes);
  web.Serve(url + std::string(kSignatureSuffix), SignatureOf(bytes, comment));
}

// Serves an update list signed for what it names.
inline void ServeSignedList(sim::SimNetwork& web, const std::string& server, const std::string& list) {
  ServeSigned(web, server + "/updr2/list.htm", list, ListSignatureComment(ParseUpdateList(list)));
}

class RecordingView : public UpdateView {
 public:
  void EnableMainWindow(bool enabled) override {
    mainWindowEnabled = enabled;
    calls.push_back(enabled ? "main on" : "main off");
  }
  void EnableScanAndUpdateButtons(bool enabled) override {
    buttonsEnabled = enabled;
    calls.push_back(enabled ? "buttons on" : "buttons off");
  }
  void SetDateLabel(const std::string& text) override { dateLabel = text; }
  void SetFirstStatusPanel(const std::string& text) override {
    panels1.push_back(text);
    if (onFirstPanel) onFirstPanel(text);
  }
  void SetThirdStatusPanel(const std::string& text) override { panel3 = text; }
  void StartProgramUpgrade(const std::string& label, const std::string& url, const std::string& file) override {
    upgrades.push_back(label + "|" + url + "|" + file);
  }

  bool mainWindowEnabled = true;
  bool buttonsEnabled = true;
  std::string dateLabel;
  std::string panel3;
  std::vector<std::string> panels1;
  std::vector<std::string> calls;
  std::vector<std::string> upgrades;
  std::function<void(const std::string&)> onFirstPanel;
};

class UpdateFixture : public testing::Test {
 protected:
  UpdateFixture() : machine_(root_.Path()), context_(machine_, prompter_), check_(context_, view_) {
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kUpdateOptionsKey),
                                              KeyOpenMode::CreateIfMissing);
    key->WriteString(std::string(kUpdateServerValue), kTestServer);
    check_.FileDownload().idleTimeout = std::chrono::milliseconds(200);
    check_.ListDownload().idleTimeout = std::chrono::milliseconds(200);
  }

  std::string ProgramFile(const std::string& name) { return machine_.Files().ProgramFolder() + name; }
  std::string Url(const std::string& path) { return std::string(kTestServer) + "/" + path; }

  // files.dat as delivered, and loaded as the program start loads it.
  void InstallDatabase(const std::string& source) {
    PackResult packed = PackDatabaseSource(source);
    ASSERT_TRUE(packed.fileBytes) << packed.error;
    ASSERT_TRUE(machine_.Files().PutFile(ProgramFile("files.dat"), *packed.fileBytes));
    ASSERT_TRUE(context_.Database().Load(machine_.Files(), ProgramFile("files.dat")).loaded);
  }

  // The tree published from the versions, served under the test server.
  void ServeTree(const std::vector<std::string>& sources, const PublishOptions& options = DefaultOptions()) {
    std::vector<PublishSource> named;
    for (const std::string& text : sources) named.push_back({"source", text});
    PublishResult published = PublishUpdateTree(named, options);
    ASSERT_TRUE(published.files) << published.error;
    for (const auto& [path, bytes] : *published.files) machine_.Web().Serve(Url(path), bytes);
  }
  static PublishOptions DefaultOptions() {
    PublishOptions options;
    options.programVersion = std::string(kProgramVersionString);
    options.key = TestSigningKey();
    return options;
  }

  // Starts a check and lets the messages run until its list's arrival has run whole.
  void RunCheck() {
    check_.StartUpdateCheck();
    for (int i = 0; i < 2000 && check_.ListDownloadRunning(); ++i) {
      context_.PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(check_.ListDownloadRunning());
  }

  // The addresses fetched after the list, as paths under the server, from the request
  // numbered `from` on.
  std::vector<std::string> Fetched(size_t from = 0) {
    std::vector<std::string> paths;
    const std::vector<std::string> requests = machine_.Web().Requests();
    for (size_t i = from; i < requests.size(); ++i) {
      const std::string path = requests[i].substr(std::string(kTestServer).size() + 1);
      // A signature is part of the file it signs.
      if (path != "updr2/list.htm" && !path.ends_with(kSignatureSuffix)) paths.push_back(path);
    }
    return paths;
  }

  void ServeList(const std::string& list) { ServeSignedList(machine_.Web(), kTestServer, list); }

  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const MessageRequest& request : prompter_.Requests()) texts.push_back(request.text);
    return texts;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  ScriptedPrompter prompter_;
  UpdateContext context_;
  RecordingView view_;
  UpdateCheck check_;
};

}  // namespace sentrel::test_support
