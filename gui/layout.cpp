/*
 * Turns the JSON text of a stored form into a FormLayout, or throws a LayoutError that says where
 * the fault is. ParseLayout parses a private copy in place: InPlace bounds the input and spots a
 * stray low surrogate, while Tree builds the document and tracks the parser's position. Reader
 * then checks and converts one object's properties, first for the form and then, through
 * ReadControl, for each entry of Controls. Strings in the tree point into the copy at the offsets
 * they have in the original text, so faults can quote values as written; both must outlive the
 * tree.
 */
#include "gui/layout.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <span>
#include <utility>

namespace gui {

namespace {

using rapidjson::SizeType;
using rapidjson::Value;

// The copy parsed in place, noting the first lone low surrogate ("\udc00"): the parser allows it.
struct InPlace : rapidjson::InsituStringStream {
  InPlace(std::string& copy, std::size_t end)
      : rapidjson::InsituStringStream(copy.data()), end_(copy.data() + end) {}
  // Bounded, as the UTF-8 check reads on past a cut character.
  char Peek() const { return src_ == end_ ? '\0' : *src_; }
  char Take() {
    if (src_ == end_) return '\0';
    const char c = *src_++;
    if (escape_ == nullptr) {
      if (c == '\\') escape_ = src_ - 1;
    } else if (src_ - escape_ == 2 && c != 'u') {
      escape_ = nullptr;  // an escape of one character
    } else if (src_ - escape_ == 6) {
      unsigned unit = 0;
      std::from_chars(escape_ + 2, src_, unit, 16);
      if (unit >= 0xDC00 && unit <= 0xDFFF && escape_ != pairEnd_ && !lone) {
        lone = static_cast<std::size_t>(escape_ - head_);
      }
      pairEnd_ = unit >= 0xD800 && unit <= 0xDBFF ? src_ : nullptr;
      escape_ = nullptr;
    }
    return c;
  }
  void Put(char c) {
    if (dst_ != end_) *dst_++ = c;
  }

  std::optional<std::size_t> lone;  // the lone low surrogate's byte
  char* const end_;
  const char* escape_ = nullptr;   // where the escape being read starts
  const char* pairEnd_ = nullptr;  // where a high surrogate's escape ends
};

// The document, which also follows where the parser is, to name a number beyond a double.
class Tree : public rapidjson::Document {
 public:
  using Base = rapidjson::Document;
  Tree(std::string_view text, const char* parsed) : text(text), parsed_(parsed) {}

  // The byte of the text where a string of the document starts.
  std::size_t At(const char* s) const { return static_cast<std::size_t>(s - parsed_); }

  // Add returns true, so the parser sees the base's result. These methods hide non-virtual ones of
  // the base, so they run only when the parser is handed a Tree as such.
  bool Null() { return Add() && Base::Null(); }
  bool Bool(bool b) { return Add() && Base::Bool(b); }
  bool Int(int i) { return Add() && Base::Int(i); }
  bool Uint(unsigned i) { return Add() && Base::Uint(i); }
  bool Int64(std::int64_t i) { return Add() && Base::Int64(i); }
  bool Uint64(std::uint64_t i) { return Add() && Base::Uint64(i); }
  bool Double(double d) { return Add() && Base::Double(d); }
  bool String(const char* s, SizeType n, bool copy) {
    // Noted at once, so that a number failing later in the same object can be reported under this
    // name. An array's level has no key, so strings in it are not taken for names.
    if (open_.back().key == "Name") open_.back().name = {s, n};
    return Add() && Base::String(s, n, copy);
  }
  bool Key(const char* s, SizeType n, bool copy) {
    open_.back().key = {s, n};
    return Base::Key(s, n, copy);
  }
  bool StartObject() { return Open(true) && Base::StartObject(); }
  bool StartArray() { return Open(false) && Base::StartArray(); }
  bool EndObject(SizeType n) { return Close() && Base::EndObject(n); }
  bool EndArray(SizeType n) { return Close() && Base::EndArray(n); }

  // The form, then the control the parser is in, as far as their names were read.
  std::string Where(std::string_view formClass) const {
    // Level 0 is the top, 1 the form, 2 its Controls array and 3 a control.
    if (open_.size() < 2 || open_[1].name.empty()) return "form class " + std::string(formClass);
    const std::string form = FormWhere(open_[1].name, formClass);
    if (open_.size() < 4 || open_[1].key != "Controls" || open_[2].object || !open_[3].object) {
      return form;
    }
    // The count already includes the control being read, so in the second one values is 2 and the
    // message says control 1, the index ReadControl would use.
    return open_[3].name.empty() ? form + ", control " + std::to_string(open_[2].values - 1)
                                 : form + ", component " + Shown(open_[3].name);
  }
  // The property of the innermost object the parser is in; empty outside any.
  std::string_view Property() const {
    // Arrays have no key, so the search passes outward over them: for "Left": [1e999] the property
    // is Left.
    const auto object =
        std::find_if(open_.rbegin(), open_.rend(), [](auto& o) { return o.object; });
    return object != open_.rend() ? object->key : std::string_view();
  }

  const std::string_view text;

 private:
  struct Level {
    bool object = false;
    std::string_view key{};
    std::string_view name{};  // the value of its "Name"
    std::size_t values = 0;
  };

  bool Add() {
    ++open_.back().values;
    return true;
  }
  bool Open(bool object) {
    Add();
    open_.push_back({object});
    return true;
  }
  bool Close() {
    // Closes match opens, so the top level stays. After a parse error the open levels remain,
    // which Where and Property rely on.
    open_.pop_back();
    return true;
  }

  const char* parsed_;
  std::vector<Level> open_{1};  // the top, then each object and array opened
};

const char* TypeName(const Value& v) {
  // Indexed by rapidjson's Type, whose order this must follow; false and true are separate types
  // there.
  static constexpr const char* kNames[] = {"null",  "boolean", "boolean", "object",
                                           "array", "string",  "number"};
  return kNames[v.GetType()];
}

// Whether `d` is whole as `written` too: a lost fraction leaves more digits than its whole part.
bool Whole(double d, std::string_view written) {
  const std::string_view digits = written.substr(0, written.find_first_of("eE"));
  const std::size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) return true;  // zero, however written
  // Counts from the first to the last nonzero digit without the point: 1.50e1 has 2,
  // 100.0000000000000001 has 19.
  const auto significant =
      std::count_if(&digits[first], &digits[digits.find_last_of("123456789")] + 1,
                    [](char c) { return c != '.'; });
  // The cast needs a value within int64 range, which Reader::Int checks beforehand.
  const auto whole = static_cast<std::int64_t>(d);
  // 15 has 2 digits, enough for 1.50e1, but 100 has too few for 19, so a fraction was rounded
  // away. Zero here means that a nonzero number such as 1e-400 underflowed.
  return d == whole && whole != 0 &&
         significant <= std::ssize(std::to_string(whole < 0 ? -whole : whole));
}

// Reads the properties of one object of a layout, refusing each fault at `where`.
class Reader {
 public:
  // Keeps references, so tree and object must outlive the reader; the object must be a JSON
  // object, as its members are walked.
  Reader(const Tree& tree, const Value& object, std::string where)
      : tree_(tree), object_(object), where_(std::move(where)) {}

  [[noreturn]] void Fail(std::string_view fault) const { Refuse(where_, fault); }

  // Refuses a property that a `kind` does not have.
  void Known(std::span<const std::string_view> properties, std::string_view kind) const {
    for (const auto& m : object_.GetObject()) {
      const std::string_view name(m.name.GetString(), m.name.GetStringLength());
      if (std::find(properties.begin(), properties.end(), name) == properties.end()) {
        Fail("a " + std::string(kind) + " has no property \"" + Shown(name) + "\"");
      }
    }
  }

  const Value::Member* Find(std::string_view property) const {
    // The scan goes on after a match, because rapidjson keeps both members when a name is
    // repeated.
    const Value::Member* found = nullptr;
    for (const auto& m : object_.GetObject()) {
      if (std::string_view(m.name.GetString(), m.name.GetStringLength()) != property) continue;
      if (found != nullptr) Fail("property \"" + Shown(property) + "\" is given twice");
      found = &m;
    }
    return found;
  }

  const Value::Member& Get(std::string_view property) const {
    const Value::Member* found = Find(property);
    if (found == nullptr) Fail("missing property \"" + std::string(property) + "\"");
    return *found;
  }

  // A whole number in [least, kMaxCoordinate], however it is written.
  int Int(const char* property, int least = -kMaxCoordinate) const {
    const Value::Member& m = Get(property);
    if (!m.value.IsNumber()) Fail(WrongKind(property, "a whole number", m));
    // A double takes 15, 15.0 and 1.5e1 alike, and lets numbers beyond int be range checked before
    // the conversion.
    const double d = m.value.GetDouble();
    if (!(d >= least && d <= kMaxCoordinate)) {
      Fail(std::string("property \"") + property + "\" is out of range: " + Shown(Written(m)));
    }
    // Needs the uncut text, since a fraction may lie beyond the default 64 bytes.
    if (!Whole(d, Written(m, std::string_view::npos))) {
      Fail(WrongKind(property, "a whole number", m));
    }
    return static_cast<int>(d);
  }

  std::string String(const char* property, std::optional<std::string> absent = {}) const {
    // The default covers only a missing property; one present with another type, null included, is
    // still refused. Without a default the property is required.
    if (absent && Find(property) == nullptr) return *absent;
    const Value::Member& m = Get(property);
    if (!m.value.IsString()) Fail(WrongKind(property, "a string", m));
    return {m.value.GetString(), m.value.GetStringLength()};
  }

  template <class T, std::size_t N>
  T Named(const char* property, const std::array<std::pair<const char*, T>, N>& names) const {
    const std::string value = String(property);
    for (const auto& [name, item] : names) {
      if (value == name) return item;
    }
    Fail(std::string("property \"") + property + "\" has unknown value \"" + Shown(value) + "\"");
  }

  // Braces evaluate left to right, so the first fault in this order is the one reported. Width and
  // height may be zero but not negative.
  TRect Bounds() const { return {Int("Left"), Int("Top"), Int("Width", 0), Int("Height", 0)}; }

 private:
  // A value as written, as far as `most` bytes, found after its name.
  std::string_view Written(const Value::Member& m, std::size_t most = 64) const {
    const std::string_view text = tree_.text;
    // Searches the original text, as parsing has overwritten the copy. It starts just after the
    // name's opening quote and steps to the closing one, skipping escaped characters.
    std::size_t at = tree_.At(m.name.GetString());
    while (text[at] != '"') at += text[at] == '\\' ? 2 : 1;
    const std::size_t from = text.find_first_not_of(" \t\n\r:", at + 1);
    const auto inToken = [](char c) {
      return std::isalnum(std::uint8_t(c)) || c == '.' || c == '+' || c == '-';
    };
    // Brackets outside strings are counted, so an array is taken whole: in [1, 2] depth rises to 1
    // and returns to 0 at the closing bracket, and the next character ends the loop.
    int depth = 0;
    for (at = from; at - from < most && (at == from || depth > 0 || inToken(text[at])); ++at) {
      if (text[at] == '"') {
        while (text[++at] != '"') at += text[at] == '\\';
      }
      depth += (text[at] == '[' || text[at] == '{') - (text[at] == ']' || text[at] == '}');
    }
    return text.substr(from, at - from);
  }

  // A value as a fault quotes it, as written and cut short; null names itself.
  std::string WrongKind(const char* property, const char* kind, const Value::Member& m) const {
    // For example: property "Left" must be a whole number, got string "ten".
    const std::string fault =
        std::string("property \"") + property + "\" must be " + kind + ", got " + TypeName(m.value);
    return m.value.IsNull() ? fault : fault + " " + Shown(Written(m));
  }

  const Tree& tree_;
  const Value& object_;
  std::string where_;
};

constexpr std::array<std::pair<const char*, TColor>, 3> kColors{
    {{"clWhite", clWhite}, {"clBlack", clBlack}, {"clBlue", clBlue}}};
constexpr std::array<std::pair<const char*, WindowState>, 3> kWindowStates{
    {{"wsNormal", WindowState::Normal},
     {"wsMinimized", WindowState::Minimized},
     {"wsMaximized", WindowState::Maximized}}};
// ReadControl treats whatever is not a Button as an edit box, so a new kind needs a branch there
// too.
constexpr std::array<std::pair<const char*, ControlKind>, 2> kKinds{
    {{"TButton", ControlKind::Button}, {"TEdit", ControlKind::Edit}}};

// ParseLayout reads each of these, which makes them required and catches repeats; a name added
// only here would be accepted and ignored.
constexpr std::string_view kFormProperties[] = {
    "Name",   "Class",       "Caption",      "Left",  "Top",         "Width",
    "Height", "ClientWidth", "ClientHeight", "Color", "WindowState", "Controls"};
constexpr std::string_view kButtonProperties[] = {"Name",    "Kind",          "Left",    "Top",
                                                  "Width",   "Height",        "Caption", "TabOrder",
                                                  "OnClick", "AccessibleName"};
constexpr std::string_view kEditProperties[] = {
    "Name", "Kind", "Left", "Top", "Width", "Height", "Text", "TabOrder", "AccessibleName"};

ControlLayout ReadControl(const Tree& tree, const Value& object, const std::string& formWhere,
                          std::size_t index) {
  const std::string place = "control " + std::to_string(index);
  // Checked before a Reader is made, since rapidjson's GetObject requires an object.
  if (!object.IsObject()) {
    Refuse(formWhere, place + " must be an object, got " + TypeName(object));
  }
  ControlLayout c;
  // This first reader knows the control only by index; once the name is read, later faults can use
  // it.
  c.name = Reader(tree, object, formWhere + ", " + place).String("Name");
  const Reader r(tree, object, formWhere + ", component " + Shown(c.name));
  // Read before Known, because the kind decides which property list applies.
  c.kind = r.Named("Kind", kKinds);
  const bool button = c.kind == ControlKind::Button;
  // One arm is converted to a span explicitly, as the two arrays differ in size and the arms need
  // a common type.
  r.Known(button ? std::span<const std::string_view>(kButtonProperties) : kEditProperties,
          button ? "TButton" : "TEdit");
  c.bounds = r.Bounds();
  c.tabOrder = r.Int("TabOrder");
  c.accessibleName = r.String("AccessibleName", "");
  // A button must have a Caption, while an edit box without Text starts empty.
  c.text = button ? r.String("Caption") : r.String("Text", "");
  if (button) c.onClick = r.String("OnClick", "");
  return c;
}

}  // namespace

void Refuse(std::string_view where, std::string_view fault) {
  throw LayoutError(std::string(where) + ": " + std::string(fault));
}

std::string Shown(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t characters = 0;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool starts = (byte & 0xC0) != 0x80;  // not a UTF-8 continuation byte
    // Only a further character causes the cut: with limit 2, "ab" stays whole and "abc" becomes
    // "ab…". Cutting at a starting byte never splits a UTF-8 character.
    if (starts && characters++ == limit) return out + "\u2026";
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      // High half first, so byte 0x1B is shown as \x1B.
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
  // The parser overwrites this copy and the tree's strings point into it, so it must stay
  // unchanged and outlive the tree.
  std::string parsed(text);
  Tree tree(text, parsed.data());
  InPlace stream(parsed, text.size());
  rapidjson::Reader parser;
  // Tree::At depends on in-situ parsing, which leaves strings where they were read. Iterative
  // parsing keeps deep nesting off the call stack.
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                              rapidjson::kParseValidateEncodingFlag;
  // The ignored argument is the same tree seen as a plain Document; events sent through it would
  // bypass Tree's tracking.
  auto parse = [&](rapidjson::Document&) { return !parser.Parse<kFlags>(stream, tree).IsError(); };
  tree.Populate(parse);
  const rapidjson::ParseErrorCode code = parser.GetParseErrorCode();
  // Without an error the stream has stopped at the end of the text or at a NUL inside it.
  std::size_t offset = parser.HasParseError() ? parser.GetErrorOffset() : stream.Tell();
  std::string fault = rapidjson::GetParseError_En(code);
  if (stream.lone || code == rapidjson::kParseErrorStringUnicodeSurrogateInvalid) {
    // The parser read on past a lone low surrogate, so that one precedes any error of its own.
    // Moving the offset back also makes the check below refuse a text that otherwise parsed.
    offset = stream.lone.value_or(offset);
    fault = "lone surrogate " + Shown(text.substr(offset, 6));
  } else if (code == rapidjson::kParseErrorNumberTooBig && !tree.Property().empty()) {
    // The offset is the number's first byte, so 1e999 is quoted whole. If nothing follows it, end
    // is npos and substr stops at the end of the text.
    const std::size_t end = text.find_first_not_of("0123456789+-.eE", offset);
    Refuse(tree.Where(formClass), "property \"" + Shown(tree.Property()) + "\" is out of range: " +
                                      Shown(text.substr(offset, end - offset)) + at(offset));
  } else if (offset < text.size() && text[offset] == '\0') {
    fault = "a NUL character";  // which the parser takes for the end of the text
  }
  // An offset short of the end is a fault even when the parser reports none.
  if (parser.HasParseError() || offset < text.size()) {
    Refuse(classWhere, "stored layout does not parse: " + fault + at(offset));
  }
  if (!tree.IsObject()) {
    Refuse(classWhere, std::string("stored layout must be an object, got ") + TypeName(tree));
  }

  FormLayout form;
  // Read first, while only the class is known, so that later faults can name the form.
  form.name = Reader(tree, tree, classWhere).String("Name");
  const std::string where = FormWhere(form.name, formClass);
  const Reader r(tree, tree, where);
  r.Known(kFormProperties, "form");
  form.className = r.String("Class");
  if (form.className != formClass) r.Fail("stored layout is for class " + Shown(form.className));
  form.caption = r.String("Caption");
  form.bounds = r.Bounds();
  form.clientWidth = r.Int("ClientWidth", 0);
  form.clientHeight = r.Int("ClientHeight", 0);
  form.color = r.Named("Color", kColors);
  form.windowState = r.Named("WindowState", kWindowStates);
  const Value& controls = r.Get("Controls").value;
  if (!controls.IsArray()) {
    r.Fail(std::string("\"Controls\" must be an array, got ") + TypeName(controls));
  }
  // Array order is kept, an empty array gives no controls, and one bad entry refuses the whole
  // layout.
  for (SizeType i = 0; i < controls.Size(); ++i) {
    form.controls.push_back(ReadControl(tree, controls[i], where, i));
  }
  return form;
}

}  // namespace gui
