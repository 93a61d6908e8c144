// The page's tests: Debian's chromium, headless, against a real melkrado serve on loopback that
// tests/globalsetup.mjs starts over sample archives it writes.
import { defineConfig } from '@playwright/test';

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
    launchOptions: {
      executablePath: process.env.MELKRADO_CHROMIUM ?? '/usr/bin/chromium',
      // Chromium reaches for its makers' hosts unless told not to; the machine has no network.
      args: [
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
});
