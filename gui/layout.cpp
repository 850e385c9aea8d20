#include "gui/layout.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace gui {

namespace {

// A JSON value of a layout. The nodes live in one vector and name each other by index, so
// that freeing them recurses nowhere however deep the nesting.
struct Node {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text{};  // a number as written, a string's value, "true" or "false"
  // Objects: (name, value) in the order written; arrays: ("", element).
  std::vector<std::pair<std::string, std::size_t>> members{};
};

// Builds the nodes from the parser's events.
struct TreeBuilder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
  using Size = rapidjson::SizeType;

  bool Null() { return Add(Node::Kind::Null, {}); }
  bool Bool(bool b) { return Add(Node::Kind::Boolean, b ? "true" : "false"); }
  bool RawNumber(const char* s, Size n, bool) { return Add(Node::Kind::Number, {s, n}); }
  bool String(const char* s, Size n, bool) { return Add(Node::Kind::String, {s, n}); }
  bool StartObject() { return Open(Node::Kind::Object); }
  bool Key(const char* s, Size n, bool) {
    nodes[open.back()].members.emplace_back(std::string(s, n), 0);
    return true;
  }
  bool EndObject(Size) { return Close(); }
  bool StartArray() { return Open(Node::Kind::Array); }
  bool EndArray(Size) { return Close(); }

  // The property of the innermost object the parser is in, or none at the top.
  const std::string* Property() const {
    for (auto at = open.rbegin(); at != open.rend(); ++at) {
      const Node& v = nodes[*at];
      if (v.kind == Node::Kind::Object && !v.members.empty()) return &v.members.back().first;
    }
    return nullptr;
  }

  std::vector<Node> nodes;
  std::vector<std::size_t> open;

 private:
  bool Add(Node::Kind kind, std::string text) {
    if (!open.empty()) {
      Node& parent = nodes[open.back()];
      if (parent.kind == Node::Kind::Array) parent.members.emplace_back();
      parent.members.back().second = nodes.size();
    }
    nodes.push_back({kind, std::move(text)});
    return true;
  }
  bool Open(Node::Kind kind) {
    Add(kind, {});
    open.push_back(nodes.size() - 1);
    return true;
  }
  bool Close() {
    open.pop_back();
    return true;
  }
};

// A JSON number as written, judged exactly: its sign, whether it has a fraction, and its
// whole part where that has at most seven digits.
struct Exact {
  bool negative = false;
  bool fraction = false;
  std::optional<std::int64_t> whole;

  static Exact Of(std::string_view text) {
    Exact x;
    x.negative = text[0] == '-';
    const std::size_t e = std::min(text.find_first_of("eE"), text.size());
    // The power of ten; any beyond a few billion makes the number far out of range or a
    // fraction.
    std::int64_t scale = 0;
    if (e < text.size()) {
      const std::string_view power = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
      if (std::from_chars(power.data(), power.data() + power.size(), scale).ec != std::errc()) {
        scale = power[0] == '-' ? -(std::int64_t{1} << 40) : std::int64_t{1} << 40;
      }
    }
    std::string digits;  // significant: the number is digits × 10^scale
    bool afterPoint = false;
    for (const char c : text.substr(0, e)) {
      afterPoint = afterPoint || c == '.';
      if (c < '0' || c > '9') continue;
      scale -= afterPoint;
      if (!digits.empty() || c != '0') digits += c;
    }
    for (; !digits.empty() && digits.back() == '0'; ++scale) digits.pop_back();
    if (digits.empty()) scale = 0;  // zero, whatever the power
    x.fraction = !digits.empty() && scale < 0;
    const std::int64_t wholeDigits = std::int64_t(digits.size()) + scale;
    if (wholeDigits > 7) return x;
    x.whole = 0;
    for (std::int64_t i = 0; i < wholeDigits; ++i) {
      *x.whole = *x.whole * 10 + (i < std::int64_t(digits.size()) ? digits[i] - '0' : 0);
    }
    return x;
  }
};

unsigned Utf16Unit(std::string_view text, std::size_t at) {
  unsigned unit = 0;
  if (at + 6 > text.size() || text.substr(at, 2) != "\\u") return 0;
  std::from_chars(text.data() + at + 2, text.data() + at + 6, unit, 16);
  return unit;
}

struct TextFault {
  std::string what;
  std::size_t at;
};

// The first NUL or lone surrogate escape: the parser takes a NUL for the end of the text and
// lets a lone low surrogate pass.
std::optional<TextFault> Scan(std::string_view text) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') return TextFault{"a NUL character", i};
    if (text[i] == '"') inString = !inString;
    if (!inString || text[i] != '\\') continue;
    const unsigned unit = Utf16Unit(text, i);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const unsigned next = high ? Utf16Unit(text, i + 6) : 0;
    if ((high && (next < 0xDC00 || next > 0xDFFF)) || (unit >= 0xDC00 && unit <= 0xDFFF)) {
      return TextFault{"lone surrogate " + Shown(text.substr(i, 6)), i};
    }
    i += high ? 11 : unit != 0 ? 5 : 1;  // past the escape, or the pair
  }
  return std::nullopt;
}

const char* TypeName(const Node& v) {
  static constexpr const char* kNames[] = {"null",   "boolean", "number",
                                           "string", "array",   "object"};
  return kNames[static_cast<int>(v.kind)];
}

void AppendJsonString(const std::string& s, std::string& out) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
  out.append(buffer.GetString(), buffer.GetSize());
}

// The value as JSON text, as far as `room` characters go: a container shows only as many
// of its elements as fit, so no value, however large or deep, costs more than that.
void Preview(const std::vector<Node>& nodes, const Node& v, std::string& out, std::size_t room) {
  if (out.size() > room) return;
  if (v.kind == Node::Kind::String) return AppendJsonString(v.text, out);
  if (v.kind != Node::Kind::Array && v.kind != Node::Kind::Object) {
    out += v.kind == Node::Kind::Null ? "null" : v.text;
    return;
  }
  const bool array = v.kind == Node::Kind::Array;
  out += array ? '[' : '{';
  for (std::size_t i = 0; i < v.members.size() && out.size() <= room; ++i) {
    if (i > 0) out += ',';
    if (!array) {
      AppendJsonString(v.members[i].first, out);
      out += ':';
    }
    Preview(nodes, nodes[v.members[i].second], out, room);
  }
  out += array ? ']' : '}';
}

// Reads the properties of one object of a layout and words every fault the same way:
// "<where>: <fault>", where is the form, then the component or the control's place.
class Reader {
 public:
  Reader(const std::vector<Node>& nodes, const Node& object, std::string where)
      : nodes_(nodes), object_(object), where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& fault) const {
    throw LayoutError(where_ + ": " + fault);
  }

  // Refuses a property given more than once, which one object cannot mean.
  void RefuseRepeats() const {
    std::set<std::string_view> seen;
    for (const auto& member : object_.members) {
      if (!seen.insert(member.first).second) Repeated(member.first);
    }
  }

  const Node* Find(const char* property) const {
    const Node* found = nullptr;
    for (const auto& [name, value] : object_.members) {
      if (std::string_view(name) != property) continue;
      if (found != nullptr) Repeated(name);
      found = &nodes_[value];
    }
    return found;
  }

  const Node& Get(const char* property) const {
    const Node* found = Find(property);
    if (found == nullptr) Fail(std::string("missing property \"") + property + "\"");
    return *found;
  }

  // A whole number in [least, kMaxCoordinate], however it is written, judged on its exact
  // value.
  int Int(const char* property, int least = -kMaxCoordinate) const {
    const Node& v = Get(property);
    if (v.kind != Node::Kind::Number) Fail(WrongKind(property, "a whole number", v));
    const Exact x = Exact::Of(v.text);
    const std::int64_t most = x.negative ? -std::int64_t{least} : kMaxCoordinate;
    if (!x.whole || *x.whole > most || (*x.whole == most && x.fraction)) {
      Fail(std::string("property \"") + property + "\" is out of range: " + Shown(v.text));
    }
    if (x.fraction) Fail(WrongKind(property, "a whole number", v));
    return static_cast<int>(x.negative ? -*x.whole : *x.whole);
  }

  std::string String(const char* property) const {
    const Node& v = Get(property);
    if (v.kind != Node::Kind::String) Fail(WrongKind(property, "a string", v));
    return v.text;
  }
  std::string String(const char* property, std::string absent) const {
    return Find(property) != nullptr ? String(property) : absent;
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
  [[noreturn]] void Repeated(std::string_view property) const {
    Fail("property \"" + Shown(property) + "\" is given twice");
  }

  // A value as a fault quotes it: its JSON text, cut short; null names itself.
  std::string WrongKind(const char* property, const char* kind, const Node& v) const {
    std::string text;
    Preview(nodes_, v, text, 64);
    const std::string fault =
        std::string("property \"") + property + "\" must be " + kind + ", got " + TypeName(v);
    return v.kind == Node::Kind::Null ? fault : fault + " " + Shown(text);
  }

  const std::vector<Node>& nodes_;
  const Node& object_;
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

ControlLayout ReadControl(const std::vector<Node>& nodes, const Node& object,
                          const std::string& formWhere, std::size_t index) {
  const std::string place = formWhere + ", control " + std::to_string(index);
  if (object.kind != Node::Kind::Object) {
    throw LayoutError(formWhere + ": control " + std::to_string(index) +
                      " must be an object, got " + TypeName(object));
  }
  ControlLayout c;
  c.name = Reader(nodes, object, place).String("Name");
  const Reader r(nodes, object, formWhere + ", component " + Shown(c.name));
  r.RefuseRepeats();
  c.kind = r.Named("Kind", kKinds);
  c.bounds = r.Bounds();
  c.tabOrder = r.Int("TabOrder");
  c.accessibleName = r.String("AccessibleName", "");
  if (c.kind == ControlKind::Button) {
    c.text = r.String("Caption");
    c.onClick = r.String("OnClick", "");
  } else {
    c.text = r.String("Text", "");
    if (r.Find("OnClick") != nullptr) r.Fail("an edit box has no OnClick event");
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
  const auto at = [](std::size_t offset) { return " (at byte " + std::to_string(offset) + ")"; };
  const std::string unparsed = classWhere + ": stored layout does not parse: ";
  if (const auto fault = Scan(text)) throw LayoutError(unparsed + fault->what + at(fault->at));
  // Iterative, so that deep nesting costs no stack; strings must be valid UTF-8; numbers are
  // kept as written.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag |
                              rapidjson::kParseValidateEncodingFlag |
                              rapidjson::kParseNumbersAsStringsFlag;
  rapidjson::MemoryStream stream(text.data(), text.size());
  TreeBuilder tree;
  rapidjson::Reader parser;
  if (parser.Parse<kFlags>(stream, tree).IsError()) {
    const std::size_t offset = parser.GetErrorOffset();
    if (parser.GetParseErrorCode() == rapidjson::kParseErrorNumberTooBig) {
      const std::string_view number =
          text.substr(offset, text.find_first_not_of("0123456789+-.eE", offset) - offset);
      const std::string* property = tree.Property();
      throw LayoutError(
          classWhere + ": " +
          (property ? "property \"" + Shown(*property) + "\"" : std::string("number")) +
          " is out of range: " + Shown(number) + at(offset));
    }
    throw LayoutError(unparsed + rapidjson::GetParseError_En(parser.GetParseErrorCode()) +
                      at(offset));
  }
  const Node& root = tree.nodes.front();
  if (root.kind != Node::Kind::Object) {
    throw LayoutError(classWhere + ": stored layout must be an object, got " + TypeName(root));
  }

  FormLayout form;
  form.name = Reader(tree.nodes, root, classWhere).String("Name");
  const std::string where = FormWhere(form.name, formClass);
  const Reader r(tree.nodes, root, where);
  r.RefuseRepeats();
  form.className = r.String("Class");
  if (form.className != formClass) r.Fail("stored layout is for class " + Shown(form.className));
  form.caption = r.String("Caption");
  form.bounds = r.Bounds();
  form.clientWidth = r.Int("ClientWidth", 0);
  form.clientHeight = r.Int("ClientHeight", 0);
  form.color = r.Named("Color", kColors);
  form.windowState = r.Named("WindowState", kWindowStates);

  const Node& controls = r.Get("Controls");
  if (controls.kind != Node::Kind::Array) {
    r.Fail(std::string("\"Controls\" must be an array, got ") + TypeName(controls));
  }
  std::set<std::string> names;
  for (std::size_t i = 0; i < controls.members.size(); ++i) {
    ControlLayout c = ReadControl(tree.nodes, tree.nodes[controls.members[i].second], where, i);
    if (!names.insert(c.name).second) r.Fail("component " + Shown(c.name) + " appears twice");
    form.controls.push_back(std::move(c));
  }
  return form;
}

}  // namespace gui
