// The list box on a QListView over a model of row numbers: the rows' texts and heights
// are asked for only when Qt lays out or paints the rows in view.
#include "platform/dialogs/OwnerDrawListBox.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cctype>

#include "platform/dialogs/DialogUnits.h"
#include "platform/dialogs/SingleDelivery.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GdiObject.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/WinStyles.h"

namespace mox::platform {

// ---- model and delegate ----------------------------------------------------------------

class OwnerDrawListBox::Model : public QAbstractListModel {
 public:
  explicit Model(OwnerDrawListBox& list) : list_(list) {}

  // The list is flat: a valid parent is itself a row and has no children.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : list_.GetCount();
  }
  // The view asks for every row's index when it lays the rows out: made without asking for
  // the count again each time.
  QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override {
    if (parent.isValid() || column != 0 || row < 0) return {};
    // The row is not compared with the count, so a caller must pass one in range; GetItemRect,
    // SetCurSel and SetTopIndex check theirs first.
    return createIndex(row, 0);
  }
  // Fonts, colours and sizes are not served as roles, because the delegate paints and measures
  // each row through the list.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(list_.GetText(index.row()));
    if (role == Qt::AccessibleTextRole)
      return QString::fromStdString(list_.AccessibleItemName(index.row()));
    return {};
  }

  using QAbstractListModel::beginInsertRows;
  using QAbstractListModel::beginRemoveRows;
  using QAbstractListModel::beginResetModel;
  using QAbstractListModel::endInsertRows;
  using QAbstractListModel::endRemoveRows;
  using QAbstractListModel::endResetModel;

 private:
  // The list owns its model, so this reference stays valid for the model's whole life.
  OwnerDrawListBox& list_;
};

class OwnerDrawListBox::Delegate : public QAbstractItemDelegate {
 public:
  Delegate(OwnerDrawListBox& list, QObject* parent) : QAbstractItemDelegate(parent), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    UINT state = 0;
    if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
    // Qt's item state alone does not give ODS_FOCUS; the view must hold the keyboard focus as
    // well.
    if ((option.state & QStyle::State_HasFocus) && list_.view_->hasFocus()) state |= ODS_FOCUS;
    list_.PaintItem(painter, option.rect, index.row(), state);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // The width is a token value: rows have no extent of their own to scroll over, and the height
    // is what the list decides.
    return QSize(1, list_.GetItemHeight(index.row()));
  }

 private:
  OwnerDrawListBox& list_;
};

// ---- the view ------------------------------------------------------------------------

namespace {

// The list view, able to take its viewport's events when they are handed to the viewport
// itself (as the windowing layer does) rather than through the scroll area's own filter.
class ListView : public SingleDelivery<QListView> {
 public:
  using SingleDelivery<QListView>::SingleDelivery;
  // viewportEvent is protected in Qt, and this opens it to ListViewport below.
  bool TakeViewportEvent(QEvent* event) { return viewportEvent(event); }

 protected:
  // A list box selects, and reports double clicks, with the left button only; the other
  // buttons' messages still reach the window, but the list itself ignores them.
  void mousePressEvent(QMouseEvent* event) override {
    if (LeftButton(event)) SingleDelivery<QListView>::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (LeftButton(event)) SingleDelivery<QListView>::mouseReleaseEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (LeftButton(event)) SingleDelivery<QListView>::mouseDoubleClickEvent(event);
  }

 private:
  static bool LeftButton(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) return true;
    // Accepting the event keeps Qt from passing the ignored button on to the parent widget.
    event->accept();
    return false;
  }
};

// The viewport passes its mouse events straight to the view's viewportEvent, so that presses,
// moves and double clicks delivered directly to this widget still select rows. Other events get
// the plain widget handling.
class ListViewport : public QWidget {
 public:
  explicit ListViewport(ListView* view) : QWidget(view), view_(view) {
    installEventFilter(new RepeatedInputFilter(this, &lastHandled_));
  }

 protected:
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        // Noted before the view handles the event, for the filter that the constructor gave this
        // field's address.
        lastHandled_ = event;
        return view_->TakeViewportEvent(event);
      default:
        return QWidget::event(event);
    }
  }

 private:
  ListView* view_;
  const QEvent* lastHandled_ = nullptr;
};

}  // namespace

// ---- creation --------------------------------------------------------------------------

OwnerDrawListBox::OwnerDrawListBox() : model_(std::make_unique<Model>(*this)) {}

OwnerDrawListBox::~OwnerDrawListBox() {
  // The view goes with the window; it must not outlive the model it shows.
  if (view_) view_->setModel(nullptr);
}

bool OwnerDrawListBox::IsOwnerDrawn() const {
  return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

QWidget* OwnerDrawListBox::CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) {
  auto* view = new ListView(parentWidget);
  view->installEventFilter(new RepeatedInputFilter(view, &view->lastHandled));
  view->setViewport(new ListViewport(view));
  view_ = view;
  // Qt then measures one row and uses its size for all, which keeps the layout of a long list
  // cheap. NoteHeight switches this off as soon as one of the list's own strings needs a different
  // height.
  view_->setUniformItemSizes(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Scrolling moves by whole rows, which suits the row numbers that GetTopIndex and SetTopIndex
  // work with.
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(params.style & WS_VSCROLL ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
  // WS_BORDER is the platform's one-pixel line in the window text colour, not a 3D edge: a
  // list that fills its window (a maximised report) shows no frame lines at its edges.
  view_->setFrameShape(params.style & WS_BORDER ? QFrame::Box : QFrame::NoFrame);
  view_->setFrameShadow(QFrame::Plain);
  view_->setLineWidth(1);
  view_->setFocusPolicy(params.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
  view_->setItemDelegate(new Delegate(*this, view_));
  view_->setModel(model_.get());
  view_->setGeometry(params.rect.left, params.rect.top, params.rect.right - params.rect.left,
                     params.rect.bottom - params.rect.top);
  // The selection model comes into being with setModel, so this connection has to follow it. The
  // view is the context object, so the connection ends when the view is destroyed.
  QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, view_,
                   [this] { UserSelectionChanged(); });
  QObject::connect(view_, &QAbstractItemView::doubleClicked, view_, [this] {
    if (GetStyle() & LBS_NOTIFY) NotifyParent(static_cast<UINT>(LBN_DBLCLK));
  });
  return view_;
}

void OwnerDrawListBox::UserSelectionChanged() {
  // SetCurSel raises this flag around its own changes, so the parent hears only of selections the
  // program did not make through it.
  if (settingSelection_) return;
  // A fresh current item is selected too, as single-selection lists keep them together.
  const QModelIndex current = view_->currentIndex();
  // Qt can report the new current row before it selects it. Selecting it here, ahead of the
  // notification, lets a parent that calls GetCurSel while handling LBN_SELCHANGE read the new
  // row.
  if (current.isValid() && !view_->selectionModel()->isSelected(current)) {
    view_->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
  }
  if (GetStyle() & LBS_NOTIFY) NotifyParent(static_cast<UINT>(LBN_SELCHANGE));
}

// ---- heights ---------------------------------------------------------------------------

int OwnerDrawListBox::MeasuredHeight(int index) {
  // A plain list takes the text height of its font. It is measured on a screen context, so no view
  // or painter is needed.
  if (!IsOwnerDrawn()) {
    std::unique_ptr<DeviceContext> dc = DeviceContext::CreateScreenDC();
    if (GetFont()) dc->SelectObject(GetFont());
    return dc->GetTextMetrics().tmHeight;
  }
  MEASUREITEMSTRUCT measure;
  measure.CtlType = ODT_LISTBOX;
  measure.CtlID = static_cast<UINT>(GetDlgCtrlID());
  measure.itemID = static_cast<UINT>(index);
  // This height stands when neither an override nor the parent fills one in.
  measure.itemHeight = 16;
  MeasureItem(measure);
  // A reply of zero would collapse the row, and one too large for an int can turn negative; both
  // become 1.
  return std::max(1, static_cast<int>(measure.itemHeight));
}

// Every item of a fixed-height list has the first measure; a variable list measures each
// own item as it arrives, and items of a source once for all.
void OwnerDrawListBox::NoteHeight(int index, int height, bool inserted) {
  // Once heights_ is filled it must keep one entry for each own string. An inserted row therefore
  // adds an entry, while a changed row overwrites its own.
  if (!heights_.empty()) {
    if (inserted) {
      heights_.insert(heights_.begin() + index, height);
    } else {
      heights_[std::size_t(index)] = height;
    }
    return;
  }
  if (height == uniformHeight_) return;
  // With a single string there is no other row to differ from, so the shared height simply
  // changes.
  if (strings_.size() <= 1) {
    uniformHeight_ = height;
    return;
  }
  // The new string is already in strings_ here, so its place is included. With three rows of 16
  // and a fourth measuring 20, the vector starts as 16, 16, 16, 16 and the next line makes the
  // last one 20.
  heights_.assign(strings_.size(), uniformHeight_);
  heights_[std::size_t(index)] = height;
  view_->setUniformItemSizes(false);
}

int OwnerDrawListBox::GetItemHeight(int index) const {
  // heights_ describes the own strings, which are kept while a source is set, so it must not be
  // applied to the source's rows.
  if (!source_ && !heights_.empty() && index >= 0 && index < int(heights_.size())) {
    return heights_[std::size_t(index)];
  }
  return uniformHeight_;
}

int OwnerDrawListBox::SetItemHeight(int index, int height) {
  // Heights from 1 to 255 are taken; 0 and 256 both give LB_ERR and change nothing.
  if (height <= 0 || height > 255) return LB_ERR;
  // Only a variable list showing its own strings changes a single row. Otherwise the height
  // becomes that of all rows, and the index plays no part.
  if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && !source_ && index >= 0 && index < GetCount()) {
    NoteHeight(index, height, false);
  } else {
    uniformHeight_ = height;
    heights_.clear();
    if (view_) view_->setUniformItemSizes(true);
  }
  // The view keeps the positions it has worked out, so a new height shows only after a fresh
  // layout.
  if (view_) view_->doItemsLayout();
  return 0;
}

bool OwnerDrawListBox::GetItemRect(int index, RECT* rect) const {
  if (!view_ || !rect || index < 0 || index >= GetCount()) return false;
  LayOutEveryRow();
  // Client coordinates of a list are those inside its border: the viewport's.
  const QRect item = view_->visualRect(model_->index(index));
  *rect = RECT{item.left(), item.top(), item.right() + 1, item.bottom() + 1};
  return true;
}

// ---- items -----------------------------------------------------------------------------

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // The characters are compared as unsigned char because std::tolower is undefined for negative
  // values other than EOF.
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

}  // namespace

int OwnerDrawListBox::AddString(const std::string& text) {
  if (source_) return LB_ERR;
  int index = int(strings_.size());
  if (GetStyle() & LBS_SORT) {
    // The search ends after equal texts: adding "BEE" to "Ant", "bee", "Cat" gives index 2. It
    // relies on the strings being in order already, which InsertString does not see to.
    index = int(std::upper_bound(strings_.begin(), strings_.end(), text, LessIgnoringCase) -
                strings_.begin());
  }
  return InsertString(index, text);
}

int OwnerDrawListBox::InsertString(int index, const std::string& text) {
  if (source_) return LB_ERR;
  if (index < 0) index = int(strings_.size());
  if (index > int(strings_.size())) return LB_ERR;
  // The string and its height are both put in place between the begin and end calls, because the
  // view may ask for the new row's size as soon as endInsertRows runs.
  model_->beginInsertRows({}, index, index);
  strings_.insert(strings_.begin() + index, text);
  // The fixed height is measured once, for the first item; variable heights per item.
  if (strings_.size() == 1 && heights_.empty()) {
    // Measured after the insertion, so that a MeasureItem that asks for the item's text finds it.
    uniformHeight_ = MeasuredHeight(index);
  } else if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
    NoteHeight(index, MeasuredHeight(index), true);
  } else if (!heights_.empty()) {
    heights_.insert(heights_.begin() + index, uniformHeight_);
  }
  model_->endInsertRows();
  return index;
}

int OwnerDrawListBox::DeleteString(int index) {
  if (source_ || index < 0 || index >= int(strings_.size())) return LB_ERR;
  model_->beginRemoveRows({}, index, index);
  strings_.erase(strings_.begin() + index);
  // Erased together with the string; otherwise each later row would take its neighbour's height.
  if (!heights_.empty()) heights_.erase(heights_.begin() + index);
  model_->endRemoveRows();
  return int(strings_.size());
}

// Only the own strings go. A source stays set and goes on supplying the rows. The old shared
// height remains until the next first string is measured.
void OwnerDrawListBox::ResetContent() {
  model_->beginResetModel();
  strings_.clear();
  heights_.clear();
  if (view_) view_->setUniformItemSizes(true);
  model_->endResetModel();
}

void OwnerDrawListBox::SetItemSource(ListItemSource* source) {
  model_->beginResetModel();
  // GetCount and GetText switch over at this assignment, so it sits inside the model reset. The
  // list does not own the source: its owner must keep it alive while it is set here.
  source_ = source;
  // Row 0 of the source is measured for all its rows. An empty source is measured later, when
  // ItemsInserted or ItemsChanged brings its first rows.
  if (source_ && source_->ItemCount() > 0) uniformHeight_ = MeasuredHeight(0);
  // On the way back to own strings of differing heights, the view must stop assuming one size.
  if (view_) view_->setUniformItemSizes(source_ != nullptr || heights_.empty());
  model_->endResetModel();
  LayOutRows();
}

void OwnerDrawListBox::ItemsInserted(int first, int count) {
  if (!source_ || count <= 0) return;
  // This relies on being called after the source has grown: if it now holds 5 items and 5 were
  // added, it was empty before, and the row height has yet to be measured.
  const bool wasEmpty = source_->ItemCount() == count;
  model_->beginInsertRows({}, first, first + count - 1);
  if (wasEmpty) uniformHeight_ = MeasuredHeight(0);
  model_->endInsertRows();
}

void OwnerDrawListBox::ItemsChanged() {
  // A model reset also makes Qt drop the current and selected rows, so an owner that wants to keep
  // the selection has to set it again afterwards.
  model_->beginResetModel();
  if (source_ && source_->ItemCount() > 0) uniformHeight_ = MeasuredHeight(0);
  model_->endResetModel();
  LayOutRows();
}

void OwnerDrawListBox::LayOutRows() {
  if (!view_) return;
  // The view lays out every row; a source of many rows is laid out a batch at a pass of the
  // message loop, so that no pass waits for all of them (the view draws its rows once the last
  // batch is laid out, a few passes on).
  const bool batched = source_ && source_->ItemCount() > kLayoutBatch;
  view_->setLayoutMode(batched ? QListView::Batched : QListView::SinglePass);
  view_->setBatchSize(kLayoutBatch);
  view_->doItemsLayout();
}

void OwnerDrawListBox::LayOutEveryRow() const {
  if (!view_ || view_->layoutMode() != QListView::Batched) return;
  // The mode stays at a single pass until LayOutRows chooses again, so further calls return at
  // once.
  view_->setLayoutMode(QListView::SinglePass);
  view_->doItemsLayout();
}

int OwnerDrawListBox::GetCount() const {
  return source_ ? source_->ItemCount() : int(strings_.size());
}

int OwnerDrawListBox::GetText(int index, std::string& text) const {
  // Cleared first, so a bad index leaves an empty text rather than the caller's old one.
  text.clear();
  if (index < 0 || index >= GetCount()) return LB_ERR;
  text = source_ ? source_->ItemText(index) : strings_[std::size_t(index)];
  return int(text.size());
}

std::string OwnerDrawListBox::AccessibleItemName(int index) const {
  return GetText(index);
}

std::string OwnerDrawListBox::GetText(int index) const {
  std::string text;
  // The result is dropped: a bad index and an empty item both give an empty string here. The
  // two-argument form tells them apart.
  GetText(index, text);
  return text;
}

int OwnerDrawListBox::GetTextLen(int index) const {
  std::string text;
  return GetText(index, text);
}

// ---- selection -------------------------------------------------------------------------

int OwnerDrawListBox::GetCurSel() const {
  if (!view_) return LB_ERR;
  // The selection is kept in Qt's selection model alone. In single-selection mode the list has at
  // most one entry, so the first is the answer.
  const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? LB_ERR : selected.front().row();
}

int OwnerDrawListBox::SetCurSel(int index) {
  if (!view_) return LB_ERR;
  // The selection model signals while the calls below run, so the flag goes up before either
  // branch and comes down before each return.
  settingSelection_ = true;
  // An index of -1 also comes this way: it clears the selection and returns LB_ERR, as the
  // platform's message does.
  if (index < 0 || index >= GetCount()) {
    view_->selectionModel()->clearSelection();
    settingSelection_ = false;
    return LB_ERR;
  }
  // scrollTo needs the row's position, which a batched layout may not have reached yet.
  LayOutEveryRow();
  const QModelIndex item = model_->index(index);
  view_->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
  view_->scrollTo(item);
  settingSelection_ = false;
  return index;
}

int OwnerDrawListBox::GetTopIndex() const {
  if (!view_ || GetCount() == 0) return 0;
  // The point just inside the viewport's corner falls on the first visible row. If no row is laid
  // out there, the answer is 0.
  const QModelIndex top = view_->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

int OwnerDrawListBox::SetTopIndex(int index) {
  if (!view_ || index < 0 || index >= GetCount()) return LB_ERR;
  LayOutEveryRow();
  view_->scrollTo(model_->index(index), QAbstractItemView::PositionAtTop);
  return 0;
}

bool OwnerDrawListBox::SetTabStops(const std::vector<int>& stops) {
  // The stops are kept in dialog units and turned into pixels at each paint, so they follow a
  // change of font. Heights do not depend on them, so a repaint is enough.
  tabStops_ = stops;
  if (view_) view_->viewport()->update();
  return true;
}

// ---- painting --------------------------------------------------------------------------

void OwnerDrawListBox::PaintItem(QPainter* painter, const QRect& rect, int index, UINT state) {
  DeviceContext dc(painter);
  const RECT item{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
  // The background, font and colours are set before either way of painting, so a DrawItem override
  // starts from the window's defaults.
  dc.FillRect(item, GetSysColorBrush(COLOR_WINDOW));
  if (GetFont()) dc.SelectObject(GetFont());
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkColor(GetSysColor(COLOR_WINDOW));
  if (!IsOwnerDrawn()) {
    PaintPlainItem(dc, item, index, state);
    return;
  }
  DRAWITEMSTRUCT draw;
  draw.CtlType = ODT_LISTBOX;
  draw.CtlID = static_cast<UINT>(GetDlgCtrlID());
  draw.itemID = static_cast<UINT>(index);
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = state;
  draw.hwndItem = Handle();
  // The context lives on this stack frame, so a DrawItem handler must not keep the pointer after
  // it returns.
  draw.hDC = &dc;
  draw.rcItem = item;
  DrawItem(draw);
}

// A plain list draws its text, tabs expanded to the tab stops, highlighted when selected.
void OwnerDrawListBox::PaintPlainItem(DeviceContext& dc, const RECT& rect, int index, UINT state) {
  if (state & ODS_SELECTED) {
    dc.FillRect(rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc.SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
  }
  dc.SetBkMode(TRANSPARENT);
  // Dialog units depend on the font: the control's own when it is created, else the system font.
  const DialogBaseUnits units = BaseUnitsOf(GetFont() && GetFont()->IsCreated()
                                                ? *GetFont()
                                                : *static_cast<Font*>(GetStockObject(SYSTEM_FONT)));
  // Gives the first stop strictly beyond x, counted from the start of the text. With units.x at 8,
  // stops of 40 and 100 lie at 80 and 200 pixels, so text ending at 80 goes on to 200. The stops
  // are tried in the order given, so they should ascend.
  auto stopAfter = [&](int x) {
    if (tabStops_.size() > 1) {
      for (int stop : tabStops_) {
        const int pixels = MulDiv(stop, units.x, 4);
        if (pixels > x) return pixels;
      }
    }
    // Reached with no stop, with one, or past the last of several. With units.x at 8, the default
    // 32 units make 64 pixels, so x = 210 moves to 256. The lower bound of 1 keeps the division
    // below from being by zero.
    const int every = std::max(1, MulDiv(tabStops_.size() == 1 ? tabStops_[0] : 32, units.x, 4));
    return (x / every + 1) * every;
  };
  const std::string text = GetText(index);
  int x = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = text.find('\t', start);
    const std::string piece =
        text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    // The 2 pixels are a left margin. They are not part of x, so the tab stops are counted from
    // the margin.
    dc.TextOut(rect.left + 2 + x, rect.top, piece);
    if (tab == std::string::npos) break;
    x = stopAfter(x + dc.GetTextExtent(piece).cx);
    start = tab + 1;
  }
}

void OwnerDrawListBox::MeasureItem(MEASUREITEMSTRUCT& measure) {
  if (Window* parent = GetParent()) {
    // The structure's address travels in lParam, so the parent has to fill it in before
    // SendMessage returns. Without a parent the preset height stands.
    parent->SendMessage(WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  }
}

void OwnerDrawListBox::DrawItem(DRAWITEMSTRUCT& draw) {
  // Without a parent the row shows just the background that PaintItem has filled.
  if (Window* parent = GetParent()) {
    parent->SendMessage(WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  }
}

// ---- messages --------------------------------------------------------------------------

LRESULT OwnerDrawListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Going through a signed type of pointer width lets an index of -1 sent in wParam arrive as -1,
  // which InsertString reads as "at the end" and SetCurSel as "none".
  const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  const char* text = reinterpret_cast<const char*>(lParam);
  switch (message) {
    case LB_ADDSTRING:
      return AddString(text ? text : "");
    case LB_INSERTSTRING:
      return InsertString(index, text ? text : "");
    case LB_DELETESTRING:
      return DeleteString(index);
    case LB_RESETCONTENT:
      ResetContent();
      return 0;
    case LB_GETCOUNT:
      return GetCount();
    case LB_GETTEXT: {
      std::string item;
      if (GetText(index, item) == LB_ERR || !lParam) return LB_ERR;
      // No size comes with the message: the caller's buffer must hold the text and its terminating
      // null, which is LB_GETTEXTLEN plus 1 bytes.
      std::copy(item.begin(), item.end(), reinterpret_cast<char*>(lParam));
      reinterpret_cast<char*>(lParam)[item.size()] = '\0';
      return int(item.size());
    }
    case LB_GETTEXTLEN:
      return GetTextLen(index);
    case LB_GETCURSEL:
      return GetCurSel();
    case LB_SETCURSEL:
      return SetCurSel(index);
    case LB_GETTOPINDEX:
      return GetTopIndex();
    case LB_SETTOPINDEX:
      return SetTopIndex(index);
    case LB_SETTABSTOPS: {
      const int* stops = reinterpret_cast<const int*>(lParam);
      // wParam is the number of stops in the array; a null array brings back the default spacing.
      return SetTabStops(stops ? std::vector<int>(stops, stops + wParam) : std::vector<int>{});
    }
    case LB_GETITEMHEIGHT:
      return GetItemHeight(index);
    case LB_SETITEMHEIGHT:
      return SetItemHeight(index, static_cast<int>(lParam));
    case LB_GETITEMRECT:
      return GetItemRect(index, reinterpret_cast<RECT*>(lParam)) ? 1 : LB_ERR;
    case LB_SETHORIZONTALEXTENT:
      // Accepted without effect, since the horizontal scroll bar is always off.
      return 0;
    case WM_SETFONT: {
      // The base class goes first, so that GetFont gives the new font when the height is measured.
      const LRESULT result = Control::DefWindowProc(message, wParam, lParam);
      // Owner-drawn rows keep their heights. In a plain list the call for row 0 changes all rows;
      // an empty one is measured when its first item arrives.
      if (!IsOwnerDrawn() && GetCount() > 0) SetItemHeight(0, MeasuredHeight(0));
      if (view_ && LOWORD(static_cast<std::uintptr_t>(lParam))) view_->viewport()->update();
      return result;
    }
    case WM_GETDLGCODE:
      // Claims the arrow keys and characters, which a dialog would otherwise use to move between
      // its controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return Control::DefWindowProc(message, wParam, lParam);
  }
}

std::string OwnerDrawListBox::ControlText() const {
  // A list box has no text of its own: reading it gives an empty string, and SetControlText below
  // ignores what it is given.
  return {};
}

void OwnerDrawListBox::SetControlText(const std::string&) {}

}  // namespace mox::platform
