// The tick count of programs on the recording set alone; a program with a real set uses its own.
#include "gui/platform/clock.h"

#include "gui/recording/recording_widgetset.h"

namespace gui {

std::uint32_t TickCount() {
  return RecordingWidgetSet::tick;
}

}  // namespace gui
