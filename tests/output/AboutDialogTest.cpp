// The About box: built from template 101 with its caption, icon, texts and Close button, in
// the 3D look; owned by the main window when no owner is given; Close, Enter and Esc end it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "output/AboutDialog.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/Ctl3d.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/WinStyles.h"

namespace mox {
namespace {

// The platform's vocabulary (messages, colours, rectangles) reads as in the program.
using namespace platform;

using platform::Ctl3d;
using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;
using platform::ScopedModalScript;
using platform::StaticControl;
using platform::Window;

// Drives the About box without a user: a ScopedModalScript stands in for the modal loop, and its
// lambda receives the built dialog, inspects or operates it and returns the answer. The fixture
// registers a main window with the application for the length of each test, which gives the box
// its owner when none is passed. The script must be in place before ShowAboutBox or DoModal is
// called. The lambdas leave their findings in captured locals, which the tests check once the call
// has returned.
class AboutDialogTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(mainWindow_.Create("", "MoxTALLY V2.5", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{10, 10, 600, 400}, nullptr));
    App().SetMainWindow(&mainWindow_);
  }
  void TearDown() override {
    // The application holds a plain pointer to the fixture's window, so it is cleared before that
    // window is destroyed.
    App().SetMainWindow(nullptr);
    mainWindow_.DestroyWindow();
    // Done here rather than in the test that registers, so a failed assertion cannot leave the 3D
    // look active for the next test.
    Ctl3d::Unregister(nullptr);
    GuiTest::TearDown();
  }

  Window mainWindow_;
};

// Keeps the order of Children(), so an index here names the same control as there; index 0 is the
// icon.
std::vector<std::string> TextsOf(Window* dialog) {
  std::vector<std::string> texts;
  for (Window* child : dialog->Children()) texts.push_back(child->GetWindowText());
  return texts;
}

TEST_F(AboutDialogTest, BuildsFromTemplate101WithItsTextsIconAndThreeDLook) {
  ASSERT_TRUE(Ctl3d::Register(nullptr));
  bool ran = false;
  ScopedModalScript script([&](const ModalRequest& request) {
    ran = true;
    EXPECT_EQ(request.kind, ModalKind::Dialog);
    EXPECT_EQ(request.owner, &mainWindow_);
    platform::Dialog* dialog = request.dialog;
    EXPECT_NE(dynamic_cast<AboutDialog*>(dialog), nullptr);
    EXPECT_EQ(dialog->GetWindowText(), "About MoxTALLY");
    EXPECT_TRUE(Ctl3d::IsSubclassed(dialog));

    // 185 by 127 dialog units of client area.
    RECT size{0, 0, 185, 127};
    // Converts the rectangle in place from dialog units to pixels, so the size check follows the
    // dialog's font instead of fixed pixel figures.
    dialog->MapDialogRect(&size);
    const RECT client = dialog->GetClientRect();
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    const std::vector<Window*> children = dialog->Children();
    // ASSERT_ macros return no value and so cannot be used in a lambda that returns a ModalAnswer;
    // hence EXPECT_ here and explicit guards below.
    EXPECT_EQ(children.size(), 5u);
    auto* icon = children.empty() ? nullptr : dynamic_cast<StaticControl*>(children.front());
    EXPECT_NE(icon, nullptr);
    if (icon) {
      EXPECT_EQ(icon->IconOrdinal(), std::optional<std::uint16_t>(1));
    }

    const std::vector<std::string> texts = TextsOf(dialog);
    if (texts.size() == 5) {
      EXPECT_EQ(texts[1], "MoxTALLY V2.5");
      EXPECT_FALSE(texts[2].empty());  // the notice
      EXPECT_FALSE(texts[3].empty());  // the contact text
    }
    Window* close = dialog->GetDlgItem(IDOK);
    if (!close) {
      ADD_FAILURE() << "no Close button";
      return ModalAnswer(IDCANCEL);
    }
    EXPECT_EQ(close->GetWindowText(), "Close");
    EXPECT_EQ(dialog->GetDefID(), IDOK);

    // The button takes the face colours from the 3D look.
    std::unique_ptr<platform::DeviceContext> dc =
        platform::DeviceContext::CreateCompatibleDC(nullptr);
    const platform::LRESULT answer =
        dialog->SendMessage(WM_CTLCOLORBTN, reinterpret_cast<platform::WPARAM>(dc.get()),
                            platform::HandleToLParam(close->Handle()));
    // Compares pointers: the answer must be the system brush object itself, not just one of equal
    // colour.
    EXPECT_EQ(reinterpret_cast<platform::Brush*>(answer),
              platform::GetSysColorBrush(COLOR_BTNFACE));

    close->NotifyParent(BN_CLICKED);
    return ModalAnswer(dialog->Result());
  });
  ShowAboutBox();
  // Without this, the test would pass if no box were ever shown.
  EXPECT_TRUE(ran);
  // The owner is usable again afterwards.
  EXPECT_TRUE(mainWindow_.IsWindowEnabled());
}

TEST_F(AboutDialogTest, CloseEnterAndEscapeEachEndTheBox) {
  struct Case {
    const char* how;
    int expected;
  };
  const Case cases[] = {{"Close", IDOK}, {"Enter", IDOK}, {"Escape", IDCANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // As a std::string, == compares characters rather than addresses.
    const std::string how = c.how;
    bool ended = false;
    ScopedModalScript script([&](const ModalRequest& request) {
      platform::Dialog* dialog = request.dialog;
      if (how == "Close") {
        dialog->GetDlgItem(IDOK)->NotifyParent(BN_CLICKED);
      } else {
        dialog->HandleNavigationKey(dialog, how == "Enter" ? VK_RETURN : VK_ESCAPE);
      }
      // Read before the script answers, so it shows that the click or key itself ended the dialog.
      ended = dialog->HasEnded();
      EXPECT_EQ(dialog->Result(), c.expected);
      return ModalAnswer(dialog->Result());
    });
    AboutDialog dialog;
    EXPECT_EQ(dialog.DoModal(), c.expected);
    EXPECT_TRUE(ended);
    EXPECT_EQ(dialog.Handle(), nullptr);
  }
}

TEST_F(AboutDialogTest, AnOwnerGivenOwnsTheBox) {
  Window owner;
  ASSERT_TRUE(
      owner.Create("", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{20, 20, 300, 200}, nullptr));
  Window* seenOwner = nullptr;
  ScopedModalScript script([&](const ModalRequest& request) {
    seenOwner = request.owner;
    return ModalAnswer(IDOK);
  });
  // The main window is still registered, so this also shows that a given owner takes precedence
  // over it.
  ShowAboutBox(&owner);
  EXPECT_EQ(seenOwner, &owner);
}

}  // namespace
}  // namespace mox
