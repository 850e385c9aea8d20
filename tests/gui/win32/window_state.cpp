// Says how Wine's window manager has the top-level window titled ARGV[1]: "minimised",
// "shown" or "none", for tests that must wait until Wine has taken in what X did to it.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  HWND window = argc > 1 ? FindWindowA(nullptr, argv[1]) : nullptr;
  std::puts(window == nullptr ? "none" : IsIconic(window) ? "minimised" : "shown");
  return 0;
}
