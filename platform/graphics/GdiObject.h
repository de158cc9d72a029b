// The common base of the drawing objects (pens, brushes, fonts, bitmaps) that a device
// context selects. Objects are owned by whoever creates them and free their platform
// resources with themselves; stock objects (GetStockObject) live for the whole program and
// are never deleted. A device context refers to the objects selected into it by pointer, so
// objects are neither copied nor moved.
#pragma once

namespace mox::platform {

enum class GdiObjectType { Pen, Brush, Font, Bitmap };

class GdiObject {
 public:
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  virtual ~GdiObject() = default;

  GdiObjectType Type() const { return type_; }
  // True once the object holds a created pen, brush, font or bitmap; an empty object
  // cannot be selected.
  virtual bool IsCreated() const = 0;
  bool IsStock() const { return stock_; }

 protected:
  explicit GdiObject(GdiObjectType type) : type_(type) {}
  void MarkStock() { stock_ = true; }

 private:
  GdiObjectType type_;
  bool stock_ = false;
};

// The stock object with the given id (WHITE_BRUSH ... DEFAULT_GUI_FONT), or null for an
// unknown id. Stock objects need the Qt application to exist (fonts).
GdiObject* GetStockObject(int id);

}  // namespace mox::platform
