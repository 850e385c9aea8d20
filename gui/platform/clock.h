#pragma once

#include <cstdint>

namespace gui {

// The platform's tick count: milliseconds since the system started, truncated to 32 bits; in
// a browser, since the page was opened (the page's clock, all a page can read). Each widget
// set's library defines it; gui_recording_clock, a clock that tests set.
std::uint32_t TickCount();

}  // namespace gui
