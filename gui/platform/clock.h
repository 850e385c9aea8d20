#pragma once

#include <cstdint>

namespace gui {

// Milliseconds since the system started (in a browser, since the page opened), in 32 bits;
// each widget set's library defines it, gui_recording_clock one that tests set.
std::uint32_t TickCount();

}  // namespace gui
