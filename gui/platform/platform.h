#pragma once

#include <memory>

#include "gui/widgetset.h"

namespace gui {

// The widget set this executable is linked with; null, having said why, if it cannot start.
std::unique_ptr<WidgetSet> CreatePlatformWidgetSet();

}  // namespace gui
