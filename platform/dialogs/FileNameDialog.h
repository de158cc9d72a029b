// Inside the dialog services only: what the Open and Save As common dialogs share. Both take
// the same request record (SaveFileName), run Qt's own widget-based file dialog set up from
// it (title, filters, the starting directory and name), or ask the modal seam's script, and
// check the name chosen with the dialog's own rules before they return it: a name refused is
// said in the dialog, which stays open, and a script is asked again, as a user would be.
// Both read a typed name by one rule (TypedName, HasExtension), so a name saved under what was
// typed is opened again by typing the same.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs/ModalSeam.h"
#include "platform/dialogs/SaveFileDialog.h"

namespace mox::platform {

// The name a typed text chooses, or std::nullopt and the text that says why not.
using FileNameCheck =
    std::function<std::optional<std::string>(const std::string& typed, std::string& refusal)>;

enum class FileNameDialogKind { Open, SaveAs };

// Runs the dialog of kind for request, titled title. True when a name was chosen (in
// request.fileName and request.fileTitle); false when cancelled, or when the name does not
// fit request.maxFileName (request.error says so).
bool RunFileNameDialog(SaveFileName& request, FileNameDialogKind kind, const std::string& title,
                       const FileNameCheck& check);

// The name a typed text names: from the request's initial directory when it is relative.
// std::nullopt and the refusal for an empty text, or one with a line break or another
// control character (pasted in with a name, it would be written into the file's name).
std::optional<std::string> TypedName(const std::string& typed, const SaveFileName& request,
                                     std::string& refusal);

// True when the last component of name has an extension: a dot other than a leading one (a
// leading dot names a hidden file, as ".report").
bool HasExtension(const std::string& name);
// name with the request's default extension after a dot; name itself when there is none.
std::string WithDefaultExtension(const std::string& name, const SaveFileName& request);

}  // namespace mox::platform
