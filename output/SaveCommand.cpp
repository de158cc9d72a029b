// Save Analysis: Save As, then the saved-analysis writer; string 5 when it fails.
#include "output/SaveCommand.h"

#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/SaveFileDialog.h"
#include "platform/resources/ResourceFile.h"
#include "resources/resource.h"
#include "scan/compare/ComparisonText.h"
#include "scan/formats/SavedAnalysis.h"

namespace mox {

namespace {

// The file-name field of the dialog holds this many characters.
constexpr std::size_t kFileNameField = 250;

std::string ResourceString(int id) {
  return platform::ResourceFile::Program().String(static_cast<std::uint16_t>(id)).value_or("Error");
}

// Asks for the name and writes what write produces there; string 5 and the writer's reason
// when it fails, and what the replaced file had that the new one could not keep.
SaveOutcome SaveThrough(platform::Window* owner, SaveAsPlace* place,
                        const std::function<SaveResult(const std::string&)>& save) {
  platform::SaveFileName request = SaveAnalysisRequest(owner);
  if (place != nullptr) {
    request.initialDir = place->folder;
    request.fileName = place->name;
  }
  if (!platform::GetSaveFileName(request)) return SaveOutcome::Cancelled;
  const SaveResult saved = save(request.fileName);
  if (!saved.ok) {
    // No caption: the box is titled with the application's name.
    platform::MessageBox(owner, ResourceString(IDS_SAVE_FAILED) + "\n\n" + saved.error,
                         std::nullopt, platform::MB_OK);
    return SaveOutcome::Failed;
  }
  if (!saved.notKept.empty())
    platform::MessageBox(owner, saved.notKept, std::nullopt,
                         platform::MB_OK | platform::MB_ICONWARNING);
  if (place != nullptr) place->saved = request.fileName;
  return SaveOutcome::Saved;
}

}  // namespace

platform::SaveFileName SaveAnalysisRequest(platform::Window* owner) {
  platform::SaveFileName request;
  request.owner = owner;
  request.filters = {{"All Files (*.*)  ", "*.*"}};
  request.filterIndex = 0;
  request.maxFileName = kFileNameField;
  request.title = "Save As";
  request.flags = platform::OFN_PATHMUSTEXIST;
  request.defaultExtension = "TXT";
  return request;
}

SaveOutcome SaveAnalysis(platform::Window* owner, const Report& report, SaveAsPlace* place) {
  return SaveThrough(owner, place, [&](const std::string& fileName) {
    return SaveAnalysisToFile(fileName, report, ResourceString(IDS_MASK_REPORT_TITLE));
  });
}

SaveOutcome SaveComparison(platform::Window* owner, const ReportComparison& comparison,
                           SaveAsPlace* place) {
  return SaveThrough(owner, place, [&](const std::string& fileName) {
    return SaveTextToFile(fileName, [&](const std::function<bool(std::string_view)>& write) {
      return WriteComparisonText(comparison, write);
    });
  });
}

}  // namespace mox
