// What a hostile or replayed update server, or one in the middle, can serve: each case is
// refused or ended, and the database on disk and in memory stays as it was.
#include "db/scrambler.h"
#include "update/update_check.h"
#include "update/update_fixture.h"

#include <sodium.h>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::DateLine;
using test_support::kTestServer;
using test_support::SignatureOf;
using test_support::SourceText;

// A fresh Ed25519 key pair whose public half is thrown away. With sameId it keeps the test signing
// key's id, so its signatures claim the trusted key but cannot verify under it. Without sameId the
// first id byte is flipped with 0x5a, so the id differs as well.
minisign::SecretKey OtherKey(bool sameId) {
  minisign::SecretKey key;
  std::array<uint8_t, 32> publicKey{};
  crypto_sign_ed25519_keypair(publicKey.data(), key.key.data());
  key.keyId = test_support::TestSigningKey().keyId;
  if (!sameId) key.keyId[0] ^= 0x5a;
  return key;
}

// The list's lines, each ending in CRLF: the product name, the date line, the program version,
// "anything", "1" and the lowest value. wholeList passes an empty lowest, and every case that
// serves it expects updr2/files2.htm to be fetched.
std::string List(const std::string& date, const std::string& lowest = "30") {
  return "Sentrel Pro\r\n" + date + "\r\n" + std::string(kProgramVersionString) + "\r\nanything\r\n1\r\n" + lowest +
         "\r\n";
}

class HostileServerTest : public test_support::UpdateFixture {
 protected:
  // The optional is dereferenced as it stands, and at() throws when the path was never published.
  std::string Signature(const std::string& path) { return *SignatureFile(path); }
  std::optional<std::string> SignatureFile(const std::string& path) {
    return published_.at(path + std::string(kSignatureSuffix));
  }
  // Every text is published under the name "source", and every published file is served at its
  // URL. This overwrites whatever an earlier case changed, so each case starts from a correct
  // server.
  void Publish(const std::vector<std::string>& sources) {
    std::vector<PublishSource> named;
    for (const std::string& text : sources) named.push_back({"source", text});
    published_ = *PublishUpdateTree(named, DefaultOptions()).files;
    for (const auto& [path, bytes] : published_) machine_.Web().Serve(Url(path), bytes);
  }
  std::map<std::string, std::string> published_;
};

TEST_F(HostileServerTest, EveryForgedReplayedOrEndlessAnswerIsRefusedAndChangesNothing) {
  std::vector<std::string> sources;
  // Versions 40 to 43, with second arguments 200, 220, 240 and 260.
  for (int n = 40; n <= 43; ++n) sources.push_back(SourceText(n, 200 + 20 * (n - 40)));
  // The whole database as a tree built from version 41 alone would publish it; the replay cases
  // serve it in place of the current one.
  const std::string older41 = PublishUpdateTree({{"v41", sources[1]}}, DefaultOptions()).files->at("updr2/files2.htm");
  const minisign::SecretKey stranger = OtherKey(false);
  const minisign::SecretKey forger = OtherKey(true);
  struct Case {
    const char* name;
    int installed;  // the installed version's number
    std::function<void()> serve;
    std::vector<std::string> fetched;  // after the list, signatures left out
  };
  const std::string listUrl = Url("updr2/list.htm");
  // Dated as version 43, the newest source.
  const std::string wholeList = List(DateLine(43), "");
  const std::vector<Case> cases = {
      {"unsigned list", 40, [&] { machine_.Web().StopServing(listUrl + ".minisig"); }, {}},
      {"list signed by another key",
       40,
       [&] {
         // Signs the genuine list bytes, so only the key tells this signature apart.
         machine_.Web().Serve(listUrl + ".minisig", minisign::Sign(stranger, published_["updr2/list.htm"], "x", "x"));
       },
       {}},
      {"list signed with a forged key of the same id",
       40,
       [&] {
         const std::string& list = published_["updr2/list.htm"];
         // Uses the same id and the comment the genuine signature carries, so the key itself is
         // the only difference.
         machine_.Web().Serve(listUrl + ".minisig",
                              minisign::Sign(forger, list, ListSignatureComment(ParseUpdateList(list)), "x"));
       },
       {}},
      {"list changed under its signature", 40, [&] { machine_.Web().Serve(listUrl, List(DateLine(43), "41")); }, {}},
      {"signature of another list",
       40,
       [&] { machine_.Web().Serve(listUrl + ".minisig", SignatureOf(List(DateLine(42)), "x")); },
       {}},
      {"replayed older list",
       43,
       [&] { test_support::ServeSignedList(machine_.Web(), kTestServer, List(DateLine(41))); },
       {}},
      {"unsigned whole database",
       40,
       [&] {
         // The list is correctly signed, so the check gets as far as the database and finds that
         // its signature is gone.
         test_support::ServeSignedList(machine_.Web(), kTestServer, wholeList);
         machine_.Web().StopServing(Url("updr2/files2.htm.minisig"));
       },
       {"updr2/files2.htm"}},
      {"whole database signed by another key",
       40,
       [&] {
         test_support::ServeSignedList(machine_.Web(), kTestServer, wholeList);
         machine_.Web().Serve(
             Url("updr2/files2.htm.minisig"),
             minisign::Sign(stranger, published_["updr2/files2.htm"], DatabaseSignatureComment(DateLine(43)), "x"));
       },
       {"updr2/files2.htm"}},
      {"replayed older database with its own signature",
       40,
       [&] {
         test_support::ServeSignedList(machine_.Web(), kTestServer, wholeList);
         // A signed older database that claims its own date, 41, while the list names 43.
         test_support::ServeSigned(machine_.Web(), Url("updr2/files2.htm"), older41,
                                   DatabaseSignatureComment(DateLine(41)));
       },
       {"updr2/files2.htm"}},
      {"database dated otherwise than the list",
       40,
       [&] {
         test_support::ServeSignedList(machine_.Web(), kTestServer, wholeList);
         // The same older body, this time claiming the list's date, 43, so only its content
         // disagrees with the list.
         test_support::ServeSigned(machine_.Web(), Url("updr2/files2.htm"), older41,
                                   DatabaseSignatureComment(DateLine(43)));
       },
       {"updr2/files2.htm"}},
      {"unsigned piece",
       40,
       [&] { machine_.Web().StopServing(Url("updr2/upd/41.htm.minisig")); },
       {"updr2/upd/41.htm"}},
      {"piece signed as another number",
       40,
       [&] { machine_.Web().Serve(Url("updr2/upd/41.htm.minisig"), Signature("updr2/upd/42.htm")); },
       {"updr2/upd/41.htm"}},
      // A million pieces are never asked for: the whole database is, and it is not the
      // one the list names.
      {"a chain of a million pieces",
       40,
       [&] { test_support::ServeSignedList(machine_.Web(), kTestServer, List(DateLine(1000043))); },
       {"updr2/files2.htm"}},
      {"a trickle within the idle timeout",
       40,
       [&] {
         test_support::ServeSignedList(machine_.Web(), kTestServer, wholeList);
         sim::SimPage trickle;
         trickle.body = std::string(40000, 'x');
         // Each piece arrives within the idle timeout, but 40000 bytes at 150 ms a piece take
         // longer than the 600 ms deadline set below.
         trickle.pieceDelay = std::chrono::milliseconds(150);
         machine_.Web().ServePage(Url("updr2/files2.htm"), trickle);
       },
       {"updr2/files2.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prompter and the upload flag are reset so that nothing from the previous case leaks into
    // this one.
    prompter_ = ScriptedPrompter();
    context_.uploadOfferFlag = false;
    // The installed number picks the source: 40 gives sources[0], and 43 gives sources[3].
    InstallDatabase(sources[static_cast<size_t>(c.installed - 40)]);
    // Disk and memory are both taken before the check so that both can be compared afterwards.
    const auto before = machine_.Files().ReadFile(ProgramFile("files.dat"));
    const std::string text(context_.Database().Text());
    // Published after the install, so the served tree holds all four versions and c.serve changes
    // only one thing.
    Publish(sources);
    c.serve();
    check_.FileDownload().deadline = std::chrono::milliseconds(600);
    // Whatever is asked, the answer is Yes.
    for (int i = 0; i < 3; ++i) prompter_.Answer(MessageAnswer::kYes);
    // Counted before the run, so Fetched sees only this case's requests.
    const size_t requests = machine_.Web().Requests().size();
    RunCheck();

    EXPECT_EQ(Fetched(requests), c.fetched);
    EXPECT_EQ(machine_.Files().ReadFile(ProgramFile("files.dat")), before);
    EXPECT_EQ(context_.Database().Text(), text);
    // Either outcome is accepted, but both must carry a reason.
    EXPECT_TRUE(context_.lastOutcome.kind == UpdateOutcomeKind::kRefused ||
                context_.lastOutcome.kind == UpdateOutcomeKind::kFailed);
    EXPECT_FALSE(context_.lastOutcome.why.empty());
    for (const MessageRequest& request : prompter_.Requests()) {
      EXPECT_NE(request.message, MessageId::kDatabaseUpdatedLast) << request.text;
    }
    // The replayed older list case is left out of this check.
    if (c.fetched.empty() && c.name != std::string("replayed older list")) {
      // A list that is not taken offers no upload either.
      EXPECT_FALSE(context_.uploadOfferFlag);
    }
  }
}

}  // namespace
}  // namespace sentrel
