#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/form.h"
#include "gui/published.h"
#include "gui/widgetset.h"

namespace gui {

struct FormLayout;

// When on, a class derived from TForm is built only from its stored layout.
extern bool RequireDerivedFormResource;

// Owns the widget set and the forms, runs the loop, dispatches clicks and reports failures.
class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // Take layouts as designed at 96 pixels per inch and scale them to the screen's.
  bool Scaled = false;

  // Starts the platform widget set this executable is linked with.
  void Initialize();
  // Starts on the given widget set (a recording one in tests).
  void Initialize(std::unique_ptr<WidgetSet> widgets);

  // Builds a form of class F from its stored layout into `ref`, the first as the main window;
  // a refused layout is reported and leaves `ref` empty (for the main window, ExitCode 1).
  template <class F>
  void CreateForm(F*& ref) {
    if (widgets_ == nullptr || exitCode_ != 0) return;
    auto form = std::make_unique<F>();
    if (!Build(*form)) return;
    ref = form.get();
    forms_.push_back(std::move(form));
  }

  // Shows the main window and runs the loop until it is closed; then frees everything.
  void Run();
  int ExitCode() const { return exitCode_; }

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  WidgetSet* Widgets() const { return widgets_.get(); }

  // Reports the exception being handled; `where` says what was running.
  void ShowException(std::string_view where);

 private:
  // A control of the layout with its component, bound to the form's field and handler.
  struct BoundControl {
    std::unique_ptr<TControl> control;
    std::string handler;  // name of its OnClick handler; empty when none
  };
  // A button press goes to the button's handler, with its name for failures.
  struct ClickTarget {
    ControlHandle handle;
    TButton* button;
    std::string handler;
  };

  // What the widget set reports: a member, not a base, so that no one else can report.
  struct Events : WidgetEvents {
    explicit Events(TApplication& app) : app_(app) {}
    void Clicked(ControlHandle button) override { app_.Clicked(button); }
    void CloseRequested(WindowHandle window) override { app_.CloseRequested(window); }
    TApplication& app_;
  };

  void Clicked(ControlHandle button);
  // Closing the main window ends the program; any other is hidden.
  void CloseRequested(WindowHandle window);
  bool Build(TForm& form);
  void FreeAll();
  std::vector<BoundControl> Bind(TForm& form, const FormLayout& stored) const;
  void CreateWidgets(TForm& form, const FormLayout& layout, std::vector<BoundControl> bound);

  Events events_{*this};
  std::unique_ptr<WidgetSet> widgets_;
  std::vector<std::unique_ptr<TForm>> forms_;
  std::vector<ClickTarget> clickTargets_;  // a handful: searched in order
  int exitCode_ = 0;
};

extern TApplication Application;

}  // namespace gui
