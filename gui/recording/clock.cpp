// In a file of its own, so that a program linking a real widget set before this library (the
// benchmarks) takes that set's clock and not this one.
#include "gui/platform/clock.h"

#include "gui/recording/recording_widgetset.h"

namespace gui {

std::uint32_t TickCount() {
  return RecordingWidgetSet::tick;
}

}  // namespace gui
