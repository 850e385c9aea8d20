/*
 * Stands in for a display by keeping windows and controls in two maps and appending what it is
 * asked to do to `calls`. A handle to act on is looked up with Find before anything is changed or
 * recorded, so an unknown one throws and leaves the maps and the record as they were; ReportError
 * takes its owner unchecked. Creating windows and controls shows in the maps alone, while Click,
 * Type and Close play the user and record nothing themselves.
 */
#include "gui/recording/recording_widgetset.h"

#include <string>

namespace gui {

WindowDesc& RecordingWidgetSet::Find(WindowHandle window) {
  const auto it = windows.find(window);
  if (it == windows.end()) {
    throw UnknownHandle("no window with handle " + std::to_string(std::uint32_t(window)));
  }
  return it->second;
}

RecordingWidgetSet::Control& RecordingWidgetSet::Find(ControlHandle control) {
  const auto it = controls.find(control);
  if (it == controls.end()) {
    throw UnknownHandle("no control with handle " + std::to_string(std::uint32_t(control)));
  }
  return it->second;
}

// The lookup comes first, so an unknown handle throws even when nobody listens; a click on an edit
// box is ignored.
void RecordingWidgetSet::Click(ControlHandle control) {
  if (Find(control).desc.kind == ControlKind::Button && events_ != nullptr) {
    events_->Clicked(control);
  }
}

void RecordingWidgetSet::Type(ControlHandle control, std::string text) {
  Find(control).text = std::move(text);
}

void RecordingWidgetSet::Close(WindowHandle window) {
  // Called only for its throw; the window stays in the map, since closing is for the listener to
  // decide.
  Find(window);
  if (events_ != nullptr) events_->CloseRequested(window);
}

WindowHandle RecordingWidgetSet::NewWindow(const WindowDesc& desc) {
  // The counter only grows, so a deleted window's handle is not given out again: after 0 and 1 are
  // made and 0 is deleted, the next is 2.
  const WindowHandle window{windowsMade_++};
  windows[window] = desc;
  return window;
}

ControlHandle RecordingWidgetSet::NewControl(WindowHandle window, const ControlDesc& desc) {
  Find(window);
  const ControlHandle control{controlsMade_++};
  // The shown text starts as the description's and then changes on its own: SetControlText and
  // Type leave `desc.text` as it was at creation.
  controls[control] = {window, desc, desc.text};
  return control;
}

void RecordingWidgetSet::ShowWindow(WindowHandle window) {
  Find(window);
  calls.push_back({.op = Op::ShowWindow, .window = window});
}

void RecordingWidgetSet::HideWindow(WindowHandle window) {
  Find(window);
  calls.push_back({.op = Op::HideWindow, .window = window});
}

void RecordingWidgetSet::DeleteWindow(WindowHandle window) {
  Find(window);
  // Without this the controls' handles would still be found after their window is gone.
  std::erase_if(controls, [window](const auto& c) { return c.second.window == window; });
  windows.erase(window);
  calls.push_back({.op = Op::DeleteWindow, .window = window});
}

void RecordingWidgetSet::SetWindowCaption(WindowHandle window, std::string_view caption) {
  Find(window).caption = caption;
  calls.push_back({.op = Op::SetWindowCaption, .window = window, .text = std::string(caption)});
}

void RecordingWidgetSet::SetControlText(ControlHandle control, std::string_view text) {
  Find(control).text = text;
  calls.push_back({.op = Op::SetControlText, .control = control, .text = std::string(text)});
}

void RecordingWidgetSet::SetControlBounds(ControlHandle control, const TRect& bounds) {
  Find(control).desc.bounds = bounds;
  calls.push_back({.op = Op::SetControlBounds, .control = control, .bounds = bounds});
}

void RecordingWidgetSet::PaintText(WindowHandle window, int x, int y, std::string_view text,
                                   const FontDesc& font, TColor brush) {
  Find(window);
  calls.push_back({.op = Op::PaintText,
                   .window = window,
                   .x = x,
                   .y = y,
                   .text = std::string(text),
                   .font = font,
                   .brush = brush});
}

void RecordingWidgetSet::RefreshWindow(WindowHandle window) {
  Find(window);
  calls.push_back({.op = Op::RefreshWindow, .window = window});
}

void RecordingWidgetSet::RefreshCanvas(WindowHandle window) {
  Find(window);
  calls.push_back({.op = Op::RefreshCanvas, .window = window});
}

void RecordingWidgetSet::Quit() {
  calls.push_back({.op = Op::Quit});
}

void RecordingWidgetSet::ReportError(std::string_view message, std::optional<WindowHandle> owner) {
  calls.push_back({.op = Op::ReportError, .text = std::string(message), .owner = owner});
}

}  // namespace gui
