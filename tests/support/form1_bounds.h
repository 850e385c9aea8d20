#pragma once

// The one table of where the main window and its controls are at 96, 112 and 144 pixels per
// inch (form1_bounds.json, compiled in), for every test that checks the layout.

#include <map>
#include <string>

#include "gui/types.h"

namespace tests {

// "Form1" (Left, Top, client Width, Height) and each control by name, at `ppi`.
std::map<std::string, gui::TRect> Form1Bounds(int ppi);

}  // namespace tests
