/*
 * Parses the compiled-in JSON table anew on each call and copies the row keyed by the decimal
 * `ppi` into a map sorted by name.
 */
#include "tests/support/form1_bounds.h"

#include <rapidjson/document.h>

#include <stdexcept>

#include "tests/support/form1_bounds_json.h"

namespace tests {

std::map<std::string, gui::TRect> Form1Bounds(int ppi) {
  rapidjson::Document table;
  table.Parse(kForm1Bounds.data(), kForm1Bounds.size());
  const std::string key = std::to_string(ppi);
  // The order matters: HasMember may be asked only of an object, and operator[] below needs a key
  // that is there.
  if (table.HasParseError() || !table.IsObject() || !table.HasMember(key.c_str())) {
    throw std::out_of_range("form1_bounds.json has no bounds at " + key + " ppi");
  }
  std::map<std::string, gui::TRect> bounds;
  const auto row = table[key.c_str()].GetObject();
  // By index: comparing RapidJSON's member iterators is ambiguous to C++20's clang.
  for (rapidjson::SizeType i = 0; i < row.MemberCount(); ++i) {
    const auto& [name, r] = row.MemberBegin()[i];
    bounds[name.GetString()] = {r[0].GetInt(), r[1].GetInt(), r[2].GetInt(), r[3].GetInt()};
  }
  return bounds;
}

}  // namespace tests
