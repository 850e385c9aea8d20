#include "gui/win32/win32_widgetset.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace gui {

namespace {

constexpr wchar_t kWindowClass[] = L"GridCollectForm";
// Control ids stay clear of IDOK, IDCANCEL and the other ids the dialog manager sends for
// Enter and Escape.
constexpr INT_PTR kFirstControlId = 100;

std::wstring Wide(std::string_view s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

COLORREF Ref(TColor c) {
  return RGB(c.r, c.g, c.b);
}

// The desktop's message font (its typeface is never chosen by the program) at `pixels`.
HFONT MessageFont(int pixels) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  } else {
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
  }
  font.lfHeight = -pixels;
  font.lfWidth = 0;
  font.lfQuality = DEFAULT_QUALITY;
  return CreateFontIndirectW(&font);
}

Win32WidgetSet* instance = nullptr;

// The system's text for the last error, for messages that say why a call failed.
std::string LastErrorText(const char* call) {
  const DWORD error = GetLastError();
  std::string text = std::string(call) + " failed (error " + std::to_string(error) + ")";
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n > 0) {
    char utf8[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), utf8, sizeof utf8 - 1, nullptr,
                        nullptr);
    std::string said = utf8;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) {
      said.pop_back();
    }
    text += ": " + said;
  }
  LocalFree(buffer);
  return text;
}

// Whether the window system creates top-level windows at all: Wine without an X display,
// for one, refuses every one of them.
bool CanCreateWindows() {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

}  // namespace

std::unique_ptr<WidgetSet> CreatePlatformWidgetSet() {
  if (!CanCreateWindows()) {
    std::fprintf(stderr,
                 "cannot start the Win32 widget set: no display could be opened (the window "
                 "system creates no windows)\n");
    return nullptr;
  }
  return std::make_unique<Win32WidgetSet>();
}

Win32WidgetSet::Win32WidgetSet() {
  instance = this;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
}

Win32WidgetSet::~Win32WidgetSet() {
  main_ = nullptr;  // closing now is not the user's: no quit message
  for (Entry& e : entries_) {
    if (e.hwnd == e.window) {
      DropCanvasObjects(e);
      if (IsWindow(e.hwnd)) DestroyWindow(e.hwnd);
    }
  }
  UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
  for (Entry& e : entries_) {
    if (e.controlFont != nullptr) DeleteObject(e.controlFont);
    if (e.background != nullptr) DeleteObject(e.background);
  }
  instance = nullptr;
}

double Win32WidgetSet::ScreenPpi(int, int) {
  HDC screen = GetDC(nullptr);
  const int ppi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return ppi;
}

std::uint32_t Win32WidgetSet::TickCount() {
  return ::GetTickCount();
}

Win32WidgetSet::Entry& Win32WidgetSet::WindowEntry(Handle h) {
  Entry& e = entries_.at(h);
  return entries_.at(byHwnd_.at(e.window));
}

Handle Win32WidgetSet::NewWindow(const WindowDesc& desc) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  Entry e;
  e.background = CreateSolidBrush(Ref(desc.color));
  WNDCLASSEXW wc{};
  if (!GetClassInfoExW(module, kWindowClass, &wc)) {
    wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;  // one device context for the window's life: selections persist
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = module;
    wc.hIcon = LoadIconW(module, L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = e.background;
    wc.lpszClassName = kWindowClass;
    if (RegisterClassExW(&wc) == 0) throw std::runtime_error(LastErrorText("RegisterClassEx"));
  }
  constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT outer{0, 0, desc.bounds.width, desc.bounds.height};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  const std::wstring title = Wide(desc.caption);
  HWND hwnd = CreateWindowExW(0, kWindowClass, title.c_str(), style, desc.bounds.left,
                              desc.bounds.top, outer.right - outer.left, outer.bottom - outer.top,
                              nullptr, nullptr, module, nullptr);
  if (hwnd == nullptr) throw std::runtime_error(LastErrorText("CreateWindowEx"));
  e.hwnd = e.window = hwnd;
  e.state = desc.windowState;
  e.controlFont = MessageFont(desc.fontPixels);
  entries_.push_back(e);
  byHwnd_[hwnd] = entries_.size() - 1;
  if (main_ == nullptr) main_ = hwnd;
  return entries_.size() - 1;
}

Handle Win32WidgetSet::NewControl(Handle window, const ControlDesc& desc) {
  Entry& parent = entries_.at(window);
  const bool button = desc.kind == ControlKind::Button;
  const std::wstring text = Wide(desc.text);
  const Handle handle = entries_.size();
  HWND hwnd = CreateWindowExW(
      button ? 0 : WS_EX_CLIENTEDGE, button ? L"BUTTON" : L"EDIT", text.c_str(),
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | (button ? BS_PUSHBUTTON : ES_AUTOHSCROLL),
      desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height, parent.hwnd,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + handle)),
      GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) throw std::runtime_error(LastErrorText("CreateWindowEx of a control"));
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(parent.controlFont), FALSE);
  Entry e;
  e.hwnd = hwnd;
  e.window = parent.hwnd;
  e.tabOrder = desc.tabOrder;
  e.onClick = desc.onClick;
  entries_.push_back(e);
  byHwnd_[hwnd] = handle;

  // Dialog navigation follows the children's z-order: restack them in TabOrder.
  std::vector<const Entry*> siblings;
  for (const Entry& s : entries_) {
    if (s.window == e.window && s.hwnd != s.window) siblings.push_back(&s);
  }
  std::stable_sort(siblings.begin(), siblings.end(),
                   [](const Entry* a, const Entry* b) { return a->tabOrder < b->tabOrder; });
  for (const Entry* s : siblings) {
    SetWindowPos(s->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return handle;
}

void Win32WidgetSet::ShowWindow(Handle window) {
  const Entry& e = entries_.at(window);
  const int show = e.state == WindowState::Maximized   ? SW_SHOWMAXIMIZED
                   : e.state == WindowState::Minimized ? SW_SHOWMINIMIZED
                                                       : SW_SHOWNORMAL;
  ::ShowWindow(e.hwnd, show);
  UpdateWindow(e.hwnd);
  // Focus starts on the first control in TabOrder, as in a dialog.
  if (HWND first = GetNextDlgTabItem(e.hwnd, nullptr, FALSE)) SetFocus(first);
}

void Win32WidgetSet::SetControlText(Handle control, std::string_view text) {
  SetWindowTextW(entries_.at(control).hwnd, Wide(text).c_str());
}

void Win32WidgetSet::PaintText(Handle window, int x, int y, std::string_view text,
                               const FontDesc& font, TColor brush) {
  Entry& w = WindowEntry(window);
  HDC dc = GetDC(w.hwnd);
  if (w.canvasFont == nullptr || w.canvasFontPixels != font.pixels) {
    HFONT next = MessageFont(font.pixels);
    SelectObject(dc, next);
    if (w.canvasFont != nullptr) DeleteObject(w.canvasFont);
    w.canvasFont = next;
    w.canvasFontPixels = font.pixels;
    ++w.fontSelections;
  }
  SetTextColor(dc, Ref(font.color));
  SetBkColor(dc, Ref(brush));
  SetBkMode(dc, OPAQUE);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const std::wstring wide = Wide(text);
  ::TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
  ReleaseDC(w.hwnd, dc);
}

void Win32WidgetSet::DropCanvasObjects(Entry& w) {
  if (w.canvasFont == nullptr) return;
  HDC dc = GetDC(w.hwnd);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  ReleaseDC(w.hwnd, dc);
  DeleteObject(w.canvasFont);
  w.canvasFont = nullptr;
  w.canvasFontPixels = 0;
}

void Win32WidgetSet::RefreshWindow(Handle window) {
  RedrawWindow(WindowEntry(window).hwnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32WidgetSet::RefreshCanvas(Handle window) {
  DropCanvasObjects(WindowEntry(window));
}

void Win32WidgetSet::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (main_ != nullptr && IsDialogMessageW(main_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Win32WidgetSet::ReportError(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  MessageBoxW(main_, Wide(message).c_str(), L"Error", MB_OK | MB_ICONERROR);
}

LRESULT CALLBACK Win32WidgetSet::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32WidgetSet* self = instance;
  switch (msg) {
    case WM_ACTIVATE:
      // As a dialog does: the focused control is remembered when the window is deactivated
      // and gets the focus back when it is activated again.
      if (self != nullptr && self->byHwnd_.count(hwnd) != 0) {
        Entry& window = self->entries_.at(self->byHwnd_.at(hwnd));
        if (LOWORD(wp) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus != nullptr && IsChild(hwnd, focus)) window.focus = focus;
        } else if (window.focus != nullptr && IsWindow(window.focus) && !IsIconic(hwnd)) {
          SetFocus(window.focus);
          return 0;
        }
      }
      break;
    case WM_COMMAND:
      // Enter: the dialog manager asks for IDOK, which no control has; the focused button
      // is pressed.
      if (LOWORD(wp) == IDOK && lp == 0) lp = reinterpret_cast<LPARAM>(GetFocus());
      if (self != nullptr && HIWORD(wp) == BN_CLICKED && lp != 0) {
        auto it = self->byHwnd_.find(reinterpret_cast<HWND>(lp));
        if (it != self->byHwnd_.end()) {
          // Copied: the handler may create or destroy controls.
          const std::function<void()> onClick = self->entries_.at(it->second).onClick;
          if (onClick) onClick();
          return 0;
        }
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);  // the class brush has erased the background: nothing is kept
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      if (self != nullptr && hwnd == self->main_) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace gui
