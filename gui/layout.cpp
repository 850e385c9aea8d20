#include "gui/layout.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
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

  // A whole number in [least, kMaxCoordinate].
  int Int(const char* property, std::int64_t least = -kMaxCoordinate) const {
    const json& v = Get(property);
    if (!v.is_number_integer()) Fail(WrongKind(property, "a whole number", v));
    // Above the signed 64-bit range the library holds the number unsigned.
    const bool inRange =
        v.is_number_unsigned()
            ? v.get<std::uint64_t>() <= std::uint64_t{kMaxCoordinate}
            : v.get<std::int64_t>() >= least && v.get<std::int64_t>() <= kMaxCoordinate;
    if (!inRange) {
      Fail(std::string("property \"") + property + "\" is out of range: " + Shown(v.dump()));
    }
    return static_cast<int>(v.get<std::int64_t>());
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
    Fail(std::string("property \"") + property + "\" has unknown value \"" + Shown(value) + "\"");
  }

  TRect Bounds() const { return {Int("Left"), Int("Top"), Int("Width", 0), Int("Height", 0)}; }

 private:
  static std::string WrongKind(const char* property, const char* kind, const json& v) {
    return std::string("property \"") + property + "\" must be " + kind + ", got " + v.type_name() +
           " " + Shown(v.dump());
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

// Where the parser is in a layout, so that a fault it finds before the layout is read can be
// named like the reader's: the form, the component and the property.
class ParsePath {
 public:
  void Follow(json::parse_event_t event, const json& parsed) {
    using Event = json::parse_event_t;
    if (event == Event::object_start || event == Event::array_start || event == Event::value) {
      if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }
    switch (event) {
      case Event::object_start:
        frames_.emplace_back();
        break;
      case Event::array_start:
        frames_.emplace_back().array = true;
        break;
      case Event::object_end:
      case Event::array_end:
        frames_.pop_back();
        break;
      case Event::key:
        frames_.back().key = parsed.get<std::string>();
        break;
      case Event::value:
        if (!frames_.empty() && !frames_.back().array && frames_.back().key == "Name" &&
            parsed.is_string()) {
          frames_.back().name = parsed.get<std::string>();
        }
        break;
    }
  }

  std::string Where(std::string_view formClass) const {
    if (frames_.empty() || !frames_[0].name) return "form class " + std::string(formClass);
    std::string where = FormWhere(*frames_[0].name, formClass);
    if (frames_.size() >= 3 && frames_[1].array && frames_[0].key == "Controls") {
      where += frames_[2].name ? ", component " + Shown(*frames_[2].name)
                               : ", control " + std::to_string(frames_[1].index);
    }
    return where;
  }

  std::string Property() const {
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
      if (!it->array) return it->key;
    }
    return {};
  }

 private:
  struct Frame {
    bool array = false;
    std::string key;                  // objects: the key being read
    std::optional<std::string> name;  // objects: their "Name", once read
    long index = -1;                  // arrays: the element being read
  };
  std::vector<Frame> frames_;
};

// The number in the library's overflow message ("... number overflow parsing '1e999'").
std::string OverflowingToken(std::string_view message) {
  const auto open = message.find('\'');
  const auto close = message.rfind('\'');
  if (open == std::string_view::npos || close <= open) return "a number too large";
  return std::string(message.substr(open + 1, close - open - 1));
}

ControlLayout ReadControl(const json& object, const std::string& formWhere, std::size_t index) {
  if (!object.is_object()) {
    throw LayoutError(formWhere + ": control " + std::to_string(index) +
                      " must be an object, got " + object.type_name());
  }
  const Reader anonymous(object, formWhere + ", control " + std::to_string(index));
  ControlLayout c;
  c.name = anonymous.String("Name");
  const Reader r(object, formWhere + ", component " + Shown(c.name));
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

std::string Shown(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t characters = 0;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool starts = (byte & 0xC0) != 0x80;  // not a UTF-8 continuation byte
    if (starts && characters++ == limit) return out + "\u2026";
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string FormWhere(std::string_view name, std::string_view formClass) {
  return "form " + Shown(name) + " (" + std::string(formClass) + ")";
}

FormLayout ParseLayout(std::string_view text, std::string_view formClass) {
  const std::string classWhere = "form class " + std::string(formClass);
  ParsePath path;
  json root;
  try {
    root = json::parse(text, [&path](int, json::parse_event_t event, json& parsed) {
      path.Follow(event, parsed);
      return true;
    });
  } catch (const json::parse_error& e) {
    throw LayoutError(classWhere + ": stored layout does not parse: " + Shown(e.what(), 200));
  } catch (const json::out_of_range& e) {
    // A number too large for a double: said like every other value out of range.
    throw LayoutError(path.Where(formClass) + ": property \"" + Shown(path.Property()) +
                      "\" is out of range: " + Shown(OverflowingToken(e.what())));
  }
  if (!root.is_object()) {
    throw LayoutError(classWhere + ": stored layout must be an object, got " + root.type_name());
  }

  FormLayout form;
  form.name = Reader(root, classWhere).String("Name");
  const std::string where = FormWhere(form.name, formClass);
  const Reader r(root, where);
  form.className = r.String("Class");
  if (form.className != formClass) {
    r.Fail("stored layout is for class " + Shown(form.className));
  }
  form.caption = r.String("Caption");
  form.bounds = r.Bounds();
  form.clientWidth = r.Int("ClientWidth", 0);
  form.clientHeight = r.Int("ClientHeight", 0);
  form.color = r.Named("Color", kColors);
  form.windowState = r.Named("WindowState", kWindowStates);

  const json& controls = r.Get("Controls");
  if (!controls.is_array())
    r.Fail(std::string("\"Controls\" must be an array, got ") + controls.type_name());
  std::set<std::string> names;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    ControlLayout c = ReadControl(controls[i], where, i);
    if (!names.insert(c.name).second) r.Fail("component " + Shown(c.name) + " appears twice");
    form.controls.push_back(std::move(c));
  }
  return form;
}

}  // namespace gui
