// A font made from a logical-font record. The height follows the classic rule: positive is
// the cell height (ascent + descent), negative the character height (em), 0 a default size;
// weight, italic, underline, strike-out and the pitch/family hints are honoured, and the
// classic face names ("Courier New", "Times New Roman", "Arial", "MS Sans Serif", ...) are
// resolved to installed fonts through fontconfig, with a metric-compatible substitute table
// of our own behind it. Used by every view that draws text and by the print run.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/GdiObject.h"
#include "platform/graphics/GdiTypes.h"

class QFont;

namespace mox::platform {

class Font : public GdiObject {
 public:
  Font();
  explicit Font(const LOGFONT& logFont);
  ~Font() override;

  bool CreateFontIndirect(const LOGFONT& logFont);
  bool CreateFont(int height, int width, int escapement, int orientation, int weight,
                  std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                  std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                  std::uint8_t quality, std::uint8_t pitchAndFamily, const std::string& face);
  void DeleteObject();
  bool IsCreated() const override { return qfont_ != nullptr; }

  // The record the font was created from (its height as asked, not as realised).
  const LOGFONT& GetLogFont() const { return logFont_; }

  // Platform side: the realised Qt font (pixel-sized). Only valid while IsCreated().
  const QFont& QtFont() const { return *qfont_; }

 private:
  friend GdiObject* GetStockObject(int id);
  LOGFONT logFont_{};
  std::unique_ptr<QFont> qfont_;
};

}  // namespace mox::platform
