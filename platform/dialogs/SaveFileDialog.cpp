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

bool HasExtension(const std::string& component) {
  // A leading dot names a hidden file, not an extension.
  const std::size_t dot = component.rfind('.');
  return dot != std::string::npos && dot != 0;
}

}  // namespace

std::optional<std::string> CompleteSaveName(const std::string& typed, const SaveFileName& request,
                                            std::string& refusal) {
  refusal.clear();
  if (typed.empty()) {
    refusal = "Please enter a file name.";
    return std::nullopt;
  }
  const fs::path path(TypedNameFrom(typed, request));
  std::string name = path.string();
  if (!request.defaultExtension.empty() && !HasExtension(path.filename().string())) {
    name += "." + request.defaultExtension;
  }
  if (name.size() + 1 > request.maxFileName) {
    // Said in the dialog, which stays open: a name cut short would save somewhere else.
    refusal = name + "\nThe file name is too long.";
    return std::nullopt;
  }
  std::error_code error;
  if (fs::is_directory(name, error)) {
    refusal = name + "\nThis is a folder. Please enter a file name.";
    return std::nullopt;
  }
  if (request.flags & OFN_PATHMUSTEXIST) {
    const fs::path directory = fs::path(name).parent_path();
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
