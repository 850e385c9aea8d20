/*
 * Carries widget-set calls over to JavaScript functions that act on the page, while the C++ side
 * keeps just two tables of live windows and controls. Calls on an existing window or control run
 * Check first, so an unknown handle throws UnknownHandle before the page hears of it. Clicks
 * travel the other way: the page calls gridcollect_clicked with a set number and a control handle,
 * Sets() leads to the object, and Clicked passes the press to the listener.
 */
#include "gui/web/web_widgetset.h"

#include <emscripten.h>

#include <cstdio>
#include <map>
#include <string>

#include "gui/platform/platform.h"

// The page's side, in widgetset.js, by the set's number and the handles given here.
extern "C" {
void JsSetUp();
void JsNewSet(std::uint32_t set);
void JsDeleteSet(std::uint32_t set);
double JsDevicePixelRatio();
std::uint32_t JsTickCount();
void JsNewWindow(std::uint32_t set, std::uint32_t window, const char* caption, int length,
                 std::uint32_t colour);
void JsNewControl(std::uint32_t set, std::uint32_t window, std::uint32_t handle, int edit, int left,
                  int top, int width, int height, const char* text, int length, int fontPixels,
                  const char* name, int nameLength);
void JsShowWindow(std::uint32_t set, std::uint32_t window, int shown);
void JsDeleteWindow(std::uint32_t set, std::uint32_t window);
void JsSetWindowCaption(std::uint32_t set, std::uint32_t window, const char* caption, int length);
void JsSetControlText(std::uint32_t set, std::uint32_t control, const char* text, int length);
void JsSetControlBounds(std::uint32_t set, std::uint32_t control, int left, int top, int width,
                        int height);
void JsPaintText(std::uint32_t set, std::uint32_t window, int x, int y, const char* text,
                 int length, int pixels, std::uint32_t ink, std::uint32_t brush);
void JsRefreshWindow(std::uint32_t set, std::uint32_t window);
void JsRefreshCanvas(std::uint32_t set, std::uint32_t window);
void JsShowError(const char* message, int length);
}

namespace gui {

namespace {

// The widget sets alive, by the number the page knows each by, for the page's events.
std::map<std::uint32_t, WebWidgetSet*>& Sets() {
  static std::map<std::uint32_t, WebWidgetSet*> sets;
  return sets;
}
// Counts up and is not given back when a set goes, so a late event for a destroyed set does not
// reach a newer one.
std::uint32_t nextSet = 0;

// Packs a colour as 0xRRGGBB: clBlue gives 255, clWhite 16777215.
std::uint32_t Rgb(TColor c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// Texts cross to the page as pointer and length in bytes, since a string_view need not end in a
// zero.
int Size(std::string_view s) {
  return static_cast<int>(s.size());
}

}  // namespace

// Called from the page's script, hence the C name and EMSCRIPTEN_KEEPALIVE, without which the
// linker could drop a function that no C++ code calls. A number no longer in Sets() is ignored.
extern "C" EMSCRIPTEN_KEEPALIVE void gridcollect_clicked(std::uint32_t set, std::uint32_t control) {
  const auto it = Sets().find(set);
  if (it != Sets().end()) it->second->Clicked(ControlHandle{control});
}

std::unique_ptr<WidgetSet> CreatePlatformWidgetSet() {
  return std::make_unique<WebWidgetSet>();
}

WebWidgetSet::WebWidgetSet() : set_(nextSet++) {
  JsSetUp();
  JsNewSet(set_);
  // Registered by address, so the object must stay where it is until its destructor removes the
  // entry.
  Sets()[set_] = this;
}

WebWidgetSet::~WebWidgetSet() {
  JsDeleteSet(set_);
  Sets().erase(set_);
}

void WebWidgetSet::Clicked(ControlHandle control) {
  // A click on a control already deleted, or with no listener set, is dropped; Check would throw
  // here, into the page's event.
  if (events_ != nullptr && controls_.Find(control) != nullptr) events_->Clicked(control);
}

double WebWidgetSet::ScreenPpi(int, int) {
  // A ratio of 1.5 gives 96 × 1.5 = 144.
  return kDesignPpi * JsDevicePixelRatio();
}

// The page's clock: milliseconds since the page was opened.
std::uint32_t WebWidgetSet::TickCount() {
  return JsTickCount();
}

WindowHandle WebWidgetSet::NewWindow(const WindowDesc& desc) {
  // The stored true carries no information; the entry only marks the handle as live for Check.
  const WindowHandle window = windows_.Add(true);
  JsNewWindow(set_, static_cast<std::uint32_t>(window), desc.caption.data(), Size(desc.caption),
              Rgb(desc.color));
  return window;
}

ControlHandle WebWidgetSet::NewControl(WindowHandle window, const ControlDesc& desc) {
  Check(window);
  const TRect& b = desc.bounds;
  // The entry holds the window's handle, by which DeleteWindow finds the controls to drop.
  const ControlHandle control = controls_.Add(window);
  JsNewControl(set_, static_cast<std::uint32_t>(window), static_cast<std::uint32_t>(control),
               desc.kind == ControlKind::Edit, b.left, b.top, b.width, b.height, desc.text.data(),
               Size(desc.text), desc.fontPixels, desc.accessibleName.data(),
               Size(desc.accessibleName));
  return control;
}

void WebWidgetSet::ShowWindow(WindowHandle window) {
  Check(window);
  JsShowWindow(set_, static_cast<std::uint32_t>(window), 1);
}

void WebWidgetSet::HideWindow(WindowHandle window) {
  Check(window);
  JsShowWindow(set_, static_cast<std::uint32_t>(window), 0);
}

void WebWidgetSet::DeleteWindow(WindowHandle window) {
  Check(window);
  JsDeleteWindow(set_, static_cast<std::uint32_t>(window));
  // Without this, Check would go on accepting the handles of controls whose window is gone.
  controls_.RemoveIf([window](WindowHandle of) { return of == window; });
  windows_.Remove(window);
}

void WebWidgetSet::SetWindowCaption(WindowHandle window, std::string_view caption) {
  Check(window);
  JsSetWindowCaption(set_, static_cast<std::uint32_t>(window), caption.data(), Size(caption));
}

void WebWidgetSet::SetControlText(ControlHandle control, std::string_view text) {
  Check(control);
  JsSetControlText(set_, static_cast<std::uint32_t>(control), text.data(), Size(text));
}

void WebWidgetSet::SetControlBounds(ControlHandle control, const TRect& b) {
  Check(control);
  JsSetControlBounds(set_, static_cast<std::uint32_t>(control), b.left, b.top, b.width, b.height);
}

void WebWidgetSet::PaintText(WindowHandle window, int x, int y, std::string_view text,
                             const FontDesc& font, TColor brush) {
  Check(window);
  JsPaintText(set_, static_cast<std::uint32_t>(window), x, y, text.data(), Size(text), font.pixels,
              Rgb(font.color), Rgb(brush));
}

void WebWidgetSet::RefreshWindow(WindowHandle window) {
  Check(window);
  JsRefreshWindow(set_, static_cast<std::uint32_t>(window));
}

void WebWidgetSet::RefreshCanvas(WindowHandle window) {
  Check(window);
  JsRefreshCanvas(set_, static_cast<std::uint32_t>(window));
}

void WebWidgetSet::Run() {
  // Leaves main without shutting the runtime down, so that the page can go on calling
  // gridcollect_clicked.
  emscripten_exit_with_live_runtime();
}

void WebWidgetSet::ReportError(std::string_view message, std::optional<WindowHandle>) {
  // On the browser's console, and in the page, over all of it.
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  JsShowError(message.data(), Size(message));
}

}  // namespace gui
