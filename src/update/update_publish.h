// The maintainer's side of the update server: the whole update tree made from a series
// of database sources, each a later version of the one before.
#pragma once

#include "crypto/minisign.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

struct PublishSource {
  std::string name;  // for the errors: the file it came from
  std::string text;
};

struct PublishOptions {
  // Line 3 of the list: the newest program's version.
  std::string programVersion;
  // Line 5: "1" lets the program offer the log upload.
  bool uploadOffer = false;
  // The newest program, served as updr2/senxt.htm; nothing to serve none.
  std::optional<std::string> program;
  // Signs every file of the tree: each gets its ".minisig" beside it, whose trusted
  // comment binds it to its place. The program takes no file without one.
  std::optional<minisign::SecretKey> key;
};

// A step from one source to the next that got no partial update, and why.
struct SkippedStep {
  int number = 0;  // the later source's ", Upd " number
  std::string reason;
};

struct PublishResult {
  // The files of the tree by their path under the server's root ("updr2/list.htm"), or
  // nothing with the error.
  std::optional<std::map<std::string, std::string>> files;
  std::string error;
  // The partial update numbers written, and the list's line 6.
  std::vector<int> partialNumbers;
  std::string lowestPartial;
  // Every later step without a partial update, in the order of the sources.
  std::vector<SkippedStep> skipped;
};

// The list names the newest source's date line. A step from one source to the next gets a
// partial update when the next one only adds lines and its number follows the one before;
// the list's line 6 is the number from which every later step has one, so that an older
// database takes the whole download. Refuses a series of sources whose date lines do not
// carry increasing ", Upd " numbers (a single source needs none), and sources that are not
// whole databases.
PublishResult PublishUpdateTree(const std::vector<PublishSource>& sources, const PublishOptions& options);

}  // namespace sentrel
