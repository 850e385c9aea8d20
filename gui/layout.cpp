#include "gui/layout.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace gui {

namespace {

// A JSON value of a layout. Numbers keep the text they were written with, so that a fault
// quotes them as they stand and their range is judged on their exact value. The nodes of a
// layout live in one vector and name each other by index: however deep the nesting, freeing
// them recurses nowhere.
struct Node {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text{};  // a number as written, a string's value, "true" or "false"
  // Objects: (name, value) in the order written; arrays: ("", element).
  std::vector<std::pair<std::string, std::size_t>> members{};
};

// Where in a layout a fault lies, worded only when there is one: the form (its words made once per
// layout), then the component by its Name, or before that is read the control by its place.
struct Place {
  const std::string& form;  // "form <Name> (<class>)", or "form class <class>"
  const std::string* component = nullptr;
  std::optional<std::size_t> control{};

  std::string Text() const {
    if (component != nullptr) return form + ", component " + Shown(*component);
    if (control) return form + ", control " + std::to_string(*control);
    return form;
  }
};

constexpr std::size_t kPending = std::numeric_limits<std::size_t>::max();

// Builds the nodes from the parser's events. A number is kept as written: where the parser
// was given a stand-in for it (`written`, by offset), as the layout wrote it. A string whose
// escapes make a lone UTF-16 surrogate stops the parse, with the escape's offset.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
 public:
  using SizeType = rapidjson::SizeType;

  TreeBuilder(std::string_view text, const rapidjson::MemoryStream& input,
              const std::map<std::size_t, std::string>& written)
      : text_(text), input_(input), written_(written) {}

  bool Null() { return Add(Node::Kind::Null, {}); }
  bool Bool(bool b) { return Add(Node::Kind::Boolean, b ? "true" : "false"); }
  bool RawNumber(const char* s, SizeType n, bool) {
    const auto stood = written_.find(input_.Tell() - n);
    return Add(Node::Kind::Number, stood != written_.end() ? stood->second : std::string(s, n));
  }
  bool String(const char* s, SizeType n, bool) {
    return Valid({s, n}) && Add(Node::Kind::String, {s, n});
  }
  bool StartObject() { return Open(Node::Kind::Object); }
  bool Key(const char* s, SizeType n, bool) {
    if (!Valid({s, n})) return false;
    nodes[open_.back()].members.emplace_back(std::string(s, n), kPending);
    return Moved();
  }
  bool EndObject(SizeType) { return Close(); }
  bool StartArray() { return Open(Node::Kind::Array); }
  bool EndArray(SizeType) { return Close(); }

  std::vector<Node> nodes;
  // Where the escape of a lone surrogate begins, when one stopped the parse.
  std::optional<std::size_t> loneSurrogate;

 private:
  // Whether a string holds no lone surrogate. The parser refuses a high one without its low
  // one, but lets a lone low one through as the bytes ED B0..BF xx.
  bool Valid(std::string_view s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
      if (static_cast<unsigned char>(s[i]) == 0xED &&
          static_cast<unsigned char>(s[i + 1]) >= 0xA0) {
        loneSurrogate = LoneLowSurrogate();
        return false;
      }
    }
    return true;
  }
  // The offset of the first lone low surrogate's escape in the string read last: it opens
  // with the first quote after the event before it.
  std::size_t LoneLowSurrogate() const {
    const std::string_view text = text_;
    std::size_t i = text.find('"', lastEnd_);
    // The parser has checked every escape up to the end of the string.
    for (++i; i + 5 < text.size(); ++i) {
      if (text[i] != '\\') continue;
      if (text[i + 1] == 'u') {
        unsigned unit = 0;
        std::from_chars(text.data() + i + 2, text.data() + i + 6, unit, 16);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return i;
        if (unit >= 0xD800 && unit <= 0xDBFF) i += 6;  // a pair: its low half is no fault
        i += 4;
      }
      ++i;
    }
    return lastEnd_;
  }
  bool Add(Node::Kind kind, std::string text) {
    const std::size_t index = nodes.size();
    nodes.push_back({kind, std::move(text)});
    if (!open_.empty()) {
      Node& parent = nodes[open_.back()];
      if (parent.kind == Node::Kind::Object) {
        parent.members.back().second = index;
      } else {
        parent.members.emplace_back(std::string(), index);
      }
    }
    return Moved();
  }
  bool Open(Node::Kind kind) {
    Add(kind, {});
    open_.push_back(nodes.size() - 1);
    return true;
  }
  bool Close() {
    open_.pop_back();
    return Moved();
  }
  bool Moved() {
    lastEnd_ = input_.Tell();
    return true;
  }

  std::string_view text_;
  const rapidjson::MemoryStream& input_;
  const std::map<std::size_t, std::string>& written_;
  std::vector<std::size_t> open_;
  std::size_t lastEnd_ = 0;  // where the last event's text ended
};

// A JSON number as written, exactly: its sign, its significant digits (no leading or
// trailing zeros; none for zero) and the power of ten they are scaled by.
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;

  // `text` is a number the parser has checked against JSON's grammar.
  static Decimal Of(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    d.negative = text[0] == '-';
    if (d.negative) ++i;
    bool afterPoint = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
      if (text[i] == '.') {
        afterPoint = true;
        continue;
      }
      if (d.digits.empty() && text[i] == '0') {
        if (afterPoint) --d.exponent;
        continue;
      }
      d.digits += text[i];
      if (afterPoint) --d.exponent;
    }
    if (i < text.size()) {
      std::string_view power = text.substr(i + 1);
      const bool down = power[0] == '-';
      if (power[0] == '-' || power[0] == '+') power.remove_prefix(1);
      // Any power beyond a few billion makes the number far out of range or a fraction.
      constexpr std::int64_t kFar = std::int64_t{1} << 40;
      std::int64_t n = kFar;
      const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), n);
      if (error != std::errc() || n > kFar) n = kFar;
      d.exponent += down ? -n : n;
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
      d.digits.pop_back();
      ++d.exponent;
    }
    if (d.digits.empty()) d.exponent = 0;
    return d;
  }
};

const char* TypeName(const Node& v) {
  switch (v.kind) {
    case Node::Kind::Null:
      return "null";
    case Node::Kind::Boolean:
      return "boolean";
    case Node::Kind::Number:
      return "number";
    case Node::Kind::String:
      return "string";
    case Node::Kind::Array:
      return "array";
    case Node::Kind::Object:
      return "object";
  }
  return "value";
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
  switch (v.kind) {
    case Node::Kind::Null:
      out += "null";
      return;
    case Node::Kind::Boolean:
    case Node::Kind::Number:
      out += v.text;
      return;
    case Node::Kind::String:
      AppendJsonString(v.text, out);
      return;
    case Node::Kind::Array:
    case Node::Kind::Object:
      break;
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
// "form <Name> (<class>)[, component <Name>]: <fault>".
class Reader {
 public:
  Reader(const std::vector<Node>& nodes, const Node& object, Place where)
      : nodes_(nodes), object_(object), where_(where) {}

  [[noreturn]] void Fail(const std::string& fault) const {
    throw LayoutError(where_.Text() + ": " + fault);
  }

  // Refuses a property given more than once, which one object cannot mean.
  void RefuseRepeats() const {
    std::set<std::string_view> seen;
    for (const auto& member : object_.members) {
      if (!seen.insert(member.first).second) Repeated(member.first);
    }
  }

  const Node& Get(const char* property) const {
    const Node* found = nullptr;
    for (const auto& [name, value] : object_.members) {
      if (std::string_view(name) != property) continue;
      if (found != nullptr) Repeated(name);
      found = &nodes_[value];
    }
    if (found == nullptr) Fail(std::string("missing property \"") + property + "\"");
    return *found;
  }

  bool Has(const char* property) const {
    for (const auto& member : object_.members) {
      if (std::string_view(member.first) == property) return true;
    }
    return false;
  }

  // A whole number in [least, kMaxCoordinate]: a number without a fractional part, however
  // it is written, judged on its exact value.
  int Int(const char* property, std::int64_t least = -kMaxCoordinate) const {
    const Node& v = Get(property);
    if (v.kind != Node::Kind::Number) Fail(WrongKind(property, "a whole number", v));
    const Decimal d = Decimal::Of(v.text);
    // |value| = whole + a fraction, which is there when digits lie right of the point.
    const std::int64_t digitsBeforePoint = std::int64_t(d.digits.size()) + d.exponent;
    const bool fraction = d.exponent < 0;
    bool inRange = digitsBeforePoint <= 7;  // kMaxCoordinate has 7 digits
    std::int64_t whole = 0;
    if (inRange) {
      for (std::int64_t i = 0; i < digitsBeforePoint; ++i) {
        whole = whole * 10 + (i < std::int64_t(d.digits.size()) ? d.digits[i] - '0' : 0);
      }
      const std::int64_t most = d.negative ? -least : kMaxCoordinate;
      inRange = whole < most || (whole == most && !fraction);
    }
    if (!inRange) {
      Fail(std::string("property \"") + property + "\" is out of range: " + Shown(v.text));
    }
    if (fraction) Fail(WrongKind(property, "a whole number", v));
    return static_cast<int>(d.negative ? -whole : whole);
  }

  std::string String(const char* property) const {
    const Node& v = Get(property);
    if (v.kind != Node::Kind::String) Fail(WrongKind(property, "a string", v));
    return v.text;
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

  // A value as a fault quotes it: its JSON text, cut short.
  std::string WrongKind(const char* property, const char* kind, const Node& v) const {
    std::string text;
    Preview(nodes_, v, text, 64);
    const std::string fault =
        std::string("property \"") + property + "\" must be " + kind + ", got " + TypeName(v);
    // null names itself
    return v.kind == Node::Kind::Null ? fault : fault + " " + Shown(text);
  }

  const std::vector<Node>& nodes_;
  const Node& object_;
  Place where_;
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

// The length of the JSON number that starts at `offset` in `text`:
// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
std::size_t NumberLength(std::string_view text, std::size_t offset) {
  std::size_t i = offset;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else {
    digits();
  }
  if (const std::size_t point = i; i < text.size() && text[i] == '.' && (++i, !digits())) {
    i = point;
  }
  if (const std::size_t e = i; i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) i = e;
  }
  return i - offset;
}

ControlLayout ReadControl(const std::vector<Node>& nodes, const Node& object,
                          const std::string& formWhere, std::size_t index) {
  if (object.kind != Node::Kind::Object) {
    throw LayoutError(formWhere + ": control " + std::to_string(index) +
                      " must be an object, got " + TypeName(object));
  }
  ControlLayout c;
  c.name = Reader(nodes, object, {formWhere, nullptr, index}).String("Name");
  const Reader r(nodes, object, {formWhere, &c.name});
  r.RefuseRepeats();
  c.kind = r.Named("Kind", kKinds);
  c.bounds = r.Bounds();
  c.tabOrder = r.Int("TabOrder");
  if (r.Has("AccessibleName")) c.accessibleName = r.String("AccessibleName");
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
  const auto unparsed = [&](const std::string& fault, std::size_t offset) {
    return LayoutError(classWhere + ": stored layout does not parse: " + fault + " (at byte " +
                       std::to_string(offset) + ")");
  };
  // The parser would take a NUL for the end of the text.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw unparsed("a NUL character", nul);
  }
  // Iterative, so that deep nesting costs no stack; strings must be valid UTF-8; numbers
  // are kept as written.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag |
                              rapidjson::kParseValidateEncodingFlag |
                              rapidjson::kParseNumbersAsStringsFlag;
  // The parser refuses a number beyond what a double holds, which the reader judges on its
  // text where it stands like any other. Each one is parsed again as a stand-in of the same
  // length, "0.000…", and kept as written.
  std::string parsed;
  std::map<std::size_t, std::string> written;
  std::vector<Node> nodes;
  for (;;) {
    const std::string_view input = written.empty() ? text : std::string_view(parsed);
    rapidjson::Reader parser;
    rapidjson::MemoryStream stream(input.data(), input.size());
    TreeBuilder tree(text, stream, written);
    if (!parser.Parse<kFlags>(stream, tree).IsError()) {
      nodes = std::move(tree.nodes);
      break;
    }
    const std::size_t offset = parser.GetErrorOffset();
    const std::size_t length = NumberLength(input, offset);
    const std::size_t after = offset + length;
    if (parser.GetParseErrorCode() == rapidjson::kParseErrorNumberTooBig && length >= 3 &&
        (after == input.size() ||
         std::string_view("0123456789.eE+-").find(input[after]) == std::string_view::npos)) {
      if (written.empty()) parsed = text;
      written.emplace(offset, text.substr(offset, length));
      parsed.replace(offset, length, "0." + std::string(length - 2, '0'));
      continue;
    }
    if (tree.loneSurrogate ||
        parser.GetParseErrorCode() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid) {
      const std::size_t at = tree.loneSurrogate.value_or(offset);
      throw unparsed("lone surrogate " + Shown(text.substr(at, 6)), at);
    }
    throw unparsed(rapidjson::GetParseError_En(parser.GetParseErrorCode()), offset);
  }
  const Node& root = nodes.front();
  if (root.kind != Node::Kind::Object) {
    throw LayoutError(classWhere + ": stored layout must be an object, got " + TypeName(root));
  }

  FormLayout form;
  form.name = Reader(nodes, root, {classWhere}).String("Name");
  const std::string where = FormWhere(form.name, formClass);
  const Reader r(nodes, root, {where});
  r.RefuseRepeats();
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

  const Node& controls = r.Get("Controls");
  if (controls.kind != Node::Kind::Array) {
    r.Fail(std::string("\"Controls\" must be an array, got ") + TypeName(controls));
  }
  std::set<std::string> names;
  for (std::size_t i = 0; i < controls.members.size(); ++i) {
    ControlLayout c = ReadControl(nodes, nodes[controls.members[i].second], where, i);
    if (!names.insert(c.name).second) r.Fail("component " + Shown(c.name) + " appears twice");
    form.controls.push_back(std::move(c));
  }
  return form;
}

}  // namespace gui
