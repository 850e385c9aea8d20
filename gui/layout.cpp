#include "gui/layout.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace gui {

namespace {

using Value = rapidjson::Value;

std::string Text(const Value& v) {
  return {v.GetString(), v.GetStringLength()};
}

const char* TypeName(const Value& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType:
      return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
      return "boolean";
    case rapidjson::kObjectType:
      return "object";
    case rapidjson::kArrayType:
      return "array";
    case rapidjson::kStringType:
      return "string";
    case rapidjson::kNumberType:
      return "number";
  }
  return "value";
}

// The value as JSON text, as far as `room` characters go: a container shows only as many
// of its elements as fit, so no value, however large or deep, costs more than that.
void Preview(const Value& v, std::string& out, std::size_t room) {
  if (out.size() > room) return;
  if (v.IsArray() || v.IsObject()) {
    out += v.IsArray() ? '[' : '{';
    bool first = true;
    const auto element = [&](const Value* name, const Value& item) {
      if (out.size() > room) return;
      if (!first) out += ',';
      first = false;
      if (name != nullptr) {
        Preview(*name, out, room);
        out += ':';
      }
      Preview(item, out, room);
    };
    if (v.IsArray()) {
      for (const Value& item : v.GetArray()) element(nullptr, item);
    } else {
      for (const auto& member : v.GetObject()) element(&member.name, member.value);
    }
    out += v.IsArray() ? ']' : '}';
    return;
  }
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  v.Accept(writer);
  out.append(buffer.GetString(), buffer.GetSize());
}

// A value as a message quotes it: its JSON text, cut short.
std::string Quoted(const Value& v) {
  std::string out;
  Preview(v, out, 64);
  return Shown(out);
}

// Reads the properties of one object of a layout and words every fault the same way:
// "form <Name> (<class>)[, component <Name>]: <fault>".
class Reader {
 public:
  Reader(const Value& object, std::string where) : object_(object), where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& fault) const {
    throw LayoutError(where_ + ": " + fault);
  }

  const Value& Get(const char* property) const {
    const auto it = object_.FindMember(property);
    if (it == object_.MemberEnd()) Fail(std::string("missing property \"") + property + "\"");
    return it->value;
  }

  bool Has(const char* property) const { return object_.HasMember(property); }

  // A whole number in [least, kMaxCoordinate].
  int Int(const char* property, std::int64_t least = -kMaxCoordinate) const {
    const Value& v = Get(property);
    if (!v.IsInt64() && !v.IsUint64()) Fail(WrongKind(property, "a whole number", v));
    // Above the signed 64-bit range the number is only unsigned.
    const bool inRange = v.IsInt64() ? v.GetInt64() >= least && v.GetInt64() <= kMaxCoordinate
                                     : v.GetUint64() <= std::uint64_t{kMaxCoordinate};
    if (!inRange) {
      Fail(std::string("property \"") + property + "\" is out of range: " + Quoted(v));
    }
    return static_cast<int>(v.GetInt64());
  }

  std::string String(const char* property) const {
    const Value& v = Get(property);
    if (!v.IsString()) Fail(WrongKind(property, "a string", v));
    return Text(v);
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
  static std::string WrongKind(const char* property, const char* kind, const Value& v) {
    return std::string("property \"") + property + "\" must be " + kind + ", got " + TypeName(v) +
           " " + Quoted(v);
  }

  const Value& object_;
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

// Builds the document from the parser's events and keeps track of where the parser is, so
// that a fault it finds before the layout is read (a number too large for a double) can be
// named like the reader's: the form, the component and the property.
class TrackingHandler {
 public:
  explicit TrackingHandler(rapidjson::Document& document) : document_(document) {}

  bool Null() { return Scalar() && document_.Null(); }
  bool Bool(bool b) { return Scalar() && document_.Bool(b); }
  bool Int(int i) { return Scalar() && document_.Int(i); }
  bool Uint(unsigned u) { return Scalar() && document_.Uint(u); }
  bool Int64(std::int64_t i) { return Scalar() && document_.Int64(i); }
  bool Uint64(std::uint64_t u) { return Scalar() && document_.Uint64(u); }
  bool Double(double d) { return Scalar() && document_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
    return Scalar() && document_.RawNumber(s, n, copy);
  }
  bool String(const char* s, rapidjson::SizeType n, bool copy) {
    if (!frames_.empty() && !frames_.back().array && frames_.back().key == "Name") {
      frames_.back().name.emplace(s, n);
    }
    return Scalar() && document_.String(s, n, copy);
  }
  bool StartObject() {
    Scalar();
    frames_.emplace_back();
    return document_.StartObject();
  }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    frames_.back().key.assign(s, n);
    return document_.Key(s, n, copy);
  }
  bool EndObject(rapidjson::SizeType members) {
    frames_.pop_back();
    return document_.EndObject(members);
  }
  bool StartArray() {
    Scalar();
    frames_.emplace_back().array = true;
    return document_.StartArray();
  }
  bool EndArray(rapidjson::SizeType elements) {
    frames_.pop_back();
    return document_.EndArray(elements);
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

  // A value begins: in an array, the next element.
  bool Scalar() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }

  rapidjson::Document& document_;
  std::vector<Frame> frames_;
};

// The number that starts at `offset` in `text`.
std::string NumberAt(std::string_view text, std::size_t offset) {
  std::size_t end = offset;
  while (end < text.size() &&
         std::string_view("+-0123456789.eE").find(text[end]) != std::string_view::npos) {
    ++end;
  }
  return std::string(text.substr(offset, end - offset));
}

ControlLayout ReadControl(const Value& object, const std::string& formWhere, std::size_t index) {
  if (!object.IsObject()) {
    throw LayoutError(formWhere + ": control " + std::to_string(index) +
                      " must be an object, got " + TypeName(object));
  }
  const Reader anonymous(object, formWhere + ", control " + std::to_string(index));
  ControlLayout c;
  c.name = anonymous.String("Name");
  const Reader r(object, formWhere + ", component " + Shown(c.name));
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
  // Iterative, so that deep nesting costs no stack; strings must be valid UTF-8.
  constexpr unsigned kFlags =
      rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
  rapidjson::Document root;
  rapidjson::Reader parser;
  std::optional<TrackingHandler> handler;
  auto parse = [&](rapidjson::Document& document) {
    rapidjson::MemoryStream input(text.data(), text.size());
    handler.emplace(document);
    return !parser.Parse<kFlags>(input, *handler).IsError();
  };
  root.Populate(parse);
  if (parser.HasParseError()) {
    const std::size_t offset = parser.GetErrorOffset();
    if (parser.GetParseErrorCode() == rapidjson::kParseErrorNumberTooBig) {
      // Said like every other value out of range.
      throw LayoutError(handler->Where(formClass) + ": property \"" + Shown(handler->Property()) +
                        "\" is out of range: " + Shown(NumberAt(text, offset)));
    }
    throw LayoutError(classWhere + ": stored layout does not parse: " +
                      rapidjson::GetParseError_En(parser.GetParseErrorCode()) + " (at byte " +
                      std::to_string(offset) + ")");
  }
  if (!root.IsObject()) {
    throw LayoutError(classWhere + ": stored layout must be an object, got " + TypeName(root));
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

  const Value& controls = r.Get("Controls");
  if (!controls.IsArray()) {
    r.Fail(std::string("\"Controls\" must be an array, got ") + TypeName(controls));
  }
  std::set<std::string> names;
  for (rapidjson::SizeType i = 0; i < controls.Size(); ++i) {
    ControlLayout c = ReadControl(controls[i], where, i);
    if (!names.insert(c.name).second) r.Fail("component " + Shown(c.name) + " appears twice");
    form.controls.push_back(std::move(c));
  }
  return form;
}

}  // namespace gui
