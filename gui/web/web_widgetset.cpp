#include "gui/web/web_widgetset.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "gui/platform/platform.h"

namespace gui {

namespace {

WebWidgetSet* current = nullptr;  // the widget set the page's events go to

std::uint32_t Rgb(TColor c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// The page's side, in JavaScript (which clang-format would mangle), kept on Module.gc: its
// windows and controls by handle.
// clang-format off
EM_JS(void, JsSetUp, (), {
  if (Module.gc) return;
  const gc = Module.gc = {windows: [], controls: []};
  gc.text = (text, length) => UTF8ToString(text, length);
  const colours = new Map();
  gc.colour = (rgb) => {
    let css = colours.get(rgb);
    if (css === undefined) {
      css = '#' + rgb.toString(16).padStart(6, '0');
      colours.set(rgb, css);
    }
    return css;
  };
  // Where painting may show: the client area less every control's rectangle, made again
  // only when a control moves or the canvas is resized.
  gc.paintable = (w) => {
    if (!w.paintable) {
      w.paintable = new Path2D();
      w.paintable.rect(0, 0, w.canvas.width, w.canvas.height);
      w.controls.forEach((h) => w.paintable.rect(...gc.controls[h].bounds));
    }
    return w.paintable;
  };
  gc.place = (control, left, top, width, height) => {
    control.bounds = [left, top, width, height];
    gc.windows[control.window].paintable = null;
    const dpr = gc.windows[control.window].dpr;
    Object.assign(control.element.style, {
      left: left / dpr + 'px', top: top / dpr + 'px', width: width / dpr + 'px',
      height: height / dpr + 'px'});
  };
  // One canvas pixel per device pixel of the viewport. What lies inside the new size stays;
  // what the window no longer covers is forgotten, as on the desktop.
  gc.fit = (w) => {
    const canvas = w.canvas;
    const width = Math.round(innerWidth * w.dpr);
    const height = Math.round(innerHeight * w.dpr);
    if (canvas.width === width && canvas.height === height) return;
    let kept = null;
    if (canvas.width > 0 && canvas.height > 0) {
      kept = document.createElement('canvas');
      kept.width = canvas.width;
      kept.height = canvas.height;
      kept.getContext('2d').drawImage(canvas, 0, 0);
    }
    canvas.width = width;
    canvas.height = height;
    w.font = 0;
    w.paintable = null;
    if (kept) w.ctx.drawImage(kept, 0, 0);
  };
  gc.blank = (w) => w.ctx.clearRect(0, 0, w.canvas.width, w.canvas.height);
  addEventListener('resize', () => gc.windows.forEach((w) => w && gc.fit(w)));
  // Shown again after the page was hidden, the window has repainted itself: blank.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') gc.windows.forEach((w) => w && gc.blank(w));
  });
});

EM_JS(double, JsDevicePixelRatio, (), { return window.devicePixelRatio || 1; });

EM_JS(std::uint32_t, JsTickCount, (), { return performance.now() >>> 0; });

EM_JS(void, JsNewWindow, (const char* caption, int length, std::uint32_t colour), {
  const gc = Module.gc;
  const name = gc.text(caption, length);
  const main = document.createElement('main');
  main.setAttribute('aria-label', name);
  main.style.cssText = 'position:fixed;left:0;top:0;right:0;bottom:0;overflow:hidden;' +
                       'background:' + gc.colour(colour);
  main.hidden = true;
  const canvas = document.createElement('canvas');
  canvas.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%';
  main.appendChild(canvas);
  document.body.appendChild(main);
  const w = {main, canvas, ctx: canvas.getContext('2d'), dpr: window.devicePixelRatio || 1,
             controls: [], font: 0, selections: 0};
  gc.fit(w);
  gc.windows.push(w);
  document.title = name;
});

EM_JS(void, JsNewControl, (std::uint32_t window, int edit, int left, int top, int width,
                           int height, const char* text, int length, int fontPixels,
                           const char* name, int nameLength), {
  const gc = Module.gc;
  const w = gc.windows[window];
  const handle = gc.controls.length;
  const element = document.createElement(edit ? 'input' : 'button');
  element.type = edit ? 'text' : 'button';
  if (edit) {
    element.value = gc.text(text, length);
  } else {
    element.textContent = gc.text(text, length);
    element.addEventListener('click', () => _gridcollect_clicked(handle));
  }
  if (nameLength > 0) element.setAttribute('aria-label', gc.text(name, nameLength));
  Object.assign(element.style, {position: 'absolute', boxSizing: 'border-box', margin: '0',
                                fontSize: fontPixels / w.dpr + 'px'});
  const control = {element, window};
  gc.controls.push(control);
  gc.place(control, left, top, width, height);
  w.controls.push(handle);
  w.main.appendChild(element);
});

EM_JS(void, JsShowWindow, (std::uint32_t window, int shown), {
  const w = Module.gc.windows[window];
  w.main.hidden = !shown;
  // The focus starts on the first control, as in a dialog.
  if (shown && w.controls.length > 0) Module.gc.controls[w.controls[0]].element.focus();
});

EM_JS(void, JsDeleteWindow, (std::uint32_t window), {
  const gc = Module.gc;
  const w = gc.windows[window];
  w.controls.forEach((h) => { gc.controls[h] = null; });
  w.main.remove();
  gc.windows[window] = null;
});

EM_JS(void, JsSetWindowCaption, (std::uint32_t window, const char* caption, int length), {
  const name = Module.gc.text(caption, length);
  Module.gc.windows[window].main.setAttribute('aria-label', name);
  document.title = name;
});

EM_JS(void, JsSetControlText, (std::uint32_t control, const char* text, int length), {
  const element = Module.gc.controls[control].element;
  const value = Module.gc.text(text, length);
  if (element.tagName === 'INPUT') {
    element.value = value;
  } else {
    element.textContent = value;
  }
});

EM_JS(void, JsSetControlBounds, (std::uint32_t control, int left, int top, int width,
                                 int height), {
  Module.gc.place(Module.gc.controls[control], left, top, width, height);
});

// Opaque text: the character box in the brush colour, then the glyphs, clipped to the
// client area and kept off every control's rectangle.
EM_JS(void, JsPaintText, (std::uint32_t window, int x, int y, const char* text, int length,
                          int pixels, std::uint32_t ink, std::uint32_t brush), {
  const gc = Module.gc;
  const w = gc.windows[window];
  const ctx = w.ctx;
  if (w.font !== pixels) {
    ctx.font = pixels + 'px sans-serif';
    w.font = pixels;
    w.selections++;
    w.measured = null;
  }
  // The text's box, measured once for the font selected.
  const value = gc.text(text, length);
  if (!w.measured || w.measured.value !== value) {
    const m = ctx.measureText(value);
    const ascent = Math.round(m.fontBoundingBoxAscent);
    w.measured = {value, ascent, width: Math.round(m.width),
                  height: ascent + Math.round(m.fontBoundingBoxDescent)};
  }
  const {ascent, width, height} = w.measured;
  ctx.save();
  ctx.clip(gc.paintable(w), 'evenodd');
  ctx.fillStyle = gc.colour(brush);
  ctx.fillRect(x, y, width, height);
  ctx.fillStyle = gc.colour(ink);
  ctx.fillText(value, x, y + ascent);
  ctx.restore();
});

EM_JS(void, JsRefreshWindow, (std::uint32_t window), {
  Module.gc.blank(Module.gc.windows[window]);
});

EM_JS(void, JsRefreshCanvas, (std::uint32_t window), { Module.gc.windows[window].font = 0; });

EM_JS(int, JsFontSelections, (std::uint32_t window), {
  return Module.gc.windows[window].selections;
});

// The message shown in the page, over it, until the user presses OK.
EM_JS(void, JsShowError, (const char* message, int length), {
  let dialog = document.getElementById('gridcollect-error');
  if (!dialog) {
    dialog = document.createElement('dialog');
    dialog.id = 'gridcollect-error';
    dialog.setAttribute('aria-label', 'Error');
    const text = document.createElement('p');
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = 'OK';
    ok.addEventListener('click', () => dialog.close());
    dialog.append(text, ok);
    document.body.appendChild(dialog);
  }
  dialog.querySelector('p').textContent = Module.gc.text(message, length);
  if (!dialog.open) dialog.showModal();
});

// clang-format on

int Size(std::string_view s) {
  return static_cast<int>(s.size());
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void gridcollect_clicked(std::uint32_t control) {
  WebWidgetSet::Clicked(control);
}

std::unique_ptr<WidgetSet> CreatePlatformWidgetSet() {
  return std::make_unique<WebWidgetSet>();
}

WebWidgetSet::WebWidgetSet() {
  JsSetUp();
  current = this;
}

WebWidgetSet::~WebWidgetSet() {
  for (auto i = static_cast<std::uint32_t>(windows_.Next()); i-- > 0;) {
    if (windows_.Find(WindowHandle{i}) != nullptr) JsDeleteWindow(i);
  }
  if (current == this) current = nullptr;
}

void WebWidgetSet::Clicked(std::uint32_t control) {
  if (current != nullptr && current->events_ != nullptr) {
    current->events_->Clicked(ControlHandle{control});
  }
}

double WebWidgetSet::ScreenPpi(int, int) {
  return kDesignPpi * JsDevicePixelRatio();
}

std::uint32_t WebWidgetSet::TickCount() {
  return JsTickCount();
}

WindowHandle WebWidgetSet::NewWindow(const WindowDesc& desc) {
  JsNewWindow(desc.caption.data(), Size(desc.caption), Rgb(desc.color));
  return windows_.Add(true);
}

ControlHandle WebWidgetSet::NewControl(WindowHandle window, const ControlDesc& desc) {
  Check(window);
  const TRect& b = desc.bounds;
  JsNewControl(static_cast<std::uint32_t>(window), desc.kind == ControlKind::Edit, b.left, b.top,
               b.width, b.height, desc.text.data(), Size(desc.text), desc.fontPixels,
               desc.accessibleName.data(), Size(desc.accessibleName));
  return controls_.Add(window);
}

void WebWidgetSet::ShowWindow(WindowHandle window) {
  Check(window);
  JsShowWindow(static_cast<std::uint32_t>(window), 1);
}

void WebWidgetSet::HideWindow(WindowHandle window) {
  Check(window);
  JsShowWindow(static_cast<std::uint32_t>(window), 0);
}

void WebWidgetSet::DeleteWindow(WindowHandle window) {
  Check(window);
  JsDeleteWindow(static_cast<std::uint32_t>(window));
  controls_.RemoveIf([window](WindowHandle of) { return of == window; });
  windows_.Remove(window);
}

void WebWidgetSet::SetWindowCaption(WindowHandle window, std::string_view caption) {
  Check(window);
  JsSetWindowCaption(static_cast<std::uint32_t>(window), caption.data(), Size(caption));
}

void WebWidgetSet::SetControlText(ControlHandle control, std::string_view text) {
  Check(control);
  JsSetControlText(static_cast<std::uint32_t>(control), text.data(), Size(text));
}

void WebWidgetSet::SetControlBounds(ControlHandle control, const TRect& b) {
  Check(control);
  JsSetControlBounds(static_cast<std::uint32_t>(control), b.left, b.top, b.width, b.height);
}

void WebWidgetSet::PaintText(WindowHandle window, int x, int y, std::string_view text,
                             const FontDesc& font, TColor brush) {
  Check(window);
  JsPaintText(static_cast<std::uint32_t>(window), x, y, text.data(), Size(text), font.pixels,
              Rgb(font.color), Rgb(brush));
}

void WebWidgetSet::RefreshWindow(WindowHandle window) {
  Check(window);
  JsRefreshWindow(static_cast<std::uint32_t>(window));
}

void WebWidgetSet::RefreshCanvas(WindowHandle window) {
  Check(window);
  JsRefreshCanvas(static_cast<std::uint32_t>(window));
}

int WebWidgetSet::FontSelections(WindowHandle window) const {
  Check(window);
  return JsFontSelections(static_cast<std::uint32_t>(window));
}

void WebWidgetSet::Run() {
  emscripten_exit_with_live_runtime();
}

void WebWidgetSet::ReportError(std::string_view message) {
  // On the browser's console, and in the page.
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  JsShowError(message.data(), Size(message));
}

}  // namespace gui
