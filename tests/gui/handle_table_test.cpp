// The table the widget sets keep their handles in: what it refuses, in which words.
#include "gui/handle_table.h"

#include <gtest/gtest.h>

#include <string>

namespace gui {
namespace {

// The message of the UnknownHandle that `look` throws, or "" when it throws none.
template <class Look>
std::string Refusal(Look look) {
  try {
    look();
  } catch (const UnknownHandle& e) {
    return e.what();
  }
  return "";
}

TEST(HandleTable, RefusesWhatItNeverHandedOutAndWhatWasRemovedNamingTheKind) {
  // One item each, so that the slot past the end lies outside what the table allocated (a
  // read there is what the sanitizer build sees).
  HandleTable<WindowHandle, int> windows;
  const WindowHandle window = windows.Add(7);
  HandleTable<ControlHandle, int> controls;
  const ControlHandle control = controls.Add(8);
  EXPECT_EQ(windows[window], 7);
  EXPECT_EQ(controls[control], 8);

  struct Case {
    const char* what;
    std::string refusal;
    std::string expected;
  };
  const Case cases[] = {
      {"the window handle it hands out next", Refusal([&] { windows[windows.Next()]; }),
       "no window with handle 1"},
      {"the control handle it hands out next", Refusal([&] { controls[controls.Next()]; }),
       "no control with handle 1"},
      {"a window handle far beyond", Refusal([&] { windows[WindowHandle{99}]; }),
       "no window with handle 99"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.refusal, c.expected) << c.what;
  EXPECT_EQ(windows.Find(windows.Next()), nullptr);

  windows.Remove(window);
  controls.Remove(control);
  EXPECT_EQ(Refusal([&] { windows[window]; }), "no window with handle 0");
  EXPECT_EQ(Refusal([&] { controls[control]; }), "no control with handle 0");
  EXPECT_EQ(windows.Find(window), nullptr);
  EXPECT_NE(windows.Add(9), window) << "a handle is never handed out again";
}

}  // namespace
}  // namespace gui
