// The open report log as the parts that add sections see it: a sink that lines are
// appended to. The full report build owns the file behind it and reports a failed
// write when it closes the log; a section writer just appends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

class ReportLog {
 public:
  virtual ~ReportLog() = default;

  // Appends one line; the log adds the line end (CR LF in the file).
  virtual void WriteLine(std::string_view line) = 0;
  // True once any write has failed; the lines after a failure may be lost.
  virtual bool Failed() const = 0;
  // The full report build names each of its parts before it writes it, so a reader of the
  // lines (the console's JSON) can group them; a plain log has no use for the names.
  virtual void BeginSection(std::string_view name) { (void)name; }
};

// A report log kept in memory: the lines in the order written.
class MemoryReportLog : public ReportLog {
 public:
  void WriteLine(std::string_view line) override { lines_.emplace_back(line); }
  bool Failed() const override { return false; }

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace sentrel
