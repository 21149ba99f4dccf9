/*
 * Stands in for a person. Each request is recorded, then answered from the front of its own queue,
 * and every mismatch goes through Report into the problem list.
 */
#include "core/scripted_prompter.h"

#include <algorithm>

namespace sentrel {

static std::string Describe(const MessageRequest& request) {
  return "box \"" + request.caption + "\": \"" + request.text + "\"";
}

MessageAnswer ScriptedPrompter::Show(const MessageRequest& request) {
  requests_.push_back(request);
  if (onShow) onShow(request);
  std::vector<MessageAnswer> offered = AnswersOf(request.buttons);
  // AnswersOf gives one answer only for kOk, so an OK box never uses up a scripted answer.
  if (offered.size() == 1) return offered.front();
  if (answers_.empty()) {
    Report("no answer scripted for " + Describe(request));
    return CautiousAnswer(request.buttons);
  }
  MessageAnswer answer = answers_.front();
  // The answer is used up before it is checked, so a wrong answer is not tried again on the next
  // box.
  answers_.pop_front();
  if (std::ranges::find(offered, answer) == offered.end()) {
    Report("scripted answer " + std::string(AnswerName(answer)) + " is not a button of " + Describe(request));
    return CautiousAnswer(request.buttons);
  }
  return answer;
}

std::optional<std::string> ScriptedPrompter::ChooseFile(const FileDialogRequest& request) {
  fileRequests_.push_back(request);
  if (files_.empty()) {
    Report("no file scripted for the dialog \"" + request.title + "\"");
    return std::nullopt;
  }
  // A scripted nullopt is a deliberate cancel and, unlike an empty queue, is no problem.
  std::optional<std::string> path = std::move(files_.front());
  files_.pop_front();
  return path;
}

void ScriptedPrompter::Report(std::string problem) {
  problems_.push_back(problem);
  if (onProblem) onProblem(problems_.back());
}

}  // namespace sentrel
