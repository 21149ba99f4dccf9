// What the quarantine's results read as, for the status bar of the Quarantine Manager and the
// console: the program's own fixed texts of the remedies (fixed_texts.h).
#include "remedy/fixed_texts.h"

#include "remedy/quarantine_store.h"

namespace sentrel {

// Maps each result to the text the Quarantine Manager's status bar and the console show. Every
// enumerator listed here returns its own text, so only a value that no case names reaches the end.
std::string_view DescribeQuarantineResult(QuarantineResult result) {
  switch (result) {
    case QuarantineResult::kDone:
      return "done";
    case QuarantineResult::kAlreadyQuarantined:
      return "the file is in the quarantine already";
    case QuarantineResult::kNotQuarantined:
      return "no quarantined file has that path";
    case QuarantineResult::kBusy:
      return "another quarantine operation is running";
    case QuarantineResult::kListInUse:
      // One text covers both causes of kListInUse, a lock held by another program and a folder
      // that cannot be written, since the result does not tell them apart.
      return "Quarantine.info stays locked: another program is changing it, or its folder cannot be written";
    case QuarantineResult::kListUnreadable:
      return "Quarantine.info cannot be read";
    case QuarantineResult::kFolderUnavailable:
      return "the quarantine folder cannot be created";
    case QuarantineResult::kCopyFailed:
      return "the file cannot be copied";
    case QuarantineResult::kStoredCopyMissing:
      return "the stored copy is missing";
    case QuarantineResult::kUnsafePath:
      return "the path is not a plain full path";
    case QuarantineResult::kListNotSaved:
      return "Quarantine.info cannot be written";
    case QuarantineResult::kRestoredCopyKept:
      return "restored, but the stored copy could not be deleted";
    // The three kRestoredList results all report a file already back at its path whose list entry
    // and stored copy remain. Only the reason Quarantine.info was left unchanged differs among
    // them.
    case QuarantineResult::kRestoredListInUse:
      return "restored, but Quarantine.info was not updated: it stays locked by another program; the entry and "
             "its stored copy stay";
    case QuarantineResult::kRestoredListUnreadable:
      return "restored, but Quarantine.info was not updated: it cannot be read; the entry and its stored copy stay";
    case QuarantineResult::kRestoredListNotSaved:
      return "restored, but Quarantine.info was not updated: it cannot be written; the entry and its stored copy "
             "stay";
    case QuarantineResult::kForgottenCopyKept:
      return "forgotten, but a stored copy could not be deleted";
  }
  // Reached only by a value outside the named enumerators, such as one cast from an integer.
  return "failed";
}

}  // namespace sentrel
