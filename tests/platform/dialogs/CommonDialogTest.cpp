// The common dialogs through the modal seam: Open and Save As complete and check the typed
// name like the real dialog, the font chooser edits the record only when confirmed, Print hands
// over the chosen surface, and the help viewer reports a missing file itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dialogs/FontChooser.h"
#include "platform/dialogs/HelpViewer.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/dialogs/OpenFileDialog.h"
#include "platform/dialogs/PrintDialog.h"
#include "platform/dialogs/SaveFileDialog.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PrinterSurface.h"

namespace mox::platform {
namespace {

// Runs the common dialogs without a user. A test installs a ScopedModalScript whose callback
// receives the ModalRequest and returns the ModalAnswer, then calls the dialog function and checks
// what it left in its request record. The script must be in scope while that function runs. A
// refused name brings the callback back with the reason in the request's text, so scripts that
// give a bad name count their calls to end the exchange. The help viewer test needs no script, as
// it reads the viewer's state instead.
class CommonDialogTest : public ::testing::Test {
 protected:
  std::string Dir() const { return temp_.path().toStdString(); }

  // Holds the same filter, length limit, title, flags and extension that SaveAnalysisTest expects
  // of the Save Analysis command, so the two should change together.
  SaveFileName ReportRequest() const {
    SaveFileName request;
    request.filters = {{"All Files (*.*)  ", "*.*"}};
    request.maxFileName = 250;
    request.title = "Save As";
    request.flags = OFN_PATHMUSTEXIST;
    request.defaultExtension = "TXT";
    return request;
  }

  // Deleted with its contents when the fixture is destroyed. Each test gets its own fixture, so
  // files written by one are not seen by another.
  QTemporaryDir temp_;
};

TEST_F(CommonDialogTest, SaveAsAddsTheDefaultExtensionOnlyToABareName) {
  struct Case {
    std::string typed;
    std::string chosen;
  };
  // A leading dot does not start an extension: .hidden counts as a bare name and becomes
  // .hidden.TXT, while report.log already has one and stays as typed.
  const std::vector<Case> cases = {
      {"/REPORT", "/REPORT.TXT"},
      {"/report.log", "/report.log"},
      {"/.hidden", "/.hidden.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScopedModalScript script([&](const ModalRequest& request) {
      EXPECT_EQ(request.kind, ModalKind::SaveAs);
      EXPECT_EQ(request.caption, "Save As");
      EXPECT_EQ(request.defaultExtension, "TXT");
      ModalAnswer answer(IDOK);
      answer.fileName = Dir() + c.typed;
      return answer;
    });
    SaveFileName request = ReportRequest();
    ASSERT_TRUE(GetSaveFileName(request));
    EXPECT_EQ(request.fileName, Dir() + c.chosen);
    // fileTitle is the name without its directory, so the slash is put back to compare it with the
    // chosen column.
    EXPECT_EQ("/" + request.fileTitle, c.chosen);
  }
}

TEST_F(CommonDialogTest, SaveAsRefusesAMissingDirectoryAndAsksAgain) {
  std::vector<std::string> refusals;
  ScopedModalScript script([&](const ModalRequest& request) {
    refusals.push_back(request.text);
    ModalAnswer answer(IDOK);
    // The request is recorded first, so size 1 means the first call. The second answer has to be
    // acceptable, or the dialog would go on asking.
    answer.fileName = refusals.size() == 1 ? Dir() + "/no-such-dir/REPORT" : Dir() + "/REPORT";
    return answer;
  });
  SaveFileName request = ReportRequest();
  ASSERT_TRUE(GetSaveFileName(request));
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0], "");
  EXPECT_NE(refusals[1].find("Path does not exist"), std::string::npos);
  EXPECT_EQ(request.fileName, Dir() + "/REPORT.TXT");
}

TEST_F(CommonDialogTest, SaveAsCancelledOrTooLongChoosesNothing) {
  SaveFileName request = ReportRequest();
  {
    ScopedModalScript script([](const ModalRequest&) { return ModalAnswer(IDCANCEL); });
    EXPECT_FALSE(GetSaveFileName(request));
    // Cancel returns false but is not an error, so the error code stays zero.
    EXPECT_EQ(request.error, 0u);
  }
  {
    // A name longer than the field allows is refused, never cut; here the user gives up.
    std::vector<std::string> refusals;
    ScopedModalScript script([&](const ModalRequest& modal) {
      refusals.push_back(modal.text);
      // The same long name would be refused every time, so the second call cancels to end the
      // loop.
      if (refusals.size() == 2) return ModalAnswer(IDCANCEL);
      ModalAnswer answer(IDOK);
      // With a directory path of 20 characters the name is 20 + 1 + 240 = 261 long, over the limit
      // of 250 in ReportRequest.
      answer.fileName = Dir() + "/" + std::string(240, 'x');
      return answer;
    });
    EXPECT_FALSE(GetSaveFileName(request));
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_NE(refusals[1].find("too long"), std::string::npos);
    EXPECT_EQ(request.fileName, "");
  }
}

TEST_F(CommonDialogTest, SaveAsWithoutPathMustExistTakesAnyDirectory) {
  ScopedModalScript script([&](const ModalRequest&) {
    ModalAnswer answer(IDOK);
    answer.fileName = Dir() + "/missing/REPORT.TXT";
    return answer;
  });
  SaveFileName request = ReportRequest();
  // Without OFN_PATHMUSTEXIST a missing folder, which the earlier test sees refused, is accepted
  // at the first answer.
  request.flags = 0;
  ASSERT_TRUE(GetSaveFileName(request));
  EXPECT_EQ(request.fileName, Dir() + "/missing/REPORT.TXT");
}

// Open takes an existing file only: a missing file, a missing folder and a folder are refused
// with the dialog's text and asked again; a name typed without its extension means the file
// that has it.
TEST_F(CommonDialogTest, OpenTakesOnlyAFileThatExists) {
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before a dialog looks for it.
  std::ofstream(Dir() + "/monday.TXT") << "x";
  struct Case {
    std::string typed;
    std::string refusal;  // empty: chosen
  };
  // The second name lacks both its folder and its file, and the folder is what gets reported. The
  // last two names both lead to monday.TXT.
  const std::vector<Case> cases = {
      {"/tuesday.txt", "File not found"},
      {"/no-such-dir/monday.TXT", "Path does not exist"},
      {"", "Please enter a file name."},
      {"/", "This is a folder"},
      {"/monday", ""},
      {"/monday.TXT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> refusals;
    ScopedModalScript script([&](const ModalRequest& request) {
      EXPECT_EQ(request.kind, ModalKind::Open);
      EXPECT_EQ(request.caption, "Open");
      refusals.push_back(request.text);
      // A second call means the typed name was refused. Cancelling then makes GetOpenFileName
      // return false, which is how the check below tells refused from chosen.
      if (refusals.size() > 1) return ModalAnswer(IDCANCEL);
      ModalAnswer answer(IDOK);
      // An empty entry is passed on as it is. Prefixing it would name the temporary folder itself
      // and bring the folder refusal instead.
      answer.fileName = c.typed.empty() ? c.typed : Dir() + c.typed;
      return answer;
    });
    OpenFileName request;
    request.filters = {{"All Files (*.*)  ", "*.*"}};
    request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    request.defaultExtension = "TXT";
    EXPECT_EQ(GetOpenFileName(request), c.refusal.empty());
    if (c.refusal.empty()) {
      EXPECT_EQ(request.fileName, Dir() + "/monday.TXT");
      EXPECT_EQ(request.fileTitle, "monday.TXT");
    } else {
      ASSERT_EQ(refusals.size(), 2u);
      EXPECT_NE(refusals[1].find(c.refusal), std::string::npos) << refusals[1];
    }
  }
}

// One rule reads a typed name in Save As and in Open: what Save As writes under a typed name,
// Open finds by the same text. A bare name takes the extension ("TXT"), a hidden one (".report")
// is bare too; a name with a line break or another control character is refused by both, as
// an empty one is, and asked again.
TEST_F(CommonDialogTest, SaveAsAndOpenReadATypedNameAlike) {
  struct Case {
    std::string typed;
    std::string chosen;  // empty: refused with refusal
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"/REPORT", "/REPORT.TXT", ""},
      {"/monday.log", "/monday.log", ""},
      {"/.report", "/.report.TXT", ""},
      {"/archive.tar.gz", "/archive.tar.gz", ""},
      {"/dotted.dir/name", "/dotted.dir/name.TXT", ""},
      {"/with blanks [1]", "/with blanks [1].TXT", ""},
      {"/line\nbreak", "", "The file name is not valid."},
      {"/carriage\rreturn.txt", "", "The file name is not valid."},
      {"/tab\there", "", "The file name is not valid."},
      {"", "", "Please enter a file name."},
  };
  std::filesystem::create_directory(Dir() + "/dotted.dir");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (const ModalKind kind : {ModalKind::SaveAs, ModalKind::Open}) {
      std::vector<std::string> refusals;
      ScopedModalScript script([&](const ModalRequest& request) {
        refusals.push_back(request.text);
        if (refusals.size() > 1) return ModalAnswer(IDCANCEL);
        ModalAnswer answer(IDOK);
        answer.fileName = c.typed.empty() ? c.typed : Dir() + c.typed;
        return answer;
      });
      SaveFileName request = ReportRequest();
      request.flags |= kind == ModalKind::Open ? OFN_FILEMUSTEXIST : 0;
      const bool chosen =
          kind == ModalKind::SaveAs ? GetSaveFileName(request) : GetOpenFileName(request);
      if (c.chosen.empty()) {
        EXPECT_FALSE(chosen);
        ASSERT_EQ(refusals.size(), 2u);
        EXPECT_EQ(refusals[1], c.refusal);
        continue;
      }
      ASSERT_TRUE(chosen);
      EXPECT_EQ(request.fileName, Dir() + c.chosen);
      // What Save As chose is there for Open to find.
      if (kind == ModalKind::SaveAs) std::ofstream(request.fileName) << "saved";
    }
  }
}

TEST_F(CommonDialogTest, FontChooserEditsTheRecordOnlyWhenConfirmed) {
  LOGFONT font;
  font.lfHeight = -16;
  font.SetFaceName("Courier New");
  // Cancel must come first: both rounds share one record, and after OK its face is no longer the
  // Courier New that the script expects.
  for (int result : {IDCANCEL, IDOK}) {
    ScopedModalScript script([&](const ModalRequest& request) {
      EXPECT_EQ(request.kind, ModalKind::ChooseFont);
      EXPECT_EQ(request.font->FaceName(), "Courier New");
      // The edits are made under both answers, so whether they reach the caller's record depends
      // on the answer alone.
      request.font->SetFaceName("Times New Roman");
      request.font->lfHeight = -PointsToPixels(12);
      request.font->lfWeight = FW_BOLD;
      return ModalAnswer(result);
    });
    ChooseFontRequest request;
    request.logFont = &font;
    request.flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    EXPECT_EQ(ChooseFont(request), result == IDOK);
    if (result == IDCANCEL) {
      EXPECT_EQ(font.FaceName(), "Courier New");
      EXPECT_EQ(font.lfHeight, -16);
    }
  }
  EXPECT_EQ(font.FaceName(), "Times New Roman");
  EXPECT_EQ(font.lfHeight, -16);  // 12 points at 96 pixels per inch
  EXPECT_EQ(font.lfWeight, FW_BOLD);
}

// The real chooser, answered by what is done to it once it shows: it opens on the family the
// record's face stands for (which its list holds), shows its effects only when asked, and an
// OK of what it opened on leaves the record as it was, byte for byte (a positive height and
// an unusual weight included); an OK of another size stores that size.
TEST_F(CommonDialogTest, TheRealFontChooserOpensOnTheRecordAndAnUntouchedOkKeepsIt) {
  LOGFONT font;
  font.lfHeight = 14;  // a cell height
  font.lfWeight = 1;
  font.lfPitchAndFamily = 0x12;
  font.lfOutPrecision = 2;
  font.lfClipPrecision = 1;
  font.lfQuality = 2;
  font.SetFaceName("Courier New");
  // Compared later with memcmp, so fields the dialog has no control for, such as lfClipPrecision,
  // must survive as well.
  const LOGFONT original = font;
  struct Seen {
    std::string family;
    bool familyListed = false;
    bool effectsShown = false;
  };
  // Runs the real chooser once on the shared record and returns what was seen while it was open.
  // The act must close the dialog, or runReal would not return. Changes to the record carry over
  // to the next run.
  auto runWith = [&](std::uint32_t flags, const std::function<void(QFontDialog*)>& act) {
    Seen seen;
    ScopedModalScript script([&](const ModalRequest& request) {
      // runReal blocks until the dialog closes, so the work is queued beforehand. The timer fires
      // inside the dialog's own event loop, when it is the active modal widget.
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen.family = dialog->currentFont().family().toStdString();
        seen.familyListed = QFontDatabase::families().contains(QString::fromStdString(seen.family));
        // Effects are recognised by a group box holding check boxes. Visibility has to be tested
        // too, because findChildren also returns hidden widgets.
        for (QGroupBox* group : dialog->findChildren<QGroupBox*>())
          if (!group->findChildren<QCheckBox*>().isEmpty() && group->isVisible())
            seen.effectsShown = true;
        act(dialog);
      });
      return request.runReal();
    });
    ChooseFontRequest request;
    request.logFont = &font;
    request.flags = flags;
    EXPECT_TRUE(ChooseFont(request));
    return seen;
  };

  const Seen seen = runWith(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT,
                            [](QFontDialog* dialog) { dialog->accept(); });
  // QFontInfo gives the family that is really used for the face, which is what the dialog should
  // open on. The check below for a name other than Courier New holds only where that face resolves
  // to another family.
  EXPECT_EQ(seen.family, QFontInfo(Font(original).QtFont()).family().toStdString());
  EXPECT_TRUE(seen.familyListed) << seen.family;
  EXPECT_NE(seen.family, "Courier New");
  EXPECT_FALSE(seen.effectsShown);
  // Storing the dialog's font would give a negative height, as the 24-point run below does, so an
  // unchanged 14 shows that nothing was written back.
  EXPECT_EQ(std::memcmp(&font, &original, sizeof font), 0);

  // Differs from the first run only in CF_EFFECTS, so that flag alone accounts for the effects
  // appearing.
  EXPECT_TRUE(
      runWith(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS, [](QFontDialog* dialog) {
        dialog->accept();
      }).effectsShown);
  EXPECT_EQ(std::memcmp(&font, &original, sizeof font), 0);

  runWith(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, [](QFontDialog* dialog) {
    QFont bigger = dialog->currentFont();
    bigger.setPointSize(24);
    dialog->setCurrentFont(bigger);
    dialog->accept();
  });
  // 24 points at 96 pixels per inch are 24 * 96 / 72 = 32 pixels, stored as -32. The face is
  // rewritten too, from Courier New to the family the dialog showed.
  EXPECT_EQ(font.lfHeight, -PointsToPixels(24));
  EXPECT_EQ(font.FaceName(), seen.family);
}

// A record of an unusual weight (1, the report font's default) opens on the family's regular
// style, upright, and a size picked in the chooser's list (all a user does) stores that size
// in that style: neither bold nor italic.
TEST_F(CommonDialogTest, PickingOnlyASizeKeepsTheStyleTheRecordShowsIn) {
  LOGFONT font;
  font.lfHeight = 14;
  font.lfWeight = 1;
  font.lfPitchAndFamily = 0x12;
  font.SetFaceName("Courier New");
  std::string openedStyle;
  ScopedModalScript script([&](const ModalRequest& request) {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // The family, style and size lists, in that order, each with its edit above it.
      const QList<QListView*> lists = dialog->findChildren<QListView*>();
      ASSERT_EQ(lists.size(), 3);
      openedStyle = lists[1]->currentIndex().data().toString().toStdString();
      QAbstractItemModel* sizes = lists[2]->model();
      const QModelIndexList row = sizes->match(sizes->index(0, 0), Qt::DisplayRole, "24");
      ASSERT_EQ(row.size(), 1);
      lists[2]->setCurrentIndex(row.front());
      dialog->accept();
    });
    return request.runReal();
  });
  ChooseFontRequest request;
  request.logFont = &font;
  request.flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  ASSERT_TRUE(ChooseFont(request));
  const QString family = QFontInfo(Font(font).QtFont()).family();
  EXPECT_FALSE(QFontDatabase::bold(family, QString::fromStdString(openedStyle))) << openedStyle;
  EXPECT_FALSE(QFontDatabase::italic(family, QString::fromStdString(openedStyle))) << openedStyle;
  EXPECT_EQ(font.lfHeight, -PointsToPixels(24));
  EXPECT_LT(font.lfWeight, FW_BOLD);
  EXPECT_EQ(font.lfItalic, 0);
}

TEST_F(CommonDialogTest, PrintHandsOverTheChosenSurfaceAndCancelReturnsNone) {
  PrintDialogRequest request;
  // The flags combine to 0x100 + 0x8 + 0x4 + 0x100000 = 0x10010C, the value PrintReportTest
  // expects of the print run.
  request.flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
  {
    ScopedModalScript script([](const ModalRequest&) { return ModalAnswer(IDCANCEL); });
    EXPECT_FALSE(PrintDlg(request));
    EXPECT_EQ(request.printer, nullptr);
  }
  ScopedModalScript script([&](const ModalRequest& modal) {
    EXPECT_EQ(modal.kind, ModalKind::Print);
    EXPECT_EQ(modal.flags, request.flags);
    ModalAnswer answer(IDOK);
    // The surface moves from the answer into the request, which then owns it. Its 300 dots per
    // inch are read back below to show that it is the one chosen here.
    answer.printer = MakePdfPrinterSurface(Dir() + "/out.pdf", 300);
    return answer;
  });
  ASSERT_TRUE(PrintDlg(request));
  ASSERT_NE(request.printer, nullptr);
  EXPECT_EQ(request.printer->GetDeviceCaps(LOGPIXELSY), 300);
}

TEST_F(CommonDialogTest, HelpViewerShowsTheFileReportsAMissingOneAndQuits) {
  Window* const owner = nullptr;
  const std::string missing = Dir() + "/MOXTALLY.HLP";
  // Succeeds even though the file is missing: the viewer opens and shows the failure, with the
  // path, as its own text.
  ASSERT_TRUE(WinHelp(owner, missing, HELP_CONTENTS, 0));
  HelpViewerState state = HelpViewerStateFor(owner);
  EXPECT_TRUE(state.open);
  EXPECT_NE(state.text.find("could not be opened"), std::string::npos);
  EXPECT_NE(state.text.find(missing), std::string::npos);

  // Creates the file under the very path that was missing, so the next call with the same
  // arguments must replace the error text with the page.
  std::ofstream(missing) << "<html><body><h1><a name=\"contents\">Contents</a></h1>"
                            "<p>Double-click a drive.</p></body></html>";
  ASSERT_TRUE(WinHelp(owner, missing, HELP_CONTENTS, 0));
  state = HelpViewerStateFor(owner);
  EXPECT_TRUE(state.open);
  EXPECT_NE(state.text.find("Double-click a drive."), std::string::npos);

  // HELP_QUIT closes the viewer that the two earlier calls left open for this owner.
  ASSERT_TRUE(WinHelp(owner, missing, HELP_QUIT, 0));
  EXPECT_FALSE(HelpViewerStateFor(owner).open);
}

}  // namespace
}  // namespace mox::platform
