#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/canvas.h"
#include "gui/controls.h"
#include "gui/object.h"
#include "gui/types.h"
#include "gui/widgetset.h"

namespace gui {

class Published;

// A top-level window; TApplication::CreateForm builds derived ones from their stored layout.
class TForm : public TComponent {
 public:
  TForm() : Canvas(*this) {}

  virtual std::string_view ClassName() const { return "TForm"; }
  // The class's stored layout (JSON); empty when it has none.
  virtual std::string_view StoredLayout() const { return {}; }
  // Declares the component fields and handlers the stored layout may name.
  virtual void Publish(Published&) {}

  const std::string& Caption() const { return caption_; }
  // Shows `caption` as the window's title.
  void SetCaption(std::string_view caption);
  // Read-only: a const value, so that `Color() = ...` does not compile.
  const TColor Color() const { return color_; }
  // Of the screen the window opened on, as it was then.
  double PixelsPerInch() const { return pixelsPerInch_; }
  TCanvas Canvas;

  // Invalidates the whole window and repaints it before returning.
  void Refresh();
  // The tick count of the platform the form is shown on (0 before it is built).
  std::uint32_t TickCount() const;
  void Show();
  TComponent* FindComponent(std::string_view name) const;
  WindowHandle WidgetHandle() const { return handle_; }

 private:
  friend class TApplication;
  friend class TCanvas;
  WidgetSet* widgets_ = nullptr;
  WindowHandle handle_{};
  std::string caption_;
  TColor color_ = clWhite;
  double pixelsPerInch_ = kDesignPpi;
  std::vector<std::unique_ptr<TControl>> components_;
};

}  // namespace gui
