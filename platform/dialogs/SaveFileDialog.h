// The Save As common dialog: a request record in the platform's shape (owner, filter pairs,
// filter index, file-name limit, title, OFN_* flags, default extension), answered by Qt's
// file dialog or, in tests, by the modal seam. The name the user types is completed and
// checked the same way in both cases (default extension, path-must-exist, length limit).
// Called by the save command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mox::platform {

class Window;

// Extended error codes of the common dialogs (0 when the user cancelled).
inline constexpr std::uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

struct SaveFileName {
  Window* owner = nullptr;
  // Pairs of description and pattern, e.g. {"All Files (*.*)  ", "*.*"}.
  std::vector<std::pair<std::string, std::string>> filters;
  // 1-based index of the filter shown first; 0 shows the first one.
  int filterIndex = 0;
  // In: the name the field starts with. Out: the chosen name, as a full path.
  std::string fileName;
  // Room for the name including its terminating NUL, as the platform counts it; the dialog
  // refuses a longer name (and asks again) rather than cutting it.
  std::size_t maxFileName = 260;
  // Out: the chosen name without its directory.
  std::string fileTitle;
  std::string initialDir;
  // Empty: "Save As".
  std::string title;
  std::uint32_t flags = 0;
  // Added, after a dot, to a name typed without an extension; empty adds nothing.
  std::string defaultExtension;
  // Out: why the dialog failed; 0 when it was cancelled.
  std::uint32_t error = 0;
};

// Runs the dialog. True when the user chose a name (in request.fileName); false when the
// dialog was cancelled or failed.
bool GetSaveFileName(SaveFileName& request);

// The name that a typed text chooses under the request's rules: the default extension is
// added to a final component without one. A refusal (the directory does not exist under
// OFN_PATHMUSTEXIST, the name is a directory, or it is longer than maxFileName allows)
// gives std::nullopt and the text that the dialog shows the user.
std::optional<std::string> CompleteSaveName(const std::string& typed, const SaveFileName& request,
                                            std::string& refusal);

}  // namespace mox::platform
