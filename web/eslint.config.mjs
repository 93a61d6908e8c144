import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/', 'dist/', 'test-results/'] },
  js.configs.recommended,
  {
    files: ['src/**/*.js'],
    languageOptions: { globals: globals.browser, sourceType: 'module' },
  },
  {
    files: ['*.mjs', 'tests/**/*.js', 'tests/**/*.mjs'],
    // Tests run in node, and the functions they hand page.evaluate in the page.
    languageOptions: { globals: { ...globals.node, ...globals.browser }, sourceType: 'module' },
  },
];
