// The program-wide state of the quick scan and of the remedies that work on its results:
// the second layer of the program's context (the first, SystemContext, explains the
// layers). The fix and the quarantine of the scan's alerts take this layer too.
#pragma once

#include "core/message_table.h"
#include "core/prompter.h"
#include "db/memory_stream.h"
#include "db/signature_database.h"
#include "scan/alert_list.h"
#include "scan/class_registration.h"
#include "scan/infection_statistics.h"
#include "scan/startup_index.h"
#include "sysinfo/system_context.h"

#include <string>

namespace sentrel {

class ScanContext : public SystemContext {
 public:
  ScanContext(Platform& platform, Prompter& prompter) : SystemContext(platform), prompter_(prompter) {}

  Prompter& GetPrompter() { return prompter_; }
  MessageTable& Messages() { return messages_; }
  SignatureDatabase& Database() { return database_; }
  const std::string& Message(MessageId id) const { return messages_.Get(id); }

  // Program-wide flags shared by the long operations.
  bool abortRequested = false;
  bool uploadOfferFlag = false;

  // What the last quick scan found, and its statistics lines for the log upload.
  AlertList alerts;
  InfectionStatistics infectionStatistics;
  // Every file that runs or starts, with digest and size; rebuilt by each quick scan.
  StartupIndex startupIndex;
  ClassRegistrationList classRegistrations;
  // The decoded language file while it is applied; empty otherwise.
  MemoryStream languageStream;

 private:
  Prompter& prompter_;
  MessageTable messages_;
  SignatureDatabase database_;
};

}  // namespace sentrel
