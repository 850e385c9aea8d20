// The tick count of programs that run on the recording widget set alone (gui_recording_clock):
// one that also links a real widget set takes that set's, and never links this.
#include "gui/platform/clock.h"

#include "gui/recording/recording_widgetset.h"

namespace gui {

std::uint32_t TickCount() {
  return RecordingWidgetSet::tick;
}

}  // namespace gui
