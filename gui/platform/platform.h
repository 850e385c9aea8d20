#pragma once

#include <memory>

#include "gui/widgetset.h"

namespace gui {

// The widget set this executable is linked with; null, after saying why on stderr, when the
// platform cannot start (no display, for one).
std::unique_ptr<WidgetSet> CreatePlatformWidgetSet();

}  // namespace gui
