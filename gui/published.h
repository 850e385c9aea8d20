#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui/controls.h"
#include "gui/form.h"
#include "gui/object.h"

namespace gui {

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
