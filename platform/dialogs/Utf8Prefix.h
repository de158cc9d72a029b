// Cutting a text to a byte buffer of limited size, as WM_GETTEXT and GetDlgItemText do,
// without splitting a UTF-8 character: the cut moves back to the start of the character it
// would fall in. Used by the controls and the dialog's item text.
#pragma once

#include <cstddef>
#include <string_view>

namespace mox::platform {

// The number of bytes of text that fit in maxBytes without splitting a character. A UTF-8
// character has at most three continuation bytes; stray ones beyond that (not UTF-8) are
// cut where they are, so such a text is never emptied.
inline std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  std::size_t length = maxBytes;
  auto isContinuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  for (int backed = 0; backed < 3 && length > 0 && isContinuation(length); ++backed) --length;
  return isContinuation(length) ? maxBytes : length;
}

}  // namespace mox::platform
