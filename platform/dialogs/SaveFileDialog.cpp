// Save As: the name's completion and checks, on the file-name dialog both common file dialogs
// share (FileNameDialog.h).
#include "platform/dialogs/SaveFileDialog.h"

#include <filesystem>
#include <system_error>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/FileNameDialog.h"

namespace mox::platform {

namespace {

namespace fs = std::filesystem;

std::string DialogTitle(const SaveFileName& request) {
  return request.title.empty() ? std::string("Save As") : request.title;
}

}  // namespace

// The extension is added before any check runs, so the length, folder and path tests all see the
// name that would really be saved. The first test that fails writes the refusal and ends the call.
std::optional<std::string> CompleteSaveName(const std::string& typed, const SaveFileName& request,
                                            std::string& refusal) {
  const std::optional<std::string> typedName = TypedName(typed, request, refusal);
  if (!typedName) return std::nullopt;
  const std::string name =
      HasExtension(*typedName) ? *typedName : WithDefaultExtension(*typedName, request);
  // The extra one is the terminating NUL: with maxFileName at 260, a name of 259 bytes passes and
  // one of 260 is refused.
  if (name.size() + 1 > request.maxFileName) {
    // Said in the dialog, which stays open: a name cut short would save somewhere else.
    refusal = name + "\nThe file name is too long.";
    return std::nullopt;
  }
  std::error_code error;
  // The error_code form makes a path that can't be examined count as no folder instead of
  // throwing; a new file's name normally doesn't exist yet.
  if (fs::is_directory(name, error)) {
    refusal = name + "\nThis is a folder. Please enter a file name.";
    return std::nullopt;
  }
  if (request.flags & OFN_PATHMUSTEXIST) {
    const fs::path directory = fs::path(name).parent_path();
    // A bare name such as "a.txt" has an empty parent path, so there is no directory to verify.
    if (!directory.empty() && !fs::is_directory(directory, error)) {
      refusal = name + "\nPath does not exist.\nPlease verify the correct path was given.";
      return std::nullopt;
    }
  }
  return name;
}

bool GetSaveFileName(SaveFileName& request) {
  return RunFileNameDialog(request, FileNameDialogKind::SaveAs, DialogTitle(request),
                           [&request](const std::string& typed, std::string& refusal) {
                             return CompleteSaveName(typed, request, refusal);
                           });
}

}  // namespace mox::platform
