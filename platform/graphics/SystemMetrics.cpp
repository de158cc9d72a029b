// System colours and metrics: the classic tables, a brush per system colour, the screen
// size from Qt's primary screen, and the application-wide classic look (Qt's "Windows"
// style with a palette built from the colour table).
#include "platform/graphics/SystemMetrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <array>

#include "platform/graphics/Brush.h"

namespace mox::platform {

// Keeps one shared table of system colours with a brush for each, and answers metric queries from
// fixed values or the current screen. The free functions check an index before they reach the
// table, because the table itself does not. Changes go through Set, which updates a colour and its
// brush together. InstallClassicLook copies the colours into a Qt palette, so colour changes made
// before it runs show up there and later ones do not.
class SystemColorTable {
 public:
  static SystemColorTable& Instance() {
    static SystemColorTable table;
    return table;
  }

  COLORREF Color(int index) const { return colors_[static_cast<std::size_t>(index)]; }
  Brush* BrushFor(int index) { return &brushes_[static_cast<std::size_t>(index)]; }

  // The brush is refilled in place rather than replaced, so a pointer handed out earlier by
  // BrushFor stays valid and shows the new colour. The mask clears the top byte of the stored
  // value, leaving the three colour components.
  void Set(int index, COLORREF color) {
    colors_[static_cast<std::size_t>(index)] = color & 0x00FFFFFF;
    brushes_[static_cast<std::size_t>(index)].CreateSolidBrush(color);
  }

  void Reset() {
    for (int i = 0; i < COLOR_COUNT; ++i) Set(i, kClassic[static_cast<std::size_t>(i)]);
  }

 private:
  // Reset goes through Set for each index, so the brushes receive their colours here as well;
  // before that colors_ holds only zeros.
  SystemColorTable() {
    for (auto& brush : brushes_) brush.MarkStock();
    Reset();
  }

  // The classic "Windows Standard" scheme, by COLOR_* index.
  static constexpr std::array<COLORREF, COLOR_COUNT> kClassic = {
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(0, 128, 128),    // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
      RGB(192, 192, 192),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(128, 128, 128),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
      RGB(0, 0, 0),        // COLOR_3DDKSHADOW
      RGB(223, 223, 223),  // COLOR_3DLIGHT
      RGB(0, 0, 0),        // COLOR_INFOTEXT
      RGB(255, 255, 225),  // COLOR_INFOBK
  };

  std::array<COLORREF, COLOR_COUNT> colors_{};
  // A fixed array never moves its elements, which keeps the addresses returned by BrushFor stable
  // while the program runs.
  std::array<Brush, COLOR_COUNT> brushes_;
};

namespace {

bool IsColorIndex(int index) {
  return index >= 0 && index < COLOR_COUNT;
}

// Without a primary screen the size falls back to 640 by 480, so callers still get a usable
// rectangle. The available area leaves out space the desktop reserves, such as a task bar.
QRect ScreenGeometry(bool available) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QRect(0, 0, 640, 480);
  return available ? screen->availableGeometry() : screen->geometry();
}

// Classic metrics of a 96 dots-per-inch display; the screen-sized ones are read live.
int FixedMetric(int index) {
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
      return 16;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 19;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMINTRACK:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXMINSPACING:
      return 160;
    case SM_CYMINSPACING:
      return 24;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYSMCAPTION:
      return 15;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
      return 12;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CXMINIMIZED:
      return 160;
    case SM_CYMINIMIZED:
      return 24;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    // GetSystemMetrics forwards each index it does not compute itself, so an unknown one ends here
    // as 0.
    default:
      return 0;
  }
}

}  // namespace

COLORREF GetSysColor(int index) {
  return IsColorIndex(index) ? SystemColorTable::Instance().Color(index) : 0;
}

Brush* GetSysColorBrush(int index) {
  return IsColorIndex(index) ? SystemColorTable::Instance().BrushFor(index) : nullptr;
}

// Unknown indices are skipped and the remaining pairs still apply. If an index appears twice the
// later colour wins, and a count of zero or less changes nothing. Both arrays must hold at least
// count elements.
void SetSysColors(int count, const int* indices, const COLORREF* colors) {
  for (int i = 0; i < count; ++i) {
    if (IsColorIndex(indices[i])) SystemColorTable::Instance().Set(indices[i], colors[i]);
  }
}

void ResetSysColors() {
  SystemColorTable::Instance().Reset();
}

// Screen-based values are asked from Qt on each call, so they follow a change of resolution or
// primary screen.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return ScreenGeometry(false).width();
    case SM_CYSCREEN:
      return ScreenGeometry(false).height();
    case SM_CXFULLSCREEN:
      return ScreenGeometry(true).width();
    case SM_CYFULLSCREEN:
      // The client height of a full-screen window is the available height less the caption: 1040
      // available gives 1040 - 19 = 1021.
      return ScreenGeometry(true).height() - FixedMetric(SM_CYCAPTION);
    case SM_CXMAXIMIZED:
      // A maximized window hangs its sizing frame over both edges, so 1920 available gives 1920 +
      // 2 * 4 = 1928.
      return ScreenGeometry(true).width() + 2 * FixedMetric(SM_CXFRAME);
    case SM_CYMAXIMIZED:
      return ScreenGeometry(true).height() + 2 * FixedMetric(SM_CYFRAME);
    case SM_CXMAXTRACK:
      // The tracking limit starts from the whole screen, not the available area, and adds a frame
      // on both sides.
      return ScreenGeometry(false).width() + 2 * FixedMetric(SM_CXFRAME);
    case SM_CYMAXTRACK:
      return ScreenGeometry(false).height() + 2 * FixedMetric(SM_CYFRAME);
    default:
      return FixedMetric(index);
  }
}

void InstallClassicLook() {
  // The factory returns null when the style is not available; the current style then stays and
  // only the palette changes. The application takes ownership of the style passed to setStyle.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
    QApplication::setStyle(style);
  }
  // COLORREF keeps red in its lowest byte, unlike Qt's packed colours, so the components are taken
  // out one by one. The classic highlight, RGB(0, 0, 128), is stored as 0x00800000 and must become
  // QColor(0, 0, 128).
  auto color = [](int index) {
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  QPalette palette;
  palette.setColor(QPalette::Window, color(COLOR_BTNFACE));
  palette.setColor(QPalette::WindowText, color(COLOR_WINDOWTEXT));
  palette.setColor(QPalette::Base, color(COLOR_WINDOW));
  palette.setColor(QPalette::AlternateBase, color(COLOR_3DLIGHT));
  palette.setColor(QPalette::Text, color(COLOR_WINDOWTEXT));
  palette.setColor(QPalette::Button, color(COLOR_BTNFACE));
  palette.setColor(QPalette::ButtonText, color(COLOR_BTNTEXT));
  palette.setColor(QPalette::BrightText, color(COLOR_BTNHIGHLIGHT));
  palette.setColor(QPalette::Light, color(COLOR_BTNHIGHLIGHT));
  palette.setColor(QPalette::Midlight, color(COLOR_3DLIGHT));
  palette.setColor(QPalette::Mid, color(COLOR_BTNSHADOW));
  palette.setColor(QPalette::Dark, color(COLOR_BTNSHADOW));
  palette.setColor(QPalette::Shadow, color(COLOR_3DDKSHADOW));
  palette.setColor(QPalette::Highlight, color(COLOR_HIGHLIGHT));
  palette.setColor(QPalette::HighlightedText, color(COLOR_HIGHLIGHTTEXT));
  palette.setColor(QPalette::ToolTipBase, color(COLOR_INFOBK));
  palette.setColor(QPalette::ToolTipText, color(COLOR_INFOTEXT));
  palette.setColor(QPalette::PlaceholderText, color(COLOR_GRAYTEXT));
  // Setting a role without naming a group writes it for the active, inactive and disabled groups
  // alike. The grey text for disabled widgets must therefore come after the assignments above, or
  // they would overwrite it.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, color(COLOR_GRAYTEXT));
  }
  QApplication::setPalette(palette);
}

}  // namespace mox::platform
