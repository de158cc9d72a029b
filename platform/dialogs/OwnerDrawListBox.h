// The list box control, plain or owner-drawn, and virtual: it is a model-based Qt list view
// whose items are painted on demand, so only the lines in view are ever measured for
// painting, fetched and drawn, and a list of a million lines scrolls like one of ten.
// Items are the list's own strings (LB_ADDSTRING sorted under LBS_SORT, LB_INSERTSTRING, ...)
// or come from an item source that the owner keeps (count and text at an index), so a
// report serves its lines without copying them.
// Owner-drawn lists (LBS_OWNERDRAWFIXED / LBS_OWNERDRAWVARIABLE) call MeasureItem for an
// item's height and DrawItem to paint it, with a device context over the item, its
// rectangle, the action (ODA_DRAWENTIRE: every paint repaints the whole item, on a
// background already filled with the window colour) and the state (ODS_SELECTED,
// ODS_FOCUS). The defaults send WM_MEASUREITEM / WM_DRAWITEM to the parent, as the platform
// does; a derived list overrides them. Selection is single; with LBS_NOTIFY the parent gets
// LBN_SELCHANGE for a selection the user makes and LBN_DBLCLK for a double click.
// Assistive technology (a screen reader) reads each item by its accessible name, its text
// unless a derived list says more (AccessibleItemName).
// Callers: the drive window and report window lists, dialogs (template list boxes).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/Control.h"
#include "platform/dialogs/ControlMessages.h"

class QListView;
class QPainter;
class QRect;

namespace mox::platform {

// Items kept by the list's owner. After a change the owner tells the list
// (ItemsInserted, ItemsChanged) so that it lays out and repaints.
class ListItemSource {
 public:
  virtual ~ListItemSource() = default;
  virtual int ItemCount() const = 0;
  virtual std::string ItemText(int index) const = 0;
};

class OwnerDrawListBox : public Control {
 public:
  OwnerDrawListBox();
  ~OwnerDrawListBox() override;

  // ---- the list's own strings ----
  // Appends, or inserts in sorted place under LBS_SORT (case-insensitive, after equal
  // texts). Returns the new item's index, LB_ERR while an item source is set.
  int AddString(const std::string& text);
  // Inserts at index (-1: at the end), never sorting. Returns the index or LB_ERR.
  int InsertString(int index, const std::string& text);
  // Returns the number of items left, or LB_ERR.
  int DeleteString(int index);
  void ResetContent();

  // ---- an owner's item source (null: back to the own strings, which are kept) ----
  void SetItemSource(ListItemSource* source);
  ListItemSource* ItemSource() const { return source_; }
  // The source grew by count items from first on (or changed as a whole).
  void ItemsInserted(int first, int count);
  void ItemsChanged();

  // ---- reading ----
  int GetCount() const;
  // The text of an item; LB_ERR (and an empty text) for an index out of range.
  int GetText(int index, std::string& text) const;
  std::string GetText(int index) const;
  int GetTextLen(int index) const;

  // ---- selection and scrolling ----
  int GetCurSel() const;  // LB_ERR when none
  // Selects index (-1: none) and scrolls it into view; LB_ERR for -1 or a bad index.
  int SetCurSel(int index);
  int GetTopIndex() const;
  int SetTopIndex(int index);

  // ---- layout ----
  // Tab stops in dialog units (none: every 32; one: every that many).
  bool SetTabStops(const std::vector<int>& stops);
  int GetItemHeight(int index) const;
  int SetItemHeight(int index, int height);
  // The item's rectangle in client coordinates (inside the border, as DrawItem gets it);
  // false for a bad index.
  bool GetItemRect(int index, RECT* rect) const;

  bool IsOwnerDrawn() const;
  QListView* View() const { return view_; }

  // What assistive technology reads for an item: its text, unless a derived list says more
  // (what its drawing shows beyond the text).
  virtual std::string AccessibleItemName(int index) const;

  // ---- owner drawing ----
  virtual void MeasureItem(MEASUREITEMSTRUCT& measure);
  virtual void DrawItem(DRAWITEMSTRUCT& draw);

 protected:
  QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::string ControlText() const override;
  void SetControlText(const std::string& text) override;
  UINT ColourMessage() const override { return WM_CTLCOLORLISTBOX; }

 private:
  class Model;
  class Delegate;
  friend class Delegate;

  void PaintItem(QPainter* painter, const QRect& rect, int index, UINT state);
  void PaintPlainItem(DeviceContext& dc, const RECT& rect, int index, UINT state);
  int MeasuredHeight(int index);
  void NoteHeight(int index, int height, bool inserted);
  void UserSelectionChanged();
  // A list laid out in batches finishes its layout at once (for a request that needs the
  // place of a row that may not be laid out yet).
  void LayOutEveryRow() const;
  // Lays out the rows again after they changed as a whole: a batch at a pass when they are many.
  void LayOutRows();
  static constexpr int kLayoutBatch = 65536;

  QListView* view_ = nullptr;
  std::unique_ptr<Model> model_;
  std::vector<std::string> strings_;
  ListItemSource* source_ = nullptr;
  // Items all share uniformHeight_ until one measures differently; then heights_ holds
  // every own item's height.
  int uniformHeight_ = 0;
  std::vector<int> heights_;
  std::vector<int> tabStops_;
  bool settingSelection_ = false;
};

}  // namespace mox::platform
