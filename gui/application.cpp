#include "gui/application.h"

#include <exception>
#include <map>
#include <set>

#include "gui/layout.h"
#include "gui/scaling.h"

namespace gui {

bool RequireDerivedFormResource = false;
TApplication Application;

TApplication::~TApplication() {
  forms_.clear();  // controls belong to the widget set's windows: free forms first
  widgets_.reset();
  if (current_ == this) current_ = nullptr;
}

void TApplication::Initialize(std::unique_ptr<WidgetSet> widgets) {
  widgets_ = std::move(widgets);
  current_ = this;
}

void TApplication::Run() {
  TForm* main = MainForm();
  if (widgets_ == nullptr || main == nullptr || exitCode_ != 0) {
    if (exitCode_ == 0) exitCode_ = 1;
    return;
  }
  main->Show();
  widgets_->Run();
  // The loop has ended: free the windows and the widget set now, while the platform is
  // still whole, rather than among the process's static destructors.
  forms_.clear();
  widgets_.reset();
}

void TApplication::ShowException(std::string_view where) {
  std::string message = std::string(where) + ": ";
  try {
    throw;
  } catch (const std::exception& e) {
    message += e.what();
  } catch (...) {
    message += "unknown failure";
  }
  if (widgets_ != nullptr) widgets_->ReportError(message);
}

bool TApplication::Build(TForm& form) {
  try {
    const std::string_view stored = form.StoredLayout();
    if (stored.empty()) {
      if (RequireDerivedFormResource && form.ClassName() != "TForm") {
        throw LayoutError("form class " + std::string(form.ClassName()) + " has no stored layout");
      }
      FormLayout bare;
      bare.name = "Form" + std::to_string(forms_.size() + 1);
      bare.className = form.ClassName();
      bare.caption = bare.name;
      BuildFromLayout(form, bare);
    } else {
      BuildFromLayout(form, ParseLayout(stored, form.ClassName()));
    }
    return true;
  } catch (...) {
    ShowException("cannot create the main window");
    exitCode_ = 1;
    return false;
  }
}

void TApplication::BuildFromLayout(TForm& form, const FormLayout& stored) {
  const std::string where = FormWhere(stored.name, stored.className);
  Published published;
  form.Publish(published);

  // Resolve every name before anything is created, so a refused layout leaves no window.
  std::map<std::string, const Published::ComponentField*> fields;
  for (const auto& f : published.components_) fields[f.name] = &f;
  std::map<std::string, const TNotifyEvent*> methods;
  for (const auto& m : published.methods_) methods[m.name] = &m.handler;
  std::set<std::string> laidOut;
  for (const ControlLayout& c : stored.controls) {
    const std::string at = where + ", component " + Shown(c.name);
    if (fields.count(c.name) == 0) {
      throw LayoutError(at + ": " + std::string(form.ClassName()) + " declares no such component");
    }
    if (!c.onClick.empty() && methods.count(c.onClick) == 0) {
      throw LayoutError(at + ": OnClick names " + Shown(c.onClick) + ", which " +
                        std::string(form.ClassName()) + " does not have");
    }
    laidOut.insert(c.name);
  }
  for (const auto& [name, field] : fields) {
    if (laidOut.count(name) == 0) {
      throw LayoutError(where + ", component " + name + ": declared by " +
                        std::string(form.ClassName()) + " but missing from the stored layout");
    }
  }

  const double ppi = EffectivePpi(widgets_->ScreenPpi(stored.bounds.left, stored.bounds.top));
  const FormLayout layout = Scaled ? ScaleLayout(stored, ppi) : stored;
  const int fontPixels = FontPixels(kDefaultFontPoints, ppi);

  // The components, bound to the form's fields and handlers; widgets come after.
  std::vector<std::unique_ptr<TControl>> components;
  for (const ControlLayout& c : layout.controls) {
    std::unique_ptr<TControl> control;
    if (c.kind == ControlKind::Button) {
      auto button = std::make_unique<TButton>();
      button->Caption = c.text;
      if (!c.onClick.empty()) button->OnClick = *methods.at(c.onClick);
      control = std::move(button);
    } else {
      control = std::make_unique<TEdit>();
    }
    control->Name = c.name;
    control->BoundsRect = c.bounds;
    control->TabOrder = c.tabOrder;
    if (!fields.at(c.name)->assign(control.get())) {
      throw LayoutError(where + ", component " + Shown(c.name) + ": the field of " +
                        std::string(form.ClassName()) + " is of another kind");
    }
    components.push_back(std::move(control));
  }

  form.Name = layout.name;
  form.Caption = layout.caption;
  form.Color = layout.color;
  form.PixelsPerInch = ppi;
  form.Canvas.Brush.Color = layout.color;
  form.widgets_ = widgets_.get();
  form.handle_ = widgets_->NewWindow(
      {layout.caption,
       {layout.bounds.left, layout.bounds.top, layout.clientWidth, layout.clientHeight},
       layout.color,
       layout.windowState,
       fontPixels});

  for (std::size_t i = 0; i < components.size(); ++i) {
    const ControlLayout& c = layout.controls[i];
    TControl& control = *components[i];
    ControlDesc desc{c.kind, c.bounds, c.text, c.tabOrder, fontPixels, {}};
    if (auto* button = dynamic_cast<TButton*>(&control); button != nullptr && button->OnClick) {
      desc.onClick = [this, button, handler = c.onClick] {
        try {
          button->OnClick(button);
        } catch (...) {
          ShowException(handler);
        }
      };
    }
    control.widgets_ = widgets_.get();
    control.handle_ = widgets_->NewControl(form.handle_, desc);
  }
  form.components_ = std::move(components);
}

std::uint32_t GetTickCount() {
  TApplication* app = TApplication::Current();
  return app != nullptr && app->Widgets() != nullptr ? app->Widgets()->TickCount() : 0;
}

}  // namespace gui
