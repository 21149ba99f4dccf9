/*
 * Tests how ScriptedPrompter answers message boxes and file dialogs. It answers from queues of
 * scripted answers, in the order the boxes are asked. A box whose only button is OK answers itself
 * without using a scripted answer. A question with no fitting answer is recorded as a problem and
 * gets the cautious button. Each box and dialog is logged in Requests or FileRequests for later
 * checks, and the onShow and onProblem hooks see boxes and problems as they happen. StrictPrompter
 * turns such problems, and answers still unused when it ends, into non-fatal test failures.
 */
#include "core/prompter.h"

#include "core/scripted_prompter.h"
#include "ui/form.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Buttons default to Yes/No; the cautious-answer test passes other button sets to see which answer
// counts as cautious for each.
MessageRequest Question(std::string text, MessageButtons buttons = MessageButtons::kYesNo) {
  return {.text = std::move(text), .caption = "Question", .icon = MessageIcon::kQuestion, .buttons = buttons};
}

TEST(PrompterTest, BoxesWithOnlyOkNeedNoScript) {
  ScriptedPrompter prompter;
  // The single Yes is kept for the second box, because the OK-only first box does not consume it;
  // that is why no answer is left over.
  prompter.Answer(MessageAnswer::kYes);

  EXPECT_EQ(prompter.Show({.text = "Quarantine cleared!", .caption = "Information"}), MessageAnswer::kOk);
  EXPECT_EQ(prompter.Show(Question("Do you wish to fix selected alerts?")), MessageAnswer::kYes);

  EXPECT_TRUE(prompter.Problems().empty());
  EXPECT_EQ(prompter.UnusedAnswers(), 0u);
  // The OK box is logged as well, so the question is the second request.
  ASSERT_EQ(prompter.Requests().size(), 2u);
  EXPECT_EQ(prompter.Requests()[1].text, "Do you wish to fix selected alerts?");
}

TEST(PrompterTest, ScriptedAnswersGoToTheQuestionsInOrder) {
  ScriptedPrompter prompter;
  prompter.Answer(MessageAnswer::kYes);
  prompter.Answer(MessageAnswer::kNo);

  EXPECT_EQ(prompter.Show(Question("first")), MessageAnswer::kYes);
  EXPECT_EQ(prompter.Show(Question("second")), MessageAnswer::kNo);
  EXPECT_TRUE(prompter.Problems().empty());
}

TEST(PrompterTest, AQuestionWithoutAFittingAnswerIsAProblemAnsweredCautiously) {
  struct Case {
    MessageButtons buttons;
    std::optional<MessageAnswer> scripted;
    MessageAnswer answered;
  };
  // With nothing scripted, Yes/No falls back to No, any set with Cancel to Cancel, and
  // Abort/Retry/Ignore to Abort. The last two rows script a button the box does not offer (OK for
  // Yes/No, Yes for OK/Cancel), which is treated like no answer.
  const std::vector<Case> cases = {
      {MessageButtons::kYesNo, std::nullopt, MessageAnswer::kNo},
      {MessageButtons::kYesNoCancel, std::nullopt, MessageAnswer::kCancel},
      {MessageButtons::kOkCancel, std::nullopt, MessageAnswer::kCancel},
      {MessageButtons::kRetryCancel, std::nullopt, MessageAnswer::kCancel},
      {MessageButtons::kAbortRetryIgnore, std::nullopt, MessageAnswer::kAbort},
      {MessageButtons::kYesNo, MessageAnswer::kOk, MessageAnswer::kNo},
      {MessageButtons::kOkCancel, MessageAnswer::kYes, MessageAnswer::kCancel},
  };
  for (const Case& c : cases) {
    // A fresh prompter for each case, so one case's problems and queued answers cannot reach the
    // next.
    ScriptedPrompter prompter;
    std::vector<std::string> reported;
    prompter.onProblem = [&](const std::string& problem) { reported.push_back(problem); };
    if (c.scripted) prompter.Answer(*c.scripted);

    EXPECT_EQ(prompter.Show(Question("Do you want to abort current process?", c.buttons)), c.answered);

    // Exactly one problem per case. It is passed to onProblem as it is recorded and quotes the
    // question's text. An unfitting scripted answer is still consumed, so none is left unused.
    ASSERT_EQ(prompter.Problems().size(), 1u);
    EXPECT_EQ(reported, prompter.Problems());
    EXPECT_NE(reported[0].find("Do you want to abort current process?"), std::string::npos) << reported[0];
    EXPECT_EQ(prompter.UnusedAnswers(), 0u);
  }
}

TEST(PrompterTest, OnShowSeesEachBoxWhileItIsUp) {
  Form owner("TfrmMain", "Runtime & Process Manager");
  ScriptedPrompter prompter;
  prompter.Answer(MessageAnswer::kNo);
  std::vector<const Form*> owners;
  // onShow is called with the request itself, so the hook sees the owner form while that box is
  // up.
  prompter.onShow = [&](const MessageRequest& request) { owners.push_back(request.owner); };

  MessageRequest remove = Question("Remove [x] from this list?");
  remove.caption = "This action can not be undone!";
  remove.defaultButton = MessageAnswer::kNo;
  remove.owner = &owner;
  EXPECT_EQ(prompter.Show(remove), MessageAnswer::kNo);

  EXPECT_EQ(owners, std::vector<const Form*>{&owner});
  // The logged request keeps the caller's default button.
  EXPECT_EQ(prompter.Requests()[0].defaultButton, MessageAnswer::kNo);
}

TEST(PrompterTest, FileDialogsTakeScriptedChoicesAndCancelWithoutOne) {
  ScriptedPrompter prompter;
  prompter.AnswerFile("C:\\Users\\user\\x.exe");
  prompter.AnswerFile(std::nullopt);

  // The scripted path is used first, then the scripted nullopt acts as a cancel, which is no
  // problem. A third dialog with nothing scripted also returns nullopt but is recorded as a
  // problem; all three dialogs are logged.
  EXPECT_EQ(prompter.ChooseFile({.title = "Add task into Quaranteen"}), "C:\\Users\\user\\x.exe");
  EXPECT_EQ(prompter.ChooseFile({.title = "Add task into Quaranteen"}), std::nullopt);
  EXPECT_TRUE(prompter.Problems().empty());
  EXPECT_EQ(prompter.ChooseFile({.title = "Add task into Quaranteen"}), std::nullopt);

  EXPECT_EQ(prompter.Problems().size(), 1u);
  EXPECT_EQ(prompter.FileRequests().size(), 3u);
}

TEST(PrompterTest, PlainMessageAndToolkitErrorBoxCarryTheApplicationTitle) {
  MessageRequest plain = PlainMessage("Quarantine cleared!", "Sentrel Pro v4 - SE");
  MessageRequest error = ToolkitErrorBox("Cannot open file \"files.dat\".", "Sentrel Pro v4 - SE");

  EXPECT_EQ(plain.kind, MessageKind::kPlainMessage);
  EXPECT_EQ(plain.icon, MessageIcon::kNone);
  EXPECT_EQ(plain.caption, "Sentrel Pro v4 - SE");
  EXPECT_EQ(error.kind, MessageKind::kToolkitError);
  EXPECT_EQ(error.icon, MessageIcon::kError);
  EXPECT_EQ(error.buttons, MessageButtons::kOk);
  EXPECT_EQ(error.text, "Cannot open file \"files.dat\".");
  ScriptedPrompter prompter;
  // The toolkit error box offers only OK, so it is answered with OK without any script.
  EXPECT_EQ(prompter.Show(error), MessageAnswer::kOk);
  EXPECT_TRUE(prompter.Problems().empty());
}

TEST(PrompterTest, StrictPrompterFailsTheTestOnAnUnscriptedQuestionAndOnAnUnusedAnswer) {
  // EXPECT_NONFATAL_FAILURE passes only if the block reports a non-fatal gtest failure. The first
  // block fails at Show, with the caption and text quoted. The second block never shows a box, so
  // its failure can only come from the prompter ending with its Yes unused.
  EXPECT_NONFATAL_FAILURE(
      {
        StrictPrompter prompter;
        prompter.Show(Question("Do you want to delete selected values?"));
      },
      "no answer scripted for box \"Question\": \"Do you want to delete selected values?\"");
  EXPECT_NONFATAL_FAILURE(
      {
        StrictPrompter prompter;
        prompter.Answer(MessageAnswer::kYes);
      },
      "scripted answers nobody asked for");
}

}  // namespace
}  // namespace sentrel
