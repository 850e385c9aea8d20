// ESLint's rules for the web set's JavaScript; the page's own scripts are ES5, read everywhere.
import js from '@eslint/js';
import globals from 'globals';

// An emscripten JavaScript library in `files`, with what emscripten gives it and `more`.
const library = (files, more) => ({
  files,
  languageOptions: {
    ecmaVersion: 2022,
    sourceType: 'script',
    globals: {
      ...globals.browser,
      mergeInto: 'readonly',
      LibraryManager: 'readonly',
      Module: 'readonly',
      UTF8ToString: 'readonly',
      ...more,
    },
  },
});

export default [
  { ignores: ['gui/web/node_modules/'] },
  js.configs.recommended,
  // The widget set's library; the click handler is the C++ side's.
  library(['gui/web/widgetset.js'], { _gridcollect_clicked: 'readonly' }),
  {
    files: ['gui/web/{page_guard,page_check,page_start,register_sw}.js'],
    languageOptions: {
      ecmaVersion: 5,
      sourceType: 'script',
      // Typed arrays come with WebAssembly, where the page uses them.
      globals: { ...globals.browser, Uint8Array: 'readonly' },
    },
  },
  // The contract runner's side of its page, in the tests.
  library(['tests/gui/web/contract.js'], {
    Asyncify: 'readonly',
    allocateUTF8: 'readonly',
    HEAPU8: 'readonly',
    HEAP32: 'readonly',
    _malloc: 'readonly',
  }),
  {
    files: ['gui/web/sw.js.in'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: globals.serviceworker },
  },
  {
    files: ['gui/web/eslint.config.mjs'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module' },
  },
];
