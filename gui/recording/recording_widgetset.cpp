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

RecordingWidgetSet& RecordingWidgetSet::StartOn(TApplication& app, double ppi) {
  auto owned = std::make_unique<RecordingWidgetSet>();
  RecordingWidgetSet& widgets = *owned;
  widgets.ppi = ppi;
  app.Initialize(std::move(owned));
  return widgets;
}

void RecordingWidgetSet::Click(Handle control) {
  if (Find(controls, control).desc.kind == ControlKind::Button && events_ != nullptr) {
    events_->Clicked(control);
  }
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
  calls.push_back({.op = Op::ShowWindow, .handle = window});
}

void RecordingWidgetSet::SetControlText(Handle control, std::string_view text) {
  Find(controls, control).text = text;
  calls.push_back({.op = Op::SetControlText, .handle = control, .text = std::string(text)});
}

void RecordingWidgetSet::PaintText(Handle window, int x, int y, std::string_view text,
                                   const FontDesc& font, TColor brush) {
  calls.push_back({.op = Op::PaintText,
                   .handle = window,
                   .x = x,
                   .y = y,
                   .text = std::string(text),
                   .font = font,
                   .brush = brush});
}

void RecordingWidgetSet::RefreshWindow(Handle window) {
  calls.push_back({.op = Op::RefreshWindow, .handle = window});
}

void RecordingWidgetSet::RefreshCanvas(Handle window) {
  calls.push_back({.op = Op::RefreshCanvas, .handle = window});
}

void RecordingWidgetSet::ReportError(std::string_view message) {
  calls.push_back({.op = Op::ReportError, .text = std::string(message)});
}

}  // namespace gui
