// The device-context backend that draws with a QPainter: on a widget or image (a painter of
// its own or a borrowed, active one), on a bitmap selected into a memory DC, or on a printer
// (the printer surface begins and ends the painter around the document and gates every
// drawing call by the state of the job). Lines, rectangles and frames are placed pixel by
// pixel so the classic exclusive-end rules hold exactly.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/DcBackend.h"

class QImage;
class QPainter;
class QPaintDevice;

namespace mox::platform {

class QtPainterBackend : public DcBackend {
 public:
  enum class Start { Now, Later };
  // Paints on the device; with Start::Later the painter begins only at Begin() (printers
  // before their document starts), and until then the backend only measures.
  QtPainterBackend(QPaintDevice* device, Start start);
  // Borrows an active painter; its state is saved here and restored by the destructor.
  explicit QtPainterBackend(QPainter* painter);
  // A memory DC: paints on whatever bitmap is selected, nothing before the first.
  static std::unique_ptr<QtPainterBackend> ForMemory();
  // The screen: measures with screen metrics; its drawing goes to a scratch pixel.
  static std::unique_ptr<QtPainterBackend> ForScreen();
  ~QtPainterBackend() override;

  bool Begin();
  void End();
  // Called before every drawing call; false discards the call.
  void SetDrawGate(std::function<bool()> gate) { gate_ = std::move(gate); }

  int DeviceCaps(int index) const override;
  TEXTMETRIC Metrics(const Font& font) const override;
  int TextWidth(const Font& font, const std::string& text) const override;
  void Line(const DrawState& state, POINT from, POINT to) override;
  void Rectangle(const DrawState& state, const RECT& rect) override;
  void RoundRect(const DrawState& state, const RECT& rect, int ellipseWidth,
                 int ellipseHeight) override;
  void FillRect(const RECT& rect, const Brush& brush) override;
  void FrameRect(const RECT& rect, const Brush& brush) override;
  void Text(const DrawState& state, const PlacedText& text) override;
  bool BitBlt(const DrawState& state, const RECT& dest, const DcBackend* source, POINT sourceOrigin,
              DWORD rop) override;
  bool SelectBitmap(Bitmap* bitmap) override;
  const QImage* SourceImage() const override;
  COLORREF Pixel(int x, int y) const override;
  QPainter* Painter() const override;

 private:
  enum class Kind { Device, Borrowed, Memory, Screen };
  QtPainterBackend(Kind kind, QPaintDevice* device);
  bool MayDraw() const;
  // The image the painter paints on, when it is one, and the painter's offset into it.
  QImage* TargetImage(POINT* offset) const;
  void FillPixels(int left, int top, int width, int height, COLORREF color);

  Kind kind_;
  QPaintDevice* device_ = nullptr;
  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_ = nullptr;
  std::shared_ptr<QImage> image_;  // memory DC bitmap or screen scratch pixel
  std::function<bool()> gate_;
};

}  // namespace mox::platform
