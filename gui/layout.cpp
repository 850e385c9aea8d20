#include "gui/layout.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

namespace gui {

namespace {

using nlohmann::json;

// Reads the properties of one object of a layout and words every fault the same way:
// "form <Name> (<class>)[, component <Name>]: <fault>".
class Reader {
 public:
  Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& fault) const {
    throw LayoutError(where_ + ": " + fault);
  }

  const json& Get(const char* property) const {
    auto it = object_.find(property);
    if (it == object_.end()) Fail(std::string("missing property \"") + property + "\"");
    return *it;
  }

  bool Has(const char* property) const { return object_.contains(property); }

  int Int(const char* property) const {
    const json& v = Get(property);
    if (!v.is_number_integer()) Fail(WrongKind(property, "a whole number", v));
    const auto n = v.get<std::int64_t>();
    if (n < -kMaxCoordinate || n > kMaxCoordinate) {
      Fail(std::string("property \"") + property + "\" is out of range: " + v.dump());
    }
    return static_cast<int>(n);
  }

  std::string String(const char* property) const {
    const json& v = Get(property);
    if (!v.is_string()) Fail(WrongKind(property, "a string", v));
    return v.get<std::string>();
  }

  template <class T, std::size_t N>
  T Named(const char* property, const std::array<std::pair<const char*, T>, N>& names) const {
    const std::string value = String(property);
    for (const auto& [name, item] : names) {
      if (value == name) return item;
    }
    Fail(std::string("property \"") + property + "\" has unknown value \"" + value + "\"");
  }

  TRect Bounds() const { return {Int("Left"), Int("Top"), Int("Width"), Int("Height")}; }

 private:
  static std::string WrongKind(const char* property, const char* kind, const json& v) {
    return std::string("property \"") + property + "\" must be " + kind + ", got " + v.type_name() +
           " " + v.dump();
  }

  const json& object_;
  std::string where_;
};

constexpr std::array<std::pair<const char*, TColor>, 3> kColors{{
    {"clWhite", clWhite},
    {"clBlack", clBlack},
    {"clBlue", clBlue},
}};

constexpr std::array<std::pair<const char*, WindowState>, 3> kWindowStates{{
    {"wsNormal", WindowState::Normal},
    {"wsMinimized", WindowState::Minimized},
    {"wsMaximized", WindowState::Maximized},
}};

constexpr std::array<std::pair<const char*, ControlKind>, 2> kKinds{{
    {"TButton", ControlKind::Button},
    {"TEdit", ControlKind::Edit},
}};

ControlLayout ReadControl(const json& object, const std::string& formWhere, std::size_t index) {
  if (!object.is_object()) {
    throw LayoutError(formWhere + ": control " + std::to_string(index) +
                      " must be an object, got " + object.type_name());
  }
  const Reader anonymous(object, formWhere + ", control " + std::to_string(index));
  ControlLayout c;
  c.name = anonymous.String("Name");
  const Reader r(object, formWhere + ", component " + c.name);
  c.kind = r.Named("Kind", kKinds);
  c.bounds = r.Bounds();
  c.tabOrder = r.Int("TabOrder");
  if (c.kind == ControlKind::Button) {
    c.text = r.String("Caption");
    if (r.Has("OnClick")) c.onClick = r.String("OnClick");
  } else {
    if (r.Has("Text")) c.text = r.String("Text");
    if (r.Has("OnClick")) r.Fail("an edit box has no OnClick event");
  }
  return c;
}

}  // namespace

FormLayout ParseLayout(std::string_view text, std::string_view formClass) {
  const std::string classWhere = "form class " + std::string(formClass);
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    throw LayoutError(classWhere + ": stored layout does not parse: " + e.what());
  }
  if (!root.is_object()) {
    throw LayoutError(classWhere + ": stored layout must be an object, got " + root.type_name());
  }

  FormLayout form;
  form.name = Reader(root, classWhere).String("Name");
  const std::string where = "form " + form.name + " (" + std::string(formClass) + ")";
  const Reader r(root, where);
  form.className = r.String("Class");
  if (form.className != formClass) {
    r.Fail("stored layout is for class " + form.className);
  }
  form.caption = r.String("Caption");
  form.bounds = r.Bounds();
  form.clientWidth = r.Int("ClientWidth");
  form.clientHeight = r.Int("ClientHeight");
  form.color = r.Named("Color", kColors);
  form.windowState = r.Named("WindowState", kWindowStates);

  const json& controls = r.Get("Controls");
  if (!controls.is_array())
    r.Fail(std::string("\"Controls\" must be an array, got ") + controls.type_name());
  std::set<std::string> names;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    ControlLayout c = ReadControl(controls[i], where, i);
    if (!names.insert(c.name).second) r.Fail("component " + c.name + " appears twice");
    form.controls.push_back(std::move(c));
  }
  return form;
}

}  // namespace gui
