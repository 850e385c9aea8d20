// Runs the widget-set contract on the Win32 widget set (under Wine in CI). The screen's
// pixels per inch are the system's; the runner sets them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/gui/widgetset_contract.h"
#include "tests/gui/win32/win32_probe.h"

namespace gui::contract {
namespace {

using Probe = Win32WidgetSetProbe;

std::string* boxText = nullptr;

// A window's text, as UTF-8.
std::string TextOf(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

class Win32Backend : public ContractBackend {
 public:
  std::unique_ptr<WidgetSet> Create() override { return std::make_unique<Win32WidgetSet>(); }

  void Settle(WidgetSet&) override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    GdiFlush();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }

  // What the screen shows of the client area: the only record of immediate painting.
  Pixels Grab(WidgetSet& w, WindowHandle window) override {
    HWND hwnd = Probe::Hwnd(w, window);
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int width = client.right;
    const int height = client.bottom;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();

    Pixels p{width, height, {}};
    p.data.reserve(static_cast<std::size_t>(width) * height);
    const auto* px = static_cast<const std::uint8_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
      p.data.push_back({px[4 * i + 2], px[4 * i + 1], px[4 * i]});
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return p;
  }

  TRect Geometry(WidgetSet& w, ControlHandle control) override {
    HWND hwnd = Probe::Hwnd(w, control);
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }

  std::string Title(WidgetSet& w, WindowHandle window) override {
    return TextOf(Probe::Hwnd(w, window));
  }

  std::string Text(WidgetSet& w, ControlHandle control) override {
    return TextOf(Probe::Hwnd(w, control));
  }

  bool Maximized(WidgetSet& w, WindowHandle window) override {
    return IsZoomed(Probe::Hwnd(w, window)) != FALSE;
  }

  void Restore(WidgetSet& w, WindowHandle window) override {
    ShowWindow(Probe::Hwnd(w, window), SW_RESTORE);
  }
  void Maximize(WidgetSet& w, WindowHandle window) override {
    ShowWindow(Probe::Hwnd(w, window), SW_MAXIMIZE);
  }

  // A thread timer looks for the message box among the thread's windows (it runs inside the
  // box's own message loop), reads its text and presses OK.
  void CloseNextMessageBox(std::string& text) override {
    boxText = &text;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
      HWND box = nullptr;
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND hwnd, LPARAM found) {
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            if (std::wstring_view(name) != L"#32770") return TRUE;
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&box));
      if (box == nullptr) return;
      KillTimer(nullptr, timer);
      wchar_t said[512] = {};
      GetDlgItemTextW(box, 0xFFFF, said, 512);  // a message box's text
      char utf8[1024] = {};
      WideCharToMultiByte(CP_UTF8, 0, said, -1, utf8, sizeof utf8, nullptr, nullptr);
      *boxText = utf8;
      SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
  }

  std::optional<std::uint64_t> SelectedFont(WidgetSet& w, WindowHandle window) override {
    return Probe::SelectedFont(w, window);
  }

  // Windows tells the time it started only by the clocks its tick count comes from.
  std::optional<std::uint64_t> StatedSinceStartMs() override { return std::nullopt; }
};

// Vetoes the creation of every window while installed, as a hook may; it sets `error` first
// where that is not zero.
DWORD vetoError = 0;
LRESULT CALLBACK VetoCreation(int code, WPARAM wp, LPARAM lp) {
  if (code != HCBT_CREATEWND) return CallNextHookEx(nullptr, code, wp, lp);
  if (vetoError != 0) SetLastError(vetoError);
  return 1;
}

// A window or control the system refuses to create: the message gives the error the refusal
// set, or says that it set none, and never an earlier call's.
TEST(Win32WidgetSet, RefusedCreationSaysWhatTheSystemSaid) {
  Win32WidgetSet widgets;
  const WindowHandle window = widgets.NewWindow(WindowDesc{});
  const struct {
    bool control;
    DWORD error;
    const char* said;
  } cases[] = {
      {false, 0, "CreateWindowEx failed (the system gave no reason)"},
      {true, 0, "CreateWindowEx of a control failed (the system gave no reason)"},
      {true, ERROR_ACCESS_DENIED, "CreateWindowEx of a control failed (error 5): Access denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    vetoError = c.error;
    HHOOK hook = SetWindowsHookExW(WH_CBT, VetoCreation, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    SetLastError(ERROR_ALREADY_EXISTS);  // an earlier call's error, unrelated
    try {
      if (c.control) {
        widgets.NewControl(window, ControlDesc{});
      } else {
        widgets.NewWindow(WindowDesc{});
      }
      ADD_FAILURE() << "created";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.said);
    }
    UnhookWindowsHookEx(hook);
  }
}

}  // namespace

ContractBackend& Backend() {
  static Win32Backend backend;
  return backend;
}

}  // namespace gui::contract

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gui::contract::FailTestsThatHang(std::chrono::seconds(60));
  return RUN_ALL_TESTS();
}
