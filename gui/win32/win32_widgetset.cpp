/*
 * Puts the class library's windows and controls on native Win32 ones. Win32WidgetSet turns handles
 * into Window objects and control HWNDs; a Window owns its HWND, brush and fonts and remembers its
 * controls by id. Run passes messages through IsDialogMessageW for keyboard navigation, Proc finds
 * the Window through the HWND's user data, and HandleMessage sends button presses and close
 * requests to the listener. Text painting relies on CS_OWNDC, which keeps the chosen font selected
 * between calls. The window class has to be registered before the first window and outlast the
 * last one, which the set's constructor and destructor see to.
 */
#include "gui/win32/win32_widgetset.h"

#include <commctrl.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "gui/platform/platform.h"

namespace gui {

namespace {

constexpr wchar_t kWindowClass[] = L"GridCollectForm";
// Clear of IDOK, IDCANCEL and the other ids the dialog manager sends for Enter and Escape.
constexpr int kFirstControlId = 100;

// Converts UTF-8 in two calls, the first only to learn the length: the two bytes of "é" give n =
// 1. Empty text returns early because MultiByteToWideChar treats a length of 0 as an error.
std::wstring Wide(std::string_view s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

// A COLORREF holds red in its lowest byte, so clBlue becomes 0xFF0000.
COLORREF Ref(TColor c) {
  return RGB(c.r, c.g, c.b);
}

// The desktop's message font at `pixels`: the program never chooses a typeface.
HFONT MessageFont(int pixels) {
  NONCLIENTMETRICSW metrics{};
  // The call checks the structure's size, so it has to be filled in first.
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  } else {
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
  }
  // A negative height asks for the character height without internal leading, so 12 pixels is
  // passed as -12; a positive one would mean the whole cell. Width 0 lets the system pick the
  // width that suits the height.
  font.lfHeight = -pixels;
  font.lfWidth = 0;
  font.lfQuality = DEFAULT_QUALITY;
  return CreateFontIndirectW(&font);
}

// Why a call failed: `error` is read straight after it, and cleared before, as some set none.
std::string FailureText(const char* call, DWORD error) {
  if (error == ERROR_SUCCESS) return std::string(call) + " failed (the system gave no reason)";
  std::string text = std::string(call) + " failed (error " + std::to_string(error) + ")";
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // buffer, hence the cast; LocalFree below releases it, and accepts null if nothing was
  // allocated.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n > 0) {
    char utf8[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), utf8, sizeof utf8 - 1, nullptr,
                        nullptr);
    std::string said = utf8;
    // System messages end in a line break, which would split the report.
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) {
      said.pop_back();
    }
    text += ": " + said;
  }
  LocalFree(buffer);
  return text;
}

}  // namespace

// One top-level window, found by its procedure through the window's user data.
class Win32WidgetSet::Window {
 public:
  // Passes itself as the creation parameter, so that Proc can set hwnd_ while CreateWindowExW is
  // still running. The listener is copied here: a later SetEvents on the set does not reach
  // windows that already exist.
  Window(const WindowDesc& desc, WindowHandle handle, WidgetEvents* events)
      : handle_(handle),
        events_(events),
        state_(desc.windowState),
        background_(CreateSolidBrush(Ref(desc.color))),
        controlFont_(MessageFont(desc.fontPixels)) {
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // The bounds give the client area, so the frame is added around it. With 8-pixel side borders,
    // a width of 400 becomes left -8 and right 408, thus 416 for the outer width.
    RECT outer{0, 0, desc.bounds.width, desc.bounds.height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    const std::wstring title = Wide(desc.caption);
    SetLastError(ERROR_SUCCESS);
    if (CreateWindowExW(0, kWindowClass, title.c_str(), style, desc.bounds.left, desc.bounds.top,
                        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                        GetModuleHandleW(nullptr), this) == nullptr) {
      // The reason is read before the clean-up, which could overwrite the last error. The brush
      // and font are freed by hand because a constructor that throws does not get its destructor
      // run.
      const std::string why = FailureText("CreateWindowEx", GetLastError());
      DeleteObject(controlFont_);
      DeleteObject(background_);
      throw std::runtime_error(why);
    }
  }

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  ~Window() {
    // The canvas font has to leave the DC while the window still exists. Destroying the window
    // then destroys its controls, and only after that are the font and brush they used deleted.
    RefreshCanvas();
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    DeleteObject(controlFont_);
    DeleteObject(background_);
  }

  HWND Hwnd() const { return hwnd_; }

  // Creates a control below the existing ones: the order the dialog manager moves the focus in.
  HWND NewControl(const ControlDesc& desc, ControlHandle handle) {
    const bool button = desc.kind == ControlKind::Button;
    // The id encodes the position in controls_, which only grows: the third control gets 102, and
    // OnCommand turns 102 back into index 2.
    const int id = kFirstControlId + static_cast<int>(controls_.size());
    const std::wstring text = Wide(desc.text);
    SetLastError(ERROR_SUCCESS);
    HWND hwnd = CreateWindowExW(
        button ? 0 : WS_EX_CLIENTEDGE, button ? L"BUTTON" : L"EDIT", text.c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (button ? BS_PUSHBUTTON : ES_AUTOHSCROLL),
        desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height, hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) {
      throw std::runtime_error(FailureText("CreateWindowEx of a control", GetLastError()));
    }
    // WM_SETFONT hands over no ownership: the controls share controlFont_, which must outlive
    // them.
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont_), FALSE);
    // Added only once the control exists, so a failed creation leaves ids and positions in step.
    controls_.push_back({handle, button});
    return hwnd;
  }

  void ShowWindow() {
    const int show = state_ == WindowState::Maximized   ? SW_SHOWMAXIMIZED
                     : state_ == WindowState::Minimized ? SW_SHOWMINIMIZED
                                                        : SW_SHOWNORMAL;
    ::ShowWindow(hwnd_, show);
    // Paints the window now instead of when the message queue runs empty.
    UpdateWindow(hwnd_);
    // Focus starts on the first control, as in a dialog.
    if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) SetFocus(first);
  }

  void PaintText(int x, int y, std::string_view text, const FontDesc& font, TColor brush) {
    HDC dc = GetDC(hwnd_);  // the class's own DC: what is selected stays selected
    // The font is rebuilt only when its pixel size changes; the colours are set on each call.
    if (canvasFont_ == nullptr || canvasFontPixels_ != font.pixels) {
      HFONT next = MessageFont(font.pixels);
      // The new font is selected before the old one is deleted, since GDI objects must not be
      // deleted while selected into a DC.
      SelectObject(dc, next);
      if (canvasFont_ != nullptr) DeleteObject(canvasFont_);
      canvasFont_ = next;
      canvasFontPixels_ = font.pixels;
    }
    SetTextColor(dc, Ref(font.color));
    SetBkColor(dc, Ref(brush));
    // OPAQUE makes TextOutW fill the text's box with the background colour, which is how the brush
    // colour gets painted.
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const std::wstring wide = Wide(text);
    ::TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
    ReleaseDC(hwnd_, dc);
  }

  void RefreshWindow() {
    // RDW_UPDATENOW makes the repaint finish before the call returns. Text drawn by PaintText is
    // erased by it and has to be painted again.
    RedrawWindow(hwnd_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }

  // Selects the stock objects back into the DC and frees the font selected for painting.
  void RefreshCanvas() {
    // No font means nothing was painted since the last reset, so repeated calls do nothing.
    if (canvasFont_ == nullptr) return;
    HDC dc = GetDC(hwnd_);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    ReleaseDC(hwnd_, dc);
    DeleteObject(canvasFont_);
    canvasFont_ = nullptr;
    canvasFontPixels_ = 0;
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      // HandleMessage uses hwnd_ for messages sent during creation, before CreateWindowExW has
      // returned it.
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Messages that arrive ahead of WM_NCCREATE find null here and go to DefWindowProcW.
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The last message a window gets: the link is cut so nothing later reaches the object, while
    // self, read just above, still handles this one.
    if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return self != nullptr ? self->HandleMessage(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  }

 private:
  struct Control {
    ControlHandle handle;
    bool button;
  };

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_COMMAND:
        OnCommand(LOWORD(wp), HIWORD(wp), lp);
        return 0;
      case WM_ACTIVATE:
        // When a control was given the focus, DefWindowProcW is skipped, as it would move the
        // focus to the window itself.
        if (OnActivate(LOWORD(wp) != WA_INACTIVE)) return 0;
        break;
      case WM_ERASEBKGND:
        OnEraseBackground(reinterpret_cast<HDC>(wp));
        // Nonzero tells the system that the background is already erased.
        return 1;
      case WM_PAINT:
        OnPaint();
        return 0;
      case WM_CLOSE:  // reported; the class library decides
        if (events_ != nullptr) events_->CloseRequested(handle_);
        // DefWindowProcW would destroy the window at this point, so the message stops here.
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

  void OnCommand(int id, int code, LPARAM from) {
    // Enter: the dialog manager asks for IDOK, which no control has; the focused one is pressed.
    if (id == IDOK && from == 0) {
      HWND focus = GetFocus();
      if (focus == nullptr || !IsChild(hwnd_, focus)) return;
      // The press goes on under the focused control's own id; if that is an edit box, the button
      // test below drops it.
      id = GetDlgCtrlID(focus);
      code = BN_CLICKED;
    }
    const int index = id - kFirstControlId;
    // Drops other notifications, such as an edit box's changes, and foreign ids: Escape's IDCANCEL
    // is 2, giving index -98.
    if (code != BN_CLICKED || index < 0 || index >= static_cast<int>(controls_.size())) return;
    const Control control = controls_[static_cast<std::size_t>(index)];
    // The report comes last, and HandleMessage returns without touching the object again, as the
    // listener may delete the window.
    if (control.button && events_ != nullptr) events_->Clicked(control.handle);
  }

  // As a dialog does, the focus comes back to the control that had it; true when it was given.
  bool OnActivate(bool active) {
    if (!active) {
      HWND focus = GetFocus();
      if (focus != nullptr && IsChild(hwnd_, focus)) focus_ = focus;
      return false;
    }
    // The remembered control may have been destroyed since, and a minimized window should not take
    // the focus for it.
    if (focus_ == nullptr || !IsWindow(focus_) || IsIconic(hwnd_)) return false;
    SetFocus(focus_);
    return true;
  }

  void OnEraseBackground(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, background_);
  }

  // Nothing is kept: the erased background is the whole picture.
  void OnPaint() {
    PAINTSTRUCT ps;
    // BeginPaint triggers the pending erase and marks the area valid; without it the system would
    // keep sending WM_PAINT.
    BeginPaint(hwnd_, &ps);
    EndPaint(hwnd_, &ps);
  }

  HWND hwnd_ = nullptr;
  WindowHandle handle_;
  WidgetEvents* events_;
  WindowState state_;
  HBRUSH background_;
  HFONT controlFont_;           // the font its controls use
  HFONT canvasFont_ = nullptr;  // selected into its own DC for painting
  int canvasFontPixels_ = 0;
  HWND focus_ = nullptr;           // the control that had the focus when it was deactivated
  std::vector<Control> controls_;  // by control id, from kFirstControlId
};

std::unique_ptr<WidgetSet> CreatePlatformWidgetSet() {
  return std::make_unique<Win32WidgetSet>();
}

Win32WidgetSet::Win32WidgetSet() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC;  // one device context for the window's life: selections persist
  wc.lpfnWndProc = Window::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kWindowClass;
  SetLastError(ERROR_SUCCESS);
  if (RegisterClassExW(&wc) == 0) {
    const DWORD error = GetLastError();
    // A class that is already registered will do, so a second set in the same program can start.
    if (error != ERROR_CLASS_ALREADY_EXISTS) {
      throw std::runtime_error(FailureText("RegisterClassEx", error));
    }
  }
}

Win32WidgetSet::~Win32WidgetSet() {
  // The windows go first, because a class cannot be unregistered while windows of it exist.
  windows_.Clear();
  UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
}

double Win32WidgetSet::ScreenPpi(int, int) {
  HDC screen = GetDC(nullptr);
  // A missing screen DC reports 0, the interface's value for unknown, which EffectivePpi turns
  // into 96.
  const int ppi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return ppi;
}

std::uint32_t Win32WidgetSet::TickCount() {
  // Wraps to 0 after about 49.7 days, so intervals are best taken as unsigned differences.
  return ::GetTickCount();
}

HWND Win32WidgetSet::Hwnd(WindowHandle window) const {
  return Find(window).Hwnd();
}

WindowHandle Win32WidgetSet::NewWindow(const WindowDesc& desc) {
  const bool first = windows_.Next() == WindowHandle{0};
  try {
    // The window needs its handle for its events before it is in the table, so Next() supplies the
    // one Add is about to give. If the constructor throws, nothing is added.
    return windows_.Add(std::make_unique<Window>(desc, windows_.Next(), events_));
  } catch (const std::runtime_error& e) {
    // Wine with no display to show windows on makes none, and says no more.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    // Asked without a buffer, the call returns the size needed with the terminator: 0 when DISPLAY
    // is unset, 1 when it is empty, 3 for ":0". Above 1 a display is named, so the original error
    // goes on unchanged.
    if (!first || !wine || GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 1) throw;
    throw std::runtime_error(std::string("Wine has no display to show windows on (DISPLAY "
                                         "names none): ") +
                             e.what());
  }
}

ControlHandle Win32WidgetSet::NewControl(WindowHandle window, const ControlDesc& desc) {
  Window& parent = Find(window);
  // The entry keeps a plain pointer to the parent Window, which its unique_ptr holds at a fixed
  // address until DeleteWindow.
  return controls_.Add({&parent, parent.NewControl(desc, controls_.Next())});
}

void Win32WidgetSet::ShowWindow(WindowHandle window) {
  Find(window).ShowWindow();
}

void Win32WidgetSet::HideWindow(WindowHandle window) {
  ::ShowWindow(Find(window).Hwnd(), SW_HIDE);
}

void Win32WidgetSet::DeleteWindow(WindowHandle window) {
  const Window* deleted = &Find(window);
  // Control entries are matched by the Window's address, so they go before the Window itself is
  // destroyed.
  controls_.RemoveIf([deleted](const Control& control) { return control.window == deleted; });
  windows_.Remove(window);
}

void Win32WidgetSet::SetWindowCaption(WindowHandle window, std::string_view caption) {
  SetWindowTextW(Find(window).Hwnd(), Wide(caption).c_str());
}

void Win32WidgetSet::SetControlText(ControlHandle control, std::string_view text) {
  SetWindowTextW(Find(control).hwnd, Wide(text).c_str());
}

void Win32WidgetSet::SetControlBounds(ControlHandle control, const TRect& bounds) {
  // SWP_NOZORDER leaves the stacking order alone, and with it the order in which Tab visits the
  // controls.
  SetWindowPos(Find(control).hwnd, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32WidgetSet::PaintText(WindowHandle window, int x, int y, std::string_view text,
                               const FontDesc& font, TColor brush) {
  Find(window).PaintText(x, y, text, font, brush);
}

void Win32WidgetSet::RefreshWindow(WindowHandle window) {
  Find(window).RefreshWindow();
}

void Win32WidgetSet::RefreshCanvas(WindowHandle window) {
  Find(window).RefreshCanvas();
}

void Win32WidgetSet::Run() {
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on failure; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Tab, Space and Enter move and press as in a dialog, in the window the message is for.
    HWND top = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // A message IsDialogMessageW has handled is already dispatched and must not be dispatched
    // again.
    if (top != nullptr && IsDialogMessageW(top, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Win32WidgetSet::Quit() {
  PostQuitMessage(0);
}

void Win32WidgetSet::ReportError(std::string_view message, std::optional<WindowHandle> owner) {
  // Written as it is, so that the C runtime's formatting stays out of the executable.
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // An owner that names no window leaves the box without one instead of throwing, so the message
  // still appears.
  const auto* window = owner ? windows_.Find(*owner) : nullptr;
  // The box runs its own message loop until dismissed, so other windows of the program may receive
  // messages before this returns.
  MessageBoxW(window != nullptr ? (*window)->Hwnd() : nullptr, Wide(message).c_str(), L"Error",
              MB_OK | MB_ICONERROR);
}

}  // namespace gui
