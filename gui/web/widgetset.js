// The page's side of the web widget set: its helpers and each set's windows on Module.widgetSet.
mergeInto(LibraryManager.library, {
  JsSetUp: function () {
    if (Module.widgetSet) return;
    const ws = (Module.widgetSet = { sets: new Map() });
    ws.text = (text, length) => UTF8ToString(text, length);
    const colours = new Map();
    ws.colour = (rgb) => {
      let css = colours.get(rgb);
      if (css === undefined) {
        css = '#' + rgb.toString(16).padStart(6, '0');
        colours.set(rgb, css);
      }
      return css;
    };
    ws.window = (set, window) => ws.sets.get(set).windows.get(window);
    ws.control = (set, control) => ws.sets.get(set).controls.get(control);
    // Where painting may show: the client area less the controls' union, cut into cells on the
    // grid of their edges so that no point lies in two (even-odd would paint it again).
    ws.clip = (w) => {
      if (!w.clip) {
        const rects = [...w.controls.values()].map((control) => control.bounds);
        const edges = (far) => [...new Set(rects.flatMap(far))].sort((a, b) => a - b);
        const xs = edges(([left, , width]) => [left, left + width]);
        const ys = edges(([, top, , height]) => [top, top + height]);
        const covered = (x, y) =>
          rects.some(
            ([left, top, width, height]) =>
              left <= x && x < left + width && top <= y && y < top + height
          );
        const clip = new Path2D();
        clip.rect(0, 0, w.canvas.width, w.canvas.height);
        for (let j = 0; j + 1 < ys.length; ++j) {
          // The covered cells of a row, each run of them one rectangle.
          for (let i = 0; i + 1 < xs.length; ++i) {
            if (!covered(xs[i], ys[j])) continue;
            let end = i + 1;
            while (end + 1 < xs.length && covered(xs[end], ys[j])) ++end;
            clip.rect(xs[i], ys[j], xs[end] - xs[i], ys[j + 1] - ys[j]);
            i = end - 1;
          }
        }
        w.clip = clip;
      }
      return w.clip;
    };
    ws.place = (control, left, top, width, height) => {
      const w = control.window;
      control.bounds = [left, top, width, height];
      w.clip = null;
      Object.assign(control.element.style, {
        left: left / w.dpr + 'px',
        top: top / w.dpr + 'px',
        width: width / w.dpr + 'px',
        height: height / w.dpr + 'px',
      });
    };
    // One canvas pixel per device pixel; what lies inside the new size stays, the rest goes.
    ws.fit = (w, width, height) => {
      const canvas = w.canvas;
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
      w.clip = null;
      if (kept) w.ctx.drawImage(kept, 0, 0);
    };
    // Refits the canvas whenever its size changes, before the frame is painted; a hidden one stays.
    ws.watchSize = (w) => {
      const observer = new ResizeObserver((entries) => {
        const size = entries[entries.length - 1].contentRect;
        const width = Math.round(size.width * w.dpr);
        const height = Math.round(size.height * w.dpr);
        if (width > 0 && height > 0) ws.fit(w, width, height);
      });
      observer.observe(w.canvas);
      w.observer = observer;
    };
    ws.blank = (w) => w.ctx.clearRect(0, 0, w.canvas.width, w.canvas.height);
    ws.remove = (set, window) => {
      const s = ws.sets.get(set);
      const w = s.windows.get(window);
      w.controls.forEach((control, handle) => s.controls.delete(handle));
      w.observer.disconnect();
      w.main.remove();
      s.windows.delete(window);
    };
    // Shown again after the page was hidden, the window has repainted itself: blank.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState !== 'visible') return;
      ws.sets.forEach((s) => s.windows.forEach((w) => ws.blank(w)));
    });
  },

  JsNewSet: function (set) {
    Module.widgetSet.sets.set(set, { windows: new Map(), controls: new Map() });
  },

  JsDeleteSet: function (set) {
    const ws = Module.widgetSet;
    [...ws.sets.get(set).windows.keys()].forEach((window) => ws.remove(set, window));
    ws.sets.delete(set);
  },

  JsDevicePixelRatio: function () {
    return window.devicePixelRatio || 1;
  },

  JsTickCount: function () {
    return performance.now() >>> 0;
  },

  JsNewWindow: function (set, window, caption, length, colour) {
    const ws = Module.widgetSet;
    const name = ws.text(caption, length);
    // The window the page drew from the same layout, if any, is taken with its controls.
    const drawn = document.getElementById('gridcollect-form');
    const main = drawn || document.createElement('main');
    main.removeAttribute('id');
    main.setAttribute('aria-label', name);
    // Clipped, not hidden: a hidden overflow still scrolls a focused control into view.
    main.style.cssText =
      'position:fixed;left:0;top:0;right:0;bottom:0;overflow:clip;' +
      'background:' +
      ws.colour(colour);
    main.hidden = true;
    const canvas = document.createElement('canvas');
    canvas.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%';
    const unclaimed = [...main.children];
    main.prepend(canvas);
    if (!drawn) document.body.appendChild(main);
    const w = {
      main,
      canvas,
      unclaimed,
      ctx: canvas.getContext('2d'),
      dpr: globalThis.devicePixelRatio || 1,
      controls: new Map(),
      font: 0,
    };
    // Until the engine reports the canvas's size: the viewport's times the ratio.
    canvas.width = Math.round(innerWidth * w.dpr);
    canvas.height = Math.round(innerHeight * w.dpr);
    ws.watchSize(w);
    ws.sets.get(set).windows.set(window, w);
    document.title = name;
  },

  JsNewControl: function (
    set,
    window,
    handle,
    edit,
    left,
    top,
    width,
    height,
    text,
    length,
    fontPixels,
    name,
    nameLength
  ) {
    const ws = Module.widgetSet;
    const w = ws.window(set, window);
    // The page's drawn control next in order, if of this kind: taken as drawn, restyled below.
    const tag = edit ? 'INPUT' : 'BUTTON';
    let element =
      w.unclaimed.length > 0 && w.unclaimed[0].tagName === tag ? w.unclaimed.shift() : null;
    if (element) {
      element.removeAttribute('style');
      element.removeAttribute('aria-label');
    } else {
      element = document.createElement(tag);
    }
    element.type = edit ? 'text' : 'button';
    if (edit) {
      element.value = ws.text(text, length);
    } else {
      element.textContent = ws.text(text, length);
      element.addEventListener('click', () => _gridcollect_clicked(set, handle));
    }
    if (nameLength > 0) element.setAttribute('aria-label', ws.text(name, nameLength));
    Object.assign(element.style, {
      position: 'absolute',
      boxSizing: 'border-box',
      margin: '0',
      fontSize: fontPixels / w.dpr + 'px',
    });
    const control = { element, window: w };
    ws.place(control, left, top, width, height);
    ws.sets.get(set).controls.set(handle, control);
    w.controls.set(handle, control);
    if (element.parentNode !== w.main) w.main.appendChild(element);
  },

  JsShowWindow: function (set, window, shown) {
    const w = Module.widgetSet.window(set, window);
    // Shown again, a window has repainted itself: blank, as on the desktop.
    if (shown && w.main.hidden) Module.widgetSet.blank(w);
    w.unclaimed.splice(0).forEach((element) => element.remove());
    w.main.hidden = !shown;
    // The focus starts on the first control, and shows there (Firefox shows it only when asked).
    if (shown && w.controls.size > 0) {
      w.controls.values().next().value.element.focus({ focusVisible: true });
    }
  },

  JsDeleteWindow: function (set, window) {
    Module.widgetSet.remove(set, window);
  },

  JsSetWindowCaption: function (set, window, caption, length) {
    const name = Module.widgetSet.text(caption, length);
    Module.widgetSet.window(set, window).main.setAttribute('aria-label', name);
    document.title = name;
  },

  JsSetControlText: function (set, control, text, length) {
    const element = Module.widgetSet.control(set, control).element;
    const value = Module.widgetSet.text(text, length);
    if (element.tagName === 'INPUT') {
      element.value = value;
    } else {
      element.textContent = value;
    }
  },

  JsSetControlBounds: function (set, control, left, top, width, height) {
    Module.widgetSet.place(Module.widgetSet.control(set, control), left, top, width, height);
  },

  // Opaque text: the box in the brush colour, then the glyphs, kept off every control.
  JsPaintText: function (set, window, x, y, text, length, pixels, ink, brush) {
    const ws = Module.widgetSet;
    const w = ws.window(set, window);
    const ctx = w.ctx;
    if (w.font !== pixels) {
      ctx.font = pixels + 'px sans-serif';
      w.font = pixels;
      w.measured = null;
    }
    // The text's box, measured once for the font selected.
    const value = ws.text(text, length);
    if (!w.measured || w.measured.value !== value) {
      const m = ctx.measureText(value);
      const ascent = Math.round(m.fontBoundingBoxAscent);
      w.measured = {
        value,
        ascent,
        width: Math.round(m.width),
        height: ascent + Math.round(m.fontBoundingBoxDescent),
      };
    }
    const { ascent, width, height } = w.measured;
    ctx.save();
    ctx.clip(ws.clip(w), 'evenodd');
    ctx.fillStyle = ws.colour(brush);
    ctx.fillRect(x, y, width, height);
    ctx.fillStyle = ws.colour(ink);
    ctx.fillText(value, x, y + ascent);
    ctx.restore();
  },

  JsRefreshWindow: function (set, window) {
    Module.widgetSet.blank(Module.widgetSet.window(set, window));
  },

  JsRefreshCanvas: function (set, window) {
    Module.widgetSet.window(set, window).font = 0;
  },

  // The message shown in the page, over it, until the user presses OK.
  JsShowError: function (message, length) {
    const drawn = document.getElementById('gridcollect-form'); // drawn, and never taken
    if (drawn) drawn.remove();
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
    dialog.querySelector('p').textContent = Module.widgetSet.text(message, length);
    if (!dialog.open) dialog.showModal();
  },
});
