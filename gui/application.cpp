/*
 * Builds forms from stored layouts, runs the widget set's loop and routes its events back to form
 * code. Build parses a layout, Bind resolves its names into controls and handlers, and
 * CreateWidgets then makes the window and its controls. A press comes back as a control handle,
 * which clickTargets_ maps to a button. Initialize must supply the widget set before a form is
 * created, and Run comes last, since it ends by freeing the forms and the widget set.
 */
#include "gui/application.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>

#include "gui/layout.h"
#include "gui/scaling.h"

namespace gui {

bool RequireDerivedFormResource = false;
TApplication Application;

TApplication::~TApplication() {
  // After Run has freed everything, this finds empty lists and a null widget set, so the second
  // pass does nothing.
  FreeAll();
}

// The forms and their windows, then the widget set, while the platform is still whole.
void TApplication::FreeAll() {
  // The targets hold raw pointers to buttons the forms own, so they go before the forms.
  clickTargets_.clear();
  if (widgets_ != nullptr) {
    // Last built first, so the main window is deleted last.
    for (auto form = forms_.rbegin(); form != forms_.rend(); ++form) {
      widgets_->DeleteWindow((*form)->handle_);
    }
  }
  forms_.clear();
  widgets_.reset();
}

void TApplication::Initialize(std::unique_ptr<WidgetSet> widgets) {
  widgets_ = std::move(widgets);
  widgets_->SetEvents(&events_);
}

void TApplication::Run() {
  TForm* main = MainForm();
  if (widgets_ == nullptr || main == nullptr || exitCode_ != 0) {
    // With no widget set or main form the exit code becomes 1; a code already set is kept.
    if (exitCode_ == 0) exitCode_ = 1;
    return;
  }
  main->Show();
  widgets_->Run();
  // Freed now, not among the process's static destructors.
  FreeAll();
}

void TApplication::CloseRequested(WindowHandle window) {
  TForm* main = MainForm();
  if (main != nullptr && window == main->handle_) {
    widgets_->Quit();
  } else {
    widgets_->HideWindow(window);
  }
}

void TApplication::Clicked(ControlHandle button) {
  const auto target = std::find_if(clickTargets_.begin(), clickTargets_.end(),
                                   [button](const ClickTarget& t) { return t.handle == button; });
  // A handle with no target, such as an edit box's, is ignored.
  if (target == clickTargets_.end()) return;
  try {
    target->button->Click();
  } catch (...) {
    ShowException(target->handler);
  }
}

void TApplication::ShowException(std::string_view where) {
  std::string message = std::string(where) + ": ";
  try {
    // Rethrows the exception in flight to learn its type, so this may be called only while a catch
    // block is handling one.
    throw;
  } catch (const std::exception& e) {
    message += e.what();
  } catch (...) {
    message += "unknown failure";
  }
  if (widgets_ == nullptr) return;
  const TForm* main = MainForm();
  widgets_->ReportError(message, main != nullptr ? std::optional(main->handle_) : std::nullopt);
}

bool TApplication::Build(TForm& form) {
  // CreateForm adds a form to the list only after Build succeeds, so an empty list means this one
  // is the main form.
  const bool main = forms_.empty();
  try {
    const std::string_view stored = form.StoredLayout();
    FormLayout layout;
    if (!stored.empty()) {
      layout = ParseLayout(stored, form.ClassName());
    } else if (RequireDerivedFormResource && form.ClassName() != "TForm") {
      Refuse("form class " + std::string(form.ClassName()), "no stored layout");
    } else {
      // With one form already built, the next without a layout is named Form2.
      layout.name = "Form" + std::to_string(forms_.size() + 1);
      layout.className = form.ClassName();
      layout.caption = layout.name;
    }
    std::vector<BoundControl> bound = Bind(form, layout);
    const double ppi = EffectivePpi(widgets_->ScreenPpi(layout.bounds.left, layout.bounds.top));
    // Set before CreateWidgets, which derives the font height from it even when Scaled is off.
    form.pixelsPerInch_ = ppi;
    CreateWidgets(form, Scaled ? ScaleLayout(layout, ppi) : layout, std::move(bound));
    return true;
  } catch (...) {
    if (main) {
      ShowException("cannot create the main window");
      exitCode_ = 1;
    } else {
      ShowException("cannot create the form " + std::string(form.ClassName()));
    }
    return false;
  }
}

// Resolves every name before anything is created, so that a refused layout leaves no window.
std::vector<TApplication::BoundControl> TApplication::Bind(TForm& form,
                                                           const FormLayout& stored) const {
  const std::string where = FormWhere(stored.name, stored.className);
  const std::string className(form.ClassName());
  Published published(form);
  form.Publish(published);

  // A form class declares a handful of names: looked up by a plain search.
  const auto field = [&published](const std::string& name) -> const Published::ComponentField* {
    for (const auto& f : published.components_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  };
  const auto method = [&published](const std::string& name) -> const TNotifyEvent* {
    for (const auto& m : published.methods_) {
      if (m.name == name) return &m.handler;
    }
    return nullptr;
  };

  std::vector<bool> laidOut(published.components_.size());  // by a control of the layout
  std::vector<BoundControl> bound;
  for (const ControlLayout& c : stored.controls) {
    const std::string at = where + ", component " + Shown(c.name);
    const Published::ComponentField* f = field(c.name);
    if (f == nullptr) Refuse(at, className + " declares no such component");
    // The pointer's distance from the first element is the field's index, which marks it as used.
    if (laidOut[f - published.components_.data()]) {
      Refuse(where, "component " + Shown(c.name) + " appears twice");
    }
    laidOut[f - published.components_.data()] = true;
    std::unique_ptr<TControl> control;
    if (c.kind == ControlKind::Button) {
      auto button = std::make_unique<TButton>();
      button->caption_ = c.text;
      if (!c.onClick.empty()) {
        const TNotifyEvent* handler = method(c.onClick);
        if (handler == nullptr) {
          Refuse(at,
                 "OnClick names " + Shown(c.onClick) + ", which " + className + " does not have");
        }
        button->OnClick = *handler;
      }
      control = std::move(button);
    } else {
      control = std::make_unique<TEdit>();
    }
    control->Name = c.name;
    control->tabOrder_ = c.tabOrder;
    control->accessibleName_ = c.accessibleName;
    // Stores the control's raw pointer in the form's field; ownership passes through `bound` to
    // the form.
    if (!f->Assign(control.get())) Refuse(at, "the field of " + className + " is of another kind");
    bound.push_back({std::move(control), c.onClick});
  }
  // The reverse check: a declared field with no control in the layout would stay unassigned, so
  // the layout is refused.
  for (std::size_t i = 0; i < laidOut.size(); ++i) {
    if (!laidOut[i]) {
      Refuse(where + ", component " + published.components_[i].name,
             "declared by " + className + " but missing from the stored layout");
    }
  }
  return bound;
}

// The controls are created in TabOrder, the order focus moves through them on every widget set.
void TApplication::CreateWidgets(TForm& form, const FormLayout& layout,
                                 std::vector<BoundControl> bound) {
  const int fontPixels = FontPixels(kDefaultFontPoints, form.PixelsPerInch());
  form.Name = layout.name;
  form.caption_ = layout.caption;
  form.color_ = layout.color;
  // Text is painted on the brush colour, so matching it to the window lets the text's background
  // blend in.
  form.Canvas.Brush.Color = layout.color;
  form.widgets_ = widgets_.get();
  form.handle_ = widgets_->NewWindow(
      {layout.caption,
       {layout.bounds.left, layout.bounds.top, layout.clientWidth, layout.clientHeight},
       layout.color,
       layout.windowState,
       fontPixels});

  // By TabOrder, and in stored order where two are equal.
  std::vector<std::size_t> order(layout.controls.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Pairing with the index settles ties: tab orders 1, 0, 1 give the order 1, 0, 2.
  std::sort(order.begin(), order.end(), [&layout](std::size_t a, std::size_t b) {
    return std::pair(layout.controls[a].tabOrder, a) < std::pair(layout.controls[b].tabOrder, b);
  });
  const std::size_t otherTargets = clickTargets_.size();  // this form's buttons come after
  try {
    for (const std::size_t i : order) {
      const ControlLayout& c = layout.controls[i];
      // `bound` follows the stored order, so the same index must serve both lists.
      TControl& control = *bound[i].control;
      control.bounds_ = c.bounds;
      control.widgets_ = widgets_.get();
      control.handle_ = widgets_->NewControl(
          form.handle_, {c.kind, c.bounds, c.text, fontPixels, c.accessibleName});
      if (auto* button = dynamic_cast<TButton*>(&control)) {
        clickTargets_.push_back({control.handle_, button, bound[i].handler});
      }
    }
  } catch (...) {
    // The widget set failed partway: nothing of the form stays, nor a click target to it.
    clickTargets_.resize(otherTargets);
    widgets_->DeleteWindow(form.handle_);
    throw;
  }
  // Moving the owners leaves the controls where they are, so the button pointers in clickTargets_
  // stay valid.
  for (BoundControl& b : bound) form.components_.push_back(std::move(b.control));
}

}  // namespace gui
