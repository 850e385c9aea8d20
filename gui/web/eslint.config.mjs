// ESLint's rules for the web set's JavaScript: the widget set's emscripten library, the
// page's own scripts (in ES5, which every browser reads, so that an old one can still say
// what it lacks) and the web app's service worker.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/'] },
  js.configs.recommended,
  {
    files: ['widgetset.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: {
        ...globals.browser,
        // What emscripten gives a library: its merging, the module and its helpers, and
        // the functions the C++ side exports.
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        Module: 'readonly',
        UTF8ToString: 'readonly',
        _gridcollect_clicked: 'readonly',
      },
    },
  },
  {
    files: ['page_guard.js', 'page_check.js', 'page_start.js', 'register_sw.js'],
    languageOptions: {
      ecmaVersion: 5,
      sourceType: 'script',
      // Typed arrays come with WebAssembly, where the page uses them.
      globals: { ...globals.browser, Uint8Array: 'readonly' },
    },
  },
  {
    files: ['sw.js.in'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: globals.serviceworker },
  },
  {
    files: ['eslint.config.mjs'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module' },
  },
];
