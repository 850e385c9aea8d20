// The anchor for start-up under Wine: the main window as a Win32 developer would write it
// by hand, with no class library and no stored layout: the same maximised white window with
// the same five buttons and edit box at their bounds at 96 pixels per inch, in the message
// font, with the same manifest and icon. It paints nothing else and plays nothing.
#include <windows.h>
// after windows.h
#include <commctrl.h>

namespace {

struct Control {
  const wchar_t* kind;
  const wchar_t* text;
  int left, top, width, height;
};

constexpr Control kControls[] = {
    {L"BUTTON", L"start", 136, 544, 75, 25}, {L"BUTTON", L"up", 581, 464, 75, 25},
    {L"BUTTON", L"left", 520, 512, 75, 25},  {L"BUTTON", L"right", 640, 512, 75, 25},
    {L"BUTTON", L"down", 581, 560, 75, 25},  {L"EDIT", L"", 217, 544, 80, 23},
};

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, L"MAINICON");
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"PlainWin32Game";
  RegisterClassExW(&wc);
  constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT outer{0, 0, 776, 464};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND window =
      CreateWindowExW(0, wc.lpszClassName, L"Form1", style, 412, 155, outer.right - outer.left,
                      outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  metrics.lfMessageFont.lfHeight = -MulDiv(9, 96, 72);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  for (const Control& c : kControls) {
    const bool button = c.kind[0] == L'B';
    HWND control = CreateWindowExW(
        button ? 0 : WS_EX_CLIENTEDGE, c.kind, c.text,
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (button ? BS_PUSHBUTTON : ES_AUTOHSCROLL), c.left,
        c.top, c.width, c.height, window, nullptr, instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  ShowWindow(window, SW_SHOWMAXIMIZED);
  UpdateWindow(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DeleteObject(font);
  return 0;
}
