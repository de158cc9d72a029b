// Inside the dialog services only: what the Open and Save As common dialogs share. Both take
// the same request record (SaveFileName), run Qt's own widget-based file dialog set up from
// it (title, filters, the starting directory and name), or ask the modal seam's script, and
// check the name chosen with the dialog's own rules before they return it: a name refused is
// said in the dialog, which stays open, and a script is asked again, as a user would be.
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

// The name typed, from the request's initial directory when it is relative.
std::string TypedNameFrom(const std::string& typed, const SaveFileName& request);

}  // namespace mox::platform
