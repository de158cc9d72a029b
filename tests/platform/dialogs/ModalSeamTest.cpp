// The modal seam and message boxes: scripts answer every modal, the caption defaults to
// the application name, and an unscripted modal on the headless platform never blocks.
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestHarness.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/ModalSeam.h"

namespace mox::platform {
namespace {

// Raises message boxes with a script in the user's place: the script receives the request, and the
// id it returns becomes the result of MessageBox. A script holds until its scope ends, so it must
// be installed before the box is raised. Without one, the headless platform answers by itself and
// counts the box as unanswered.
class ModalSeamTest : public testing::GuiTest {};

TEST_F(ModalSeamTest, ScriptSeesTheMessageBoxAndItsAnswerIsTheResult) {
  std::vector<ModalRequest> seen;
  ScopedModalScript script([&](const ModalRequest& request) {
    seen.push_back(request);
    return ModalAnswer(IDNO);
  });
  EXPECT_EQ(MessageBox(nullptr, "Overwrite?", std::string("MoxTALLY"), MB_YESNO | MB_ICONQUESTION),
            IDNO);
  // Fatal, because the lines below index the first element.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(seen[0].caption, "MoxTALLY");
  EXPECT_EQ(seen[0].text, "Overwrite?");
  EXPECT_EQ(seen[0].flags, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(ModalSeamTest, MessageBoxWithoutCaptionIsTitledWithTheApplicationName) {
  // A start value no box would have, so a script that never ran fails the test.
  std::string caption = "unset";
  ScopedModalScript script([&](const ModalRequest& request) {
    caption = request.caption;
    return ModalAnswer(IDOK);
  });
  MessageBox(nullptr, "Error Saving Report.\nReport wasn't saved.");
  EXPECT_EQ(caption, ApplicationName());
  EXPECT_EQ(caption, "MoxTALLY");
}

TEST_F(ModalSeamTest, ScopedScriptsNestAndRestore) {
  ScopedModalScript outer([](const ModalRequest&) { return ModalAnswer(IDYES); });
  {
    ScopedModalScript inner([](const ModalRequest&) { return ModalAnswer(IDRETRY); });
    EXPECT_EQ(MessageBox(nullptr, "x", std::nullopt, MB_RETRYCANCEL), IDRETRY);
  }
  // The inner script ended with its block, so the outer one answers again.
  EXPECT_EQ(MessageBox(nullptr, "x", std::nullopt, MB_YESNO), IDYES);
}

TEST_F(ModalSeamTest, UnscriptedModalOnTheHeadlessPlatformIsAnsweredWithoutBlocking) {
  ASSERT_FALSE(ModalSeam::IsScripted());
  // The counter is not reset here, so only its growth is compared.
  const int before = ModalSeam::UnansweredCount();
  EXPECT_EQ(MessageBox(nullptr, "only OK"), IDOK);
  // Where Cancel is offered it is the automatic answer; a box with OK alone gives IDOK.
  EXPECT_EQ(MessageBox(nullptr, "ok or cancel", std::nullopt, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(ModalSeam::UnansweredCount(), before + 2);
}

}  // namespace
}  // namespace mox::platform
