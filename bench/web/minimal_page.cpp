// The smallest page the web widget set's page can be measured against: built with the same
// emscripten flags into the same kind of self-contained page, it makes the same six controls at
// their stored places (96 pixels per inch scaled to the page's ratio) and paints one "#", with
// nothing of our class library, the game or the stored layout.
#include <emscripten.h>

// clang-format off
EM_JS(void, MakeWindow, (), {
  const dpr = window.devicePixelRatio || 1;
  document.title = "Form1";
  const main = document.createElement("main");
  main.setAttribute("aria-label", "Form1");
  main.style.cssText = "position:fixed;left:0;top:0;right:0;bottom:0;overflow:hidden;background:#fff";
  const canvas = document.createElement("canvas");
  canvas.style.cssText = "position:absolute;left:0;top:0;width:100%;height:100%";
  canvas.width = Math.round(innerWidth * dpr);
  canvas.height = Math.round(innerHeight * dpr);
  main.appendChild(canvas);
  const scaled = (v) => Math.round(v * dpr) / dpr + "px";
  const controls = [["start", 136, 544, 75, 25], ["up", 581, 464, 75, 25],
                    ["left", 520, 512, 75, 25], ["right", 640, 512, 75, 25],
                    ["down", 581, 560, 75, 25], ["", 217, 544, 80, 23]];
  for (const c of controls) {
    const e = document.createElement(c[0] ? "button" : "input");
    if (c[0]) e.textContent = c[0];
    Object.assign(e.style, {position: "absolute", boxSizing: "border-box", margin: "0",
                            left: scaled(c[1]), top: scaled(c[2]), width: scaled(c[3]),
                            height: scaled(c[4]), fontSize: 12 + "px"});
    main.appendChild(e);
  }
  document.body.appendChild(main);
  const ctx = canvas.getContext("2d");
  ctx.font = Math.round(16 * dpr) + "px sans-serif";
  ctx.fillText("#", 30 * dpr, 30 * dpr + 15);
});
// clang-format on

int main() {
  MakeWindow();
  return 0;
}
