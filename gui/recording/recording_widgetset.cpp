#include "gui/recording/recording_widgetset.h"

#include <stdexcept>

namespace gui {

namespace {
RecordingWidgetSet::Control& Find(std::map<Handle, RecordingWidgetSet::Control>& controls,
                                  Handle h) {
  auto it = controls.find(h);
  if (it == controls.end()) throw std::out_of_range("no control with handle " + std::to_string(h));
  return it->second;
}
}  // namespace

void RecordingWidgetSet::Click(Handle control) {
  const Control& c = Find(controls, control);
  if (c.desc.onClick) c.desc.onClick();
}

void RecordingWidgetSet::Type(Handle control, std::string text) {
  Find(controls, control).text = std::move(text);
}

Handle RecordingWidgetSet::NewWindow(const WindowDesc& desc) {
  windows.push_back(desc);
  return next_++;
}

Handle RecordingWidgetSet::NewControl(Handle window, const ControlDesc& desc) {
  controls[next_] = {window, desc, desc.text};
  return next_++;
}

void RecordingWidgetSet::ShowWindow(Handle window) {
  calls.push_back({Op::ShowWindow, window, 0, 0, {}, {}, {}});
}

void RecordingWidgetSet::SetControlText(Handle control, std::string_view text) {
  Find(controls, control).text = text;
  calls.push_back({Op::SetControlText, control, 0, 0, std::string(text), {}, {}});
}

void RecordingWidgetSet::PaintText(Handle window, int x, int y, std::string_view text,
                                   const FontDesc& font, TColor brush) {
  calls.push_back({Op::PaintText, window, x, y, std::string(text), font, brush});
}

void RecordingWidgetSet::RefreshWindow(Handle window) {
  calls.push_back({Op::RefreshWindow, window, 0, 0, {}, {}, {}});
}

void RecordingWidgetSet::RefreshCanvas(Handle window) {
  calls.push_back({Op::RefreshCanvas, window, 0, 0, {}, {}, {}});
}

void RecordingWidgetSet::ReportError(std::string_view message) {
  calls.push_back({Op::ReportError, 0, 0, 0, std::string(message), {}, {}});
}

}  // namespace gui
