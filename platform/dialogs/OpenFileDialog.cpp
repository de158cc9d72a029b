// Open: the name's checks, on the file-name dialog both common file dialogs share
// (FileNameDialog.h).
#include "platform/dialogs/OpenFileDialog.h"

#include <filesystem>
#include <system_error>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/FileNameDialog.h"

namespace mox::platform {

namespace {

namespace fs = std::filesystem;

std::string DialogTitle(const OpenFileName& request) {
  return request.title.empty() ? std::string("Open") : request.title;
}

// Both tests use the std::error_code forms, so an unreadable path counts as missing and throws
// nothing. The first test looks at the entry itself without following it, so a symbolic link whose
// target is gone still exists.
bool Exists(const std::string& name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(name, error)) || fs::exists(name, error);
}

}  // namespace

std::optional<std::string> CompleteOpenName(const std::string& typed, const OpenFileName& request,
                                            std::string& refusal) {
  const std::optional<std::string> typedName = TypedName(typed, request, refusal);
  if (!typedName) return std::nullopt;
  // A name typed without its extension means the file that has it, when only that exists.
  std::string name = *typedName;
  // With "report" typed and just the extended name on disk, the extended name is taken. If both or
  // neither exist, the typed name stays, and a later refusal quotes it as typed.
  if (!HasExtension(name) && !Exists(name) && Exists(WithDefaultExtension(name, request)))
    name = WithDefaultExtension(name, request);
  // The extra 1 is room for the terminating null: a limit of 260 accepts a name of at most 259
  // bytes.
  if (name.size() + 1 > request.maxFileName) {
    refusal = name + "\nThe file name is too long.";
    return std::nullopt;
  }
  std::error_code error;
  if (fs::is_directory(name, error)) {
    refusal = name + "\nThis is a folder. Please choose a file.";
    return std::nullopt;
  }
  const fs::path directory = fs::path(name).parent_path();
  // A bare name has an empty parent path and skips this test. OFN_FILEMUSTEXIST also asks for it,
  // so a missing folder is reported as a path error before the file is looked for.
  if ((request.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !directory.empty() &&
      !fs::is_directory(directory, error)) {
    refusal = name + "\nPath does not exist.\nPlease verify the correct path was given.";
    return std::nullopt;
  }
  if ((request.flags & OFN_FILEMUSTEXIST) && !Exists(name)) {
    refusal = name + "\nFile not found.\nPlease verify the correct file name was given.";
    return std::nullopt;
  }
  return name;
}

bool GetOpenFileName(OpenFileName& request) {
  return RunFileNameDialog(request, FileNameDialogKind::Open, DialogTitle(request),
                           [&request](const std::string& typed, std::string& refusal) {
                             return CompleteOpenName(typed, request, refusal);
                           });
}

}  // namespace mox::platform
