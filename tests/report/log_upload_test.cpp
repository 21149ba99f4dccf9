// The log upload: SendLog.txt made from the index and the statistics, its base64 text and
// the upload's name, the multipart body, and what the person is told.
#include "report/log_upload.h"

#include "core/scripted_prompter.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using namespace std::string_literals;

// Tests the log upload: Base64WithBreaks and the decoder here check each other, UploadName and
// UploadNumber build the upload's name, MultipartFormBody is compared byte for byte, and a fixture
// on a simulated machine runs UploadLog to check SendLog.txt, the single POST, the message box,
// the status lines and the offer flag that gates the whole upload. DecodeBase64 collects six bits
// per character and emits a byte whenever eight are held: for "Zg==", Z (25) then g (32) give 1632
// with 12 bits, and 1632 >> 4 is 102, the 'f'; the four spare bits are dropped.
std::string DecodeBase64(std::string_view text) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const size_t value = kAlphabet.find(c);
    if (value == std::string_view::npos) continue;  // line breaks and the '=' fill
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return bytes;
}

TEST(LogUploadTest, Base64BreaksAfterEverySixtyFourthCharacter) {
  struct Case {
    std::string bytes;
    std::string encoded;
  };
  const std::string sixtyFour(64, 'A');
  // Every 48 bytes make 64 characters, and each run of 64 ends with a lone CR, not CR LF; 49 bytes
  // give one full line, the CR, then the last byte's four characters with their "==" fill.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"\xff\xfe\x00"s, "//4A"},
      {std::string(48, '\0'), sixtyFour + "\r"},
      {std::string(96, '\0'), sixtyFour + "\r" + sixtyFour + "\r"},
      {std::string(49, '\0'), sixtyFour + "\rAA=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64WithBreaks(c.bytes), c.encoded) << c.bytes.size();
    // The round trip also shows that NUL and high bytes come back unchanged.
    EXPECT_EQ(DecodeBase64(Base64WithBreaks(c.bytes)), c.bytes);
  }
}

TEST(LogUploadTest, UploadNames) {
  // An empty user name puts nothing before the number.
  EXPECT_EQ(UploadName("", 42), "uploads/42.txt");
  EXPECT_EQ(UploadName("Anna", 9999), "uploads/Anna9999.txt");
  // Whatever the seed, the number stays below 10000.
  for (uint32_t seed : {0u, 1u, 86399999u}) EXPECT_LT(UploadNumber(seed), 10000u);
  EXPECT_EQ(UploadNumber(12345), UploadNumber(12345)) << "one seed, one number";
}

TEST(LogUploadTest, TheMultipartBodyLineByLine) {
  const std::string body =
      MultipartFormBody({{"filename", "uploads/7.txt"}, {"file", "QUJD\rREVG\r"}}, std::string(kUploadBoundary));
  EXPECT_EQ(body,
            "-------------------------------7cf87224d2020a\r\n"
            "Content-Disposition: form-data; name=\"filename\"\r\n"
            "\r\n"
            "uploads/7.txt\r\n"
            "-------------------------------7cf87224d2020a\r\n"
            "Content-Disposition: form-data; name=\"file\"\r\n"
            "\r\n"
            "QUJD\rREVG\r\r\n"
            "-------------------------------7cf87224d2020a--\r\n");
}

class LogUploadMachineTest : public testing::Test {
 protected:
  // The index and the statistics share one line that differs only in the case of "Proc"; the sent
  // log must hold it once.
  LogUploadMachineTest() : machine_(root_.Path()), app_(machine_, prompter_) {
    machine_.System().SetUserName("Anna");
    app_.startupIndex.Add("Proc c:\\b.exe[d41d8cd98f00b204e9800998ecf8427e][0]");
    app_.startupIndex.Add("Proc C:\\A.exe[d41d8cd98f00b204e9800998ecf8427e][0]");
    app_.infectionStatistics.Lines() = {"!Infected c:\\z.exe", "!Infected c:\\a.exe",
                                        "proc c:\\b.exe[d41d8cd98f00b204e9800998ecf8427e][0]"};
  }
  UploadResult Upload() {
    return UploadLog(app_, "http://vendor.test", [this](const std::string& text) { status_.push_back(text); });
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  ScriptedPrompter prompter_;
  App app_;
  std::vector<std::string> status_;
  const std::string sendLog_ = machine_.Files().ProgramFolder() + "SendLog.txt";
};

TEST_F(LogUploadMachineTest, NothingHappensWhileTheUpdateListDidNotAskForLogs) {
  EXPECT_EQ(Upload(), UploadResult::kNotOffered);
  EXPECT_TRUE(machine_.Web().Posts().empty());
  EXPECT_TRUE(prompter_.Requests().empty());
  EXPECT_TRUE(status_.empty());
  // Not even SendLog.txt is written while the upload is not offered.
  EXPECT_FALSE(machine_.Files().Attributes(sendLog_));
}

TEST_F(LogUploadMachineTest, TheLogIsSentOnceAndTheFlagCleared) {
  app_.uploadOfferFlag = true;
  ASSERT_EQ(Upload(), UploadResult::kSent);

  // Index and statistics merged and sorted without regard to case, with the duplicate b.exe line
  // kept once, in the index's spelling.
  const std::string expected =
      "!Infected c:\\a.exe\r\n!Infected c:\\z.exe\r\nProc C:\\A.exe[d41d8cd98f00b204e9800998ecf8427e][0]\r\n"
      "Proc c:\\b.exe[d41d8cd98f00b204e9800998ecf8427e][0]\r\n";
  EXPECT_EQ(machine_.Files().ReadFile(sendLog_), expected) << "sorted without regard to case, no duplicates";
  ASSERT_EQ(machine_.Web().Posts().size(), 1u);
  const sim::SimPost& post = machine_.Web().Posts()[0];
  EXPECT_EQ(post.url, "http://vendor.test/uploads.php");
  EXPECT_EQ(post.boundary, "-----------------------------7cf87224d2020a");
  ASSERT_EQ(post.fields.size(), 2u);
  EXPECT_EQ(post.fields[0].name, "filename");
  // The name carries the user name set in the fixture and a number chosen by the upload, so only
  // its ends are fixed.
  EXPECT_TRUE(post.fields[0].text.starts_with("uploads/Anna")) << post.fields[0].text;
  EXPECT_TRUE(post.fields[0].text.ends_with(".txt"));
  EXPECT_EQ(post.fields[1].name, "file");
  EXPECT_EQ(post.fields[1].text, Base64WithBreaks(expected));
  EXPECT_EQ(DecodeBase64(post.fields[1].text), expected);

  EXPECT_FALSE(app_.uploadOfferFlag);
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  const MessageRequest& box = prompter_.Requests()[0];
  EXPECT_EQ(box.text, "Log file successfully sent, Thank you!");
  EXPECT_EQ(box.caption, "Information");
  EXPECT_EQ(box.icon, MessageIcon::kInformation);
  EXPECT_TRUE(box.topmost && box.foreground);
  EXPECT_EQ(status_, std::vector<std::string>{"Log sent..."});

  // With the flag cleared, a second call neither prompts nor posts.
  EXPECT_EQ(Upload(), UploadResult::kNotOffered) << "once per update list";
  EXPECT_EQ(machine_.Web().Posts().size(), 1u);
}

// A request that fails, or a server that answers with a status outside 2xx (which the
// network reports as no answer), leaves the flag set: the next scan offers the upload again.
TEST_F(LogUploadMachineTest, AFailedUploadSaysSoAndKeepsTheFlag) {
  app_.uploadOfferFlag = true;
  // No response stands for a failed request.
  machine_.Web().SetPostResponse(std::nullopt);
  EXPECT_EQ(Upload(), UploadResult::kFailed);
  EXPECT_TRUE(app_.uploadOfferFlag);
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  EXPECT_EQ(prompter_.Requests()[0].text, "Cannot send log file!");
  EXPECT_EQ(prompter_.Requests()[0].caption, "Error");
  EXPECT_EQ(prompter_.Requests()[0].icon, MessageIcon::kError);
  EXPECT_EQ(status_, std::vector<std::string>{"Log error..."});

  // An empty answer still counts as an answer, so this upload succeeds and clears the flag.
  machine_.Web().SetPostResponse("");
  EXPECT_EQ(Upload(), UploadResult::kSent);
  EXPECT_FALSE(app_.uploadOfferFlag);
}

}  // namespace
}  // namespace sentrel
