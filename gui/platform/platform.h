#pragma once

#include <memory>

#include "gui/widgetset.h"

namespace gui {

// Creates the widget set this executable is linked with (each platform's library defines
// it). Returns null after saying why on stderr when the platform cannot start (no display,
// for example).
std::unique_ptr<WidgetSet> CreatePlatformWidgetSet();

}  // namespace gui
