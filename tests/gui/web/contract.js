// The contract runner's side of the page, an emscripten JavaScript library: its bridge to the
// test driver (tests/gui/web/run_contract.py), which serves its requests for screenshots and
// viewport sizes while the suite waits through Asyncify, and what the suite reads of the page.
mergeInto(LibraryManager.library, {
  JsSetUpBridge: function () {
    const t = (Module.test = {
      output: [],
      request: null,
      done: null,
      boxText: null,
    });
    for (const name of ['log', 'error']) {
      const original = console[name].bind(console);
      console[name] = (text) => {
        t.output.push(String(text));
        original(text);
      };
    }
    // Reads and closes the page's error message once it shows.
    setInterval(() => {
      const dialog = document.getElementById('gridcollect-error');
      if (t.watchBox && dialog && dialog.open) {
        t.boxText = dialog.querySelector('p').textContent;
        t.watchBox = false;
        dialog.close();
      }
    }, 10);
  },

  // Asks the driver for a screenshot ("shot") or a viewport of width x height (0: the full
  // one), and waits for its answer.
  JsAsk: function (kind, width, height) {
    return Asyncify.handleAsync(async () => {
      const t = Module.test;
      const request = { kind: UTF8ToString(kind) };
      if (width > 0) request.size = [width, height];
      await new Promise((resolve) => {
        t.answer = (answer) => {
          t.request = null;
          t.answered = answer;
          resolve();
        };
        t.request = request;
      });
    });
  },

  // The screenshot the driver gave (a PNG, base64), decoded into malloc'ed RGBA pixels.
  JsShotPixels: function (width, height) {
    return Asyncify.handleAsync(async () => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + Module.test.answered;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(image, 0, 0);
      const rgba = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      const pixels = _malloc(rgba.length);
      HEAPU8.set(rgba, pixels);
      HEAP32[width >> 2] = canvas.width;
      HEAP32[height >> 2] = canvas.height;
      return pixels;
    });
  },

  JsSettle: function () {
    return Asyncify.handleAsync(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  },

  // Client pixels of a control: its box on the page, in device pixels.
  JsGeometry: function (set, control, bounds) {
    const r = Module.widgetSet.control(set, control).element.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    [r.left, r.top, r.width, r.height].forEach((v, i) => {
      HEAP32[(bounds >> 2) + i] = Math.round(v * dpr);
    });
  },

  JsText: function (set, control) {
    const e = Module.widgetSet.control(set, control).element;
    return allocateUTF8(e.tagName === 'INPUT' ? e.value : e.textContent);
  },

  // How many pixels of the window's canvas in the rectangle have been painted (are not clear).
  JsPaintedPixels: function (set, window, left, top, width, height) {
    const w = Module.widgetSet.window(set, window);
    const data = w.ctx.getImageData(left, top, width, height).data;
    let painted = 0;
    for (let i = 3; i < data.length; i += 4) painted += data[i] !== 0;
    return painted;
  },

  JsClick: function (set, control) {
    Module.widgetSet.control(set, control).element.click();
  },

  JsTitle: function () {
    return allocateUTF8(document.title);
  },

  // The viewport's size in CSS pixels is rounded; the window's is the device pixels it covers.
  JsFillsTheViewport: function (set, window) {
    const r = Module.widgetSet.window(set, window).main.getBoundingClientRect();
    return (
      r.left === 0 &&
      r.top === 0 &&
      Math.abs(r.width - innerWidth) < 1 &&
      Math.abs(r.height - innerHeight) < 1
    );
  },

  JsWatchForMessageBox: function () {
    Module.test.boxText = null;
    Module.test.watchBox = true;
  },

  JsMessageBoxText: function () {
    return Module.test.boxText === null ? 0 : allocateUTF8(Module.test.boxText);
  },

  // The wall clock's time since the page's origin, which the widget set does not read.
  JsPageClock: function () {
    return Date.now() - performance.timeOrigin;
  },

  JsDone: function (result) {
    Module.test.done = result;
  },

  // How often the window's canvas has been given a font since this was first asked, counted
  // by the canvas itself (its `font` property, wrapped here); -1 while the window has no font
  // selected for painting.
  JsCanvasFontsSet: function (set, window) {
    const w = Module.widgetSet.window(set, window);
    const ctx = w.ctx;
    if (!ctx.fontsSet) {
      const font = Object.getOwnPropertyDescriptor(CanvasRenderingContext2D.prototype, 'font');
      let count = 0;
      Object.defineProperty(ctx, 'font', {
        get() {
          return font.get.call(this);
        },
        set(value) {
          count++;
          font.set.call(this, value);
        },
      });
      ctx.fontsSet = () => count;
    }
    return w.font ? ctx.fontsSet() : -1;
  },
});
