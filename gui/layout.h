#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gui/types.h"

namespace gui {

// A stored layout was refused: the message names the form, the component and the fault.
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ControlLayout {
  std::string name;
  ControlKind kind = ControlKind::Button;
  TRect bounds;
  std::string text{};  // a button's Caption or an edit box's Text
  int tabOrder = 0;
  std::string onClick{};         // handler name; empty when none is bound
  std::string accessibleName{};  // what assistive tools call it; empty: its caption
};

struct FormLayout {
  std::string name;
  std::string className;
  std::string caption;
  TRect bounds;
  int clientWidth = 0;
  int clientHeight = 0;
  TColor color = clWhite;
  WindowState windowState = WindowState::Normal;
  std::vector<ControlLayout> controls;
};

// Text as a message quotes it: control characters as \xNN, cut after `limit` with "…".
std::string Shown(std::string_view text, std::size_t limit = 40);

// "form <name> (<class>)", how every message about a form's layout begins.
std::string FormWhere(std::string_view name, std::string_view formClass);

// Refuses a layout: throws LayoutError "<where>: <fault>".
[[noreturn]] void Refuse(std::string_view where, std::string_view fault);

// Parses a stored layout (JSON) of the form class `formClass`. Throws LayoutError.
FormLayout ParseLayout(std::string_view text, std::string_view formClass);

}  // namespace gui
