// Starts the program where WebAssembly runs and the page holds what it was made with.
/* global gridcollectSays, gridcollectDamaged -- from page_guard.js */
/* global gridcollectIntact -- from page_check.js */
/* exported gridcollectStarting, Module -- read by page_guard.js and by the program */
var gridcollectStarting = true;
// The page's scripts by name: this one, the guard, the program and its WebAssembly.
function gridcollectScripts() {
  var texts = {};
  var scripts = document.querySelectorAll('script[id^="gridcollect-"]');
  for (var i = 0; i < scripts.length; ++i) texts[scripts[i].id.slice(12)] = scripts[i].text;
  return texts;
}
// A sentence instead of the program, and none of the window the page drew for it: written
// here, for the guard's own gridcollectSays may be what is damaged.
function gridcollectInstead(sentence) {
  var drawn = document.getElementById('gridcollect-form');
  if (drawn) drawn.parentNode.removeChild(drawn);
  var p = document.createElement('p');
  p.textContent = sentence;
  document.body.appendChild(p);
}
var Module;
function gridcollectStart() {
  // Damage first: a damaged check for WebAssembly could say that the browser lacks it.
  var intact = false;
  var why = '';
  try {
    var sums = document.querySelector('meta[name="gridcollect-sums"]');
    intact =
      !!sums &&
      typeof gridcollectSays === 'function' &&
      gridcollectIntact(gridcollectScripts(), sums.content);
  } catch (e) {
    why = ': ' + e; // the check itself is damaged
  }
  if (!intact) {
    console.error('cannot start the program: the page is damaged' + why);
    gridcollectInstead('This page is damaged. Download it again.');
  } else if (typeof WebAssembly !== 'object') {
    gridcollectInstead('This page needs a browser with JavaScript and WebAssembly turned on.');
  } else {
    Module = {
      print: function (text) {
        console.log(text);
      },
      printErr: function (text) {
        console.error(text);
      },
      // Compiled and instantiated at once, so that the program takes the drawn window in one task.
      instantiateWasm: function (imports, receive) {
        var text = document.getElementById('gridcollect-wasm').text;
        var module;
        try {
          var wasm;
          if (typeof Uint8Array.fromBase64 === 'function') {
            wasm = Uint8Array.fromBase64(text);
          } else {
            text = atob(text);
            wasm = new Uint8Array(text.length);
            for (var i = 0; i < text.length; ++i) wasm[i] = text.charCodeAt(i);
          }
          module = new WebAssembly.Module(wasm);
        } catch (e) {
          var newer = !WebAssembly.validate(exceptions);
          console.error(
            'cannot start the program: ' +
              (newer
                ? "the browser lacks WebAssembly's exceptions: "
                : "the page's WebAssembly is damaged: ") +
              e
          );
          gridcollectSays(newer ? 'This page needs a newer browser.' : gridcollectDamaged);
          return {};
        }
        receive(new WebAssembly.Instance(module, imports), module);
        return {};
      },
    };
    // The least use of WebAssembly's exceptions: a tag, thrown and caught.
    var exceptions = new Uint8Array([
      0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3, 2, 1, 0, 0x0d, 3, 1, 0, 0, 0x0a,
      0x0b, 1, 9, 0, 6, 0x40, 8, 0, 7, 0, 0x0b, 0x0b,
    ]);
    var program = document.createElement('script');
    program.text = document.getElementById('gridcollect-program').text;
    document.body.appendChild(program);
  }
}
// Where the page drew the program's window, the rest waits until that frame is painted.
if (document.getElementById('gridcollect-form')) {
  requestAnimationFrame(function () {
    setTimeout(gridcollectStart);
  });
} else {
  gridcollectStart();
}
