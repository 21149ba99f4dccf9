// A prompter that answers from a script instead of a person: tests script the answers
// of the questions they expect, in order, and read back every request.
//
// A box that offers OK alone is answered OK without using the script. A box with a
// choice takes the next scripted answer. A box with a choice and no answer left, or whose
// scripted answer is not one of its buttons, is a problem: it is recorded (and reported
// to onProblem) and answered with CautiousAnswer, so the program goes on as a person
// closing the box would make it. A file dialog takes the next scripted file; with none
// left it is a problem and counts as cancelled.
#pragma once

#include "core/prompter.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {

class ScriptedPrompter : public Prompter {
 public:
  void Answer(MessageAnswer answer) { answers_.push_back(answer); }
  // Nothing: the person cancels the dialog.
  void AnswerFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }

  MessageAnswer Show(const MessageRequest& request) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;

  const std::vector<MessageRequest>& Requests() const { return requests_; }
  const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }
  const std::vector<std::string>& Problems() const { return problems_; }
  size_t UnusedAnswers() const { return answers_.size() + files_.size(); }

  // Runs while each box is up, before it is answered.
  std::function<void(const MessageRequest&)> onShow;
  std::function<void(const std::string& problem)> onProblem;

 private:
  void Report(std::string problem);

  std::deque<MessageAnswer> answers_;
  std::deque<std::optional<std::string>> files_;
  std::vector<MessageRequest> requests_;
  std::vector<FileDialogRequest> fileRequests_;
  std::vector<std::string> problems_;
};

}  // namespace sentrel
