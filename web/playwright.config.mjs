// The page's tests: Debian's chromium, headless, against a real melkrado serve on loopback that
// tests/globalsetup.mjs starts over sample archives it writes.
import { defineConfig } from '@playwright/test';
import { chromiumArguments, chromiumPath } from './tests/chromium.mjs';

export default defineConfig({
  testDir: './tests',
  testMatch: '*.test.mjs',
  timeout: 60_000,
  expect: { timeout: 10_000 },
  workers: 2,
  reporter: [['list']],
  globalSetup: './tests/globalsetup.mjs',
  outputDir: process.env.MELKRADO_WEB_RESULTS ?? 'test-results',
  use: {
    browserName: 'chromium',
    headless: true,
    locale: 'en-US',
    launchOptions: { executablePath: chromiumPath, args: chromiumArguments() },
  },
});
