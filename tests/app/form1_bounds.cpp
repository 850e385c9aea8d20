/*
 * Looks up the rectangles expected at one pixel density in a JSON table built into the tests,
 * keyed first by density and then by component name.
 */
#include "tests/app/form1_bounds.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace tests {

extern const std::string_view kForm1Bounds;  // form1_bounds.json, compiled in

std::map<std::string, gui::TRect> Form1Bounds(int ppi) {
  const auto table = nlohmann::json::parse(kForm1Bounds);
  const auto at = table.find(std::to_string(ppi));
  if (at == table.end()) throw std::out_of_range("no bounds at " + std::to_string(ppi) + " ppi");
  std::map<std::string, gui::TRect> bounds;
  for (const auto& [name, r] : at->items()) {
    // An array of fewer than four numbers throws here.
    bounds[name] = {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
  }
  return bounds;
}

}  // namespace tests
