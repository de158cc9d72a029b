// The Open common dialog, the counterpart of Save As (SaveFileDialog.h): the same request
// record, as on the platform where one record serves both (owner, filter pairs, filter index,
// file-name limit, title, OFN_* flags), answered by Qt's file dialog or, in tests, by the
// modal seam. The name chosen is checked the same way in both cases: a folder is refused,
// OFN_PATHMUSTEXIST and OFN_FILEMUSTEXIST refuse a name whose folder or file is missing, and
// a name longer than the limit is refused, never cut. Called by the Open Analysis and Compare
// With Saved Report commands.
#pragma once

#include <optional>
#include <string>

#include "platform/dialogs/SaveFileDialog.h"

namespace mox::platform {

// An empty title shows "Open"; defaultExtension is added to a name typed without one when
// no file of the name as typed exists.
using OpenFileName = SaveFileName;

// Runs the dialog. True when the user chose a name (in request.fileName, as a full path when
// the dialog gave one, and request.fileTitle); false when it was cancelled or failed.
bool GetOpenFileName(OpenFileName& request);

// The name that a typed text chooses under the request's rules, or std::nullopt and the text
// the dialog shows the user.
std::optional<std::string> CompleteOpenName(const std::string& typed, const OpenFileName& request,
                                            std::string& refusal);

}  // namespace mox::platform
