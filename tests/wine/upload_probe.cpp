// Sends a log through the real log upload on this machine, to the address given, and says
// what happened: one line per box shown, the status text, whether the offer flag is still
// set and where SendLog.txt lies. The index holds a few fixed lines, long enough for the
// base64 text to run over several lines; the statistics add two more.
//   upload_probe.exe BASE-URL
#include "core/prompter.h"
#include "platform/win32/win32_platform.h"
#include "report/log_upload.h"
#include "scan/scan_context.h"

#include <cstdio>
#include <string>

namespace {

class PrintingPrompter : public sentrel::Prompter {
 public:
  sentrel::MessageAnswer Show(const sentrel::MessageRequest& request) override {
    std::printf("box: %s: %s\n", request.caption.c_str(), request.text.c_str());
    return sentrel::MessageAnswer::kOk;
  }
  std::optional<std::string> ChooseFile(const sentrel::FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: upload_probe BASE-URL\n");
    return 2;
  }
  sentrel::Win32Platform platform;
  PrintingPrompter prompter;
  sentrel::ScanContext app(platform, prompter);
  app.uploadOfferFlag = true;
  app.startupIndex.Add("Proc C:\\windows\\system32\\winedevice.exe[0123456789abcdef0123456789abcdef][12345]");
  app.startupIndex.Add("RegRun [d41d8cd98f00b204e9800998ecf8427e][0]");
  app.startupIndex.Add("Service c:\\windows\\system32\\plugplay.exe[fedcba9876543210fedcba9876543210][678]");
  app.infectionStatistics.Lines() = {"!Infected c:\\users\\probe\\dropper.exe", "!Infected c:\\temp\\caf\xe9.exe"};
  const sentrel::UploadResult result =
      sentrel::UploadLog(app, argv[1], [](const std::string& text) { std::printf("status: %s\n", text.c_str()); });
  std::printf("result: %s\n", result == sentrel::UploadResult::kSent ? "sent" : "failed");
  std::printf("flag: %s\n", app.uploadOfferFlag ? "set" : "clear");
  std::printf("sendlog: %s%s\n", platform.GetFileSystem().ProgramFolder().c_str(),
              std::string(sentrel::kSendLogName).c_str());
  return 0;
}
