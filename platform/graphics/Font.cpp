// Font: realises a logical-font record as a pixel-sized QFont.
// Face names: the asked face comes first, so an installed font of that name wins; fontconfig
// resolves the names it has aliases for (fonts-liberation2 and fontconfig map Courier New,
// Times New Roman and Arial to their metric-compatible Liberation fonts); behind it stands
// our own table for the classic names fontconfig does not know (MS Sans Serif, System, ...),
// and last a family chosen from the pitch and family bits. Heights: a negative height is
// the em in pixels, which is Qt's pixel size; a positive height is the cell, so the pixel
// size is the largest whose ascent + descent does not exceed it.
#include "platform/graphics/Font.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>

namespace mox::platform {
namespace {

constexpr int kDefaultCharacterHeight = 12;  // pixels, for a height of 0

struct FaceSubstitute {
  const char* classicName;  // lower case
  const char* installed;
};

// Metric-compatible or look-alike fonts for the classic face names.
constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"courier new", "Liberation Mono"},    {"courier", "Liberation Mono"},
    {"fixedsys", "Liberation Mono"},       {"terminal", "Liberation Mono"},
    {"lucida console", "Liberation Mono"}, {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},         {"tms rmn", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},      {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},      {"helv", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},  {"ms shell dlg", "Liberation Sans"},
    {"ms shell dlg 2", "Liberation Sans"}, {"system", "Liberation Sans"},
    {"small fonts", "Liberation Sans"},    {"tahoma", "Liberation Sans"},
    {"verdana", "Liberation Sans"},
};

const char* SubstituteFor(const std::string& face) {
  std::string lower = face;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& entry : kFaceSubstitutes) {
    if (lower == entry.classicName) return entry.installed;
  }
  return nullptr;
}

const char* FamilyFallback(std::uint8_t pitchAndFamily) {
  const int family = pitchAndFamily & 0xF0;
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
  if (family == FF_ROMAN) return "Liberation Serif";
  return "Liberation Sans";
}

QFont::StyleHint StyleHintFor(std::uint8_t pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
      return QFont::Serif;
    case FF_SWISS:
      return QFont::SansSerif;
    case FF_MODERN:
      return QFont::TypeWriter;
    case FF_SCRIPT:
      return QFont::Cursive;
    case FF_DECORATIVE:
      return QFont::Decorative;
    default:
      return QFont::AnyStyle;
  }
}

int CellHeightAt(QFont font, int pixelSize) {
  font.setPixelSize(pixelSize);
  const QFontMetrics metrics(font);
  return metrics.ascent() + metrics.descent();
}

// The largest pixel size whose cell height fits in cellHeight (at least 1).
int PixelSizeForCell(const QFont& font, int cellHeight) {
  const int probe = 256;
  const int probeCell = std::max(1, CellHeightAt(font, probe));
  int size = std::max(1, cellHeight * probe / probeCell);
  while (size > 1 && CellHeightAt(font, size) > cellHeight) --size;
  while (CellHeightAt(font, size + 1) <= cellHeight) ++size;
  return size;
}

}  // namespace

Font::Font() : GdiObject(GdiObjectType::Font) {}

Font::Font(const LOGFONT& logFont) : Font() {
  CreateFontIndirect(logFont);
}

Font::~Font() = default;

bool Font::CreateFontIndirect(const LOGFONT& logFont) {
  logFont_ = logFont;
  logFont_.lfFaceName[LF_FACESIZE - 1] = '\0';
  const std::string face = logFont_.FaceName();

  QStringList families;
  if (!face.empty())
    families << QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
  if (const char* substitute = SubstituteFor(face)) families << QString::fromLatin1(substitute);
  const QString fallback = QString::fromLatin1(FamilyFallback(logFont_.lfPitchAndFamily));
  if (!families.contains(fallback)) families << fallback;

  auto font = std::make_unique<QFont>();
  font->setFamilies(families);
  font->setStyleHint(StyleHintFor(logFont_.lfPitchAndFamily));
  if ((logFont_.lfPitchAndFamily & 0x03) == FIXED_PITCH) font->setFixedPitch(true);
  const int weight = logFont_.lfWeight <= 0 ? FW_NORMAL : std::min(logFont_.lfWeight, 1000);
  font->setWeight(static_cast<QFont::Weight>(weight));
  font->setItalic(logFont_.lfItalic != 0);
  font->setUnderline(logFont_.lfUnderline != 0);
  font->setStrikeOut(logFont_.lfStrikeOut != 0);
  if (logFont_.lfQuality == NONANTIALIASED_QUALITY) font->setStyleStrategy(QFont::NoAntialias);
  // Character spacing and escapement are not used by the program; lfWidth 0 (the usual
  // value) keeps the face's own proportions.

  const int height = logFont_.lfHeight;
  if (height < 0) {
    font->setPixelSize(std::max(1, -height));
  } else if (height > 0) {
    font->setPixelSize(PixelSizeForCell(*font, height));
  } else {
    font->setPixelSize(kDefaultCharacterHeight);
  }
  qfont_ = std::move(font);
  return true;
}

bool Font::CreateFont(int height, int width, int escapement, int orientation, int weight,
                      std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                      std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                      std::uint8_t quality, std::uint8_t pitchAndFamily, const std::string& face) {
  LOGFONT logFont;
  logFont.lfHeight = height;
  logFont.lfWidth = width;
  logFont.lfEscapement = escapement;
  logFont.lfOrientation = orientation;
  logFont.lfWeight = weight;
  logFont.lfItalic = italic;
  logFont.lfUnderline = underline;
  logFont.lfStrikeOut = strikeOut;
  logFont.lfCharSet = charSet;
  logFont.lfOutPrecision = outPrecision;
  logFont.lfClipPrecision = clipPrecision;
  logFont.lfQuality = quality;
  logFont.lfPitchAndFamily = pitchAndFamily;
  logFont.SetFaceName(face);
  return CreateFontIndirect(logFont);
}

void Font::DeleteObject() {
  qfont_.reset();
}

}  // namespace mox::platform
