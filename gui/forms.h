#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/types.h"
#include "gui/widgetset.h"

namespace gui {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A click or other plain event: a method of an object that takes the sender, bound to the
// object it runs on.
class TNotifyEvent {
 public:
  TNotifyEvent() = default;
  template <class C>
  TNotifyEvent(C* object, void (C::*method)(TObject* Sender))
      : object_(object), method_(static_cast<Method>(method)) {}

  explicit operator bool() const { return object_ != nullptr && method_ != nullptr; }
  void operator()(TObject* Sender) const { (object_->*method_)(Sender); }

 private:
  using Method = void (TObject::*)(TObject*);
  TObject* object_ = nullptr;
  Method method_ = nullptr;
};

class TComponent : public TObject {
 public:
  std::string Name;
};

// A control of a form. Its layout is the stored one, scaled; its bounds may be changed
// later, its tab order and accessible name are fixed once the form is built.
class TControl : public TComponent {
 public:
  const TRect& BoundsRect() const { return bounds_; }
  // Moves and sizes the control on screen (client pixels).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  int TabOrder() const { return tabOrder_; }
  // What assistive tools call it; empty: its caption.
  const std::string& AccessibleName() const { return accessibleName_; }
  ControlHandle WidgetHandle() const { return handle_; }

 protected:
  friend class TApplication;
  WidgetSet* widgets_ = nullptr;
  ControlHandle handle_{};
  TRect bounds_;
  int tabOrder_ = 0;
  std::string accessibleName_;
};

class TButton : public TControl {
 public:
  const std::string& Caption() const { return caption_; }
  // Shows `caption` on the button.
  void SetCaption(std::string_view caption);
  TNotifyEvent OnClick;

  // What a press does: runs OnClick with the button as the sender.
  void Click();

 private:
  friend class TApplication;
  std::string caption_;
};

// Single-line edit box. The user may type into it; the program only sets its text.
class TEdit : public TControl {
 public:
  void SetText(std::string_view text);
};

class TFont {
 public:
  int Size = kDefaultFontPoints;  // points
  TColor Color = clBlack;
};

class TBrush {
 public:
  TColor Color = clWhite;
};

class TForm;

// The drawing surface of a form's client area. Painting is immediate: what is painted is
// not remembered and stays only until the window next repaints.
class TCanvas {
 public:
  explicit TCanvas(TForm& owner) : owner_(owner) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont Font;
  TBrush Brush;

  // Paints `text` opaquely with its top-left corner at (X, Y), in Font's size and colour on
  // Brush's colour. Coordinates beyond kMaxCoordinate are drawn at that limit.
  void TextOut(int X, int Y, std::string_view text);
  // Drops the selected drawing objects; the next paint selects font, brush and pen anew.
  void Refresh();

 private:
  TForm& owner_;
};

class Published;

// A top-level window. Derived classes are built from their stored layout by
// TApplication::CreateForm, which binds the layout's components and events by name.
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
  // The background colour, fixed once the form is built; read-only (a const value, so that
  // `Color() = ...` does not compile).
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

// What a form class declares for binding by name: its component fields and its handlers.
class Published {
 public:
  explicit Published(TForm& form) : form_(form) {}

  template <class C>
  void Component(std::string name, C*& field) {
    components_.push_back({std::move(name), &field, [](TControl* c, void* field) {
                             auto* typed = dynamic_cast<C*>(c);
                             if (typed != nullptr) *static_cast<C**>(field) = typed;
                             return typed != nullptr;
                           }});
  }

  // A handler of the form's class F, e.g. Method("Button1Click", &TForm1::Button1Click).
  template <class F>
  void Method(std::string name, void (F::*method)(TObject* Sender)) {
    methods_.push_back({std::move(name), TNotifyEvent(&dynamic_cast<F&>(form_), method)});
  }

 private:
  friend class TApplication;
  struct ComponentField {
    std::string name;
    void* field;                             // a C*, for Assign
    bool (*assign)(TControl*, void* field);  // false when the control is not a C
    bool Assign(TControl* c) const { return assign(c, field); }
  };
  struct MethodEntry {
    std::string name;
    TNotifyEvent handler;
  };
  TForm& form_;
  std::vector<ComponentField> components_;
  std::vector<MethodEntry> methods_;
};

}  // namespace gui
