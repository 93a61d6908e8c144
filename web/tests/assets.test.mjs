import { expect, test } from '@playwright/test';
import { createHash } from 'node:crypto';
import { logIn, serviceState, waitForResult } from './service.mjs';
import { listRecordings } from './playerparts.mjs';

const kFiles = [
  { path: '/', type: 'text/html; charset=utf-8' },
  { path: '/login', type: 'text/html; charset=utf-8' },
  { path: '/assets/app.js', type: 'text/javascript; charset=utf-8' },
  { path: '/assets/app.css', type: 'text/css; charset=utf-8' },
  { path: '/assets/favicon.svg', type: 'image/svg+xml' },
];

for (const { path, type } of kFiles) {
  test(`${path} is served with its type, an ETag and the strict policy`, async ({ request }) => {
    const { address } = serviceState().small;
    const answer = await request.get(address + path);
    expect(answer.status()).toBe(200);
    const headers = answer.headers();
    expect(headers['content-type']).toBe(type);
    expect(headers['content-security-policy']).toContain("script-src 'self'");
    expect(headers['cache-control']).toBe('no-cache');
    const again = await request.get(address + path, {
      headers: { 'If-None-Match': headers.etag },
    });
    expect(again.status()).toBe(304);
    expect(await again.body()).toHaveLength(0);
  });
}

for (const path of [
  '/assets/',
  '/assets/none.js',
  '/assets/index.html',
  '/assets/..%2Fapp.js',
  '/assets/%2E%2E/%2E%2E/etc/passwd',
  '/assets/APP.JS',
  '/index.html',
]) {
  test(`${path} is not served`, async ({ request }) => {
    const answer = await request.get(serviceState().small.address + path);
    expect(answer.status()).toBe(404);
    expect(await answer.json()).toEqual({ error: 'no such resource' });
  });
}

test('the texts are refused in a language the page lacks', async ({ request }) => {
  const answer = await request.get(`${serviceState().small.address}/api/texts?lang=fr`);
  expect(answer.status()).toBe(400);
});

// The page's errors and its console's, but for the refused session a login page asks about.
function brokenMessages(page) {
  const broken = [];
  page.on('console', (message) => {
    if (message.type() === 'error' && !/401/.test(message.text())) broken.push(message.text());
  });
  page.on('pageerror', (error) => broken.push(error.message));
  return broken;
}

test('the pages run without breaking their content policy', async ({ page }) => {
  const broken = brokenMessages(page);
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  expect(broken).toEqual([]);
});

// Every inline style the page holds (wavesurfer's in the player's shadow root) must be one the
// policy names by its hash: a new wavesurfer with other rules fails here, not silently.
async function inlineStyleHashes(page) {
  const texts = await page
    .locator('.player-wave > div')
    .evaluateAll((hosts) =>
      hosts.flatMap((host) =>
        [...(host.shadowRoot?.querySelectorAll('style') ?? [])].map((style) => style.textContent),
      ),
    );
  return texts.map((text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`);
}

for (const { name, viewport } of [
  { name: 'wide', viewport: { width: 1280, height: 800 } },
  { name: 'phone', viewport: { width: 360, height: 740 } },
]) {
  test(`the pages run without breaking their content policy, the player shown (${name})`, async ({
    page,
  }) => {
    await page.setViewportSize(viewport);
    const broken = brokenMessages(page);
    const { small } = serviceState();
    await logIn(page, small.address);
    await waitForResult(page);
    await listRecordings(page, '*.TS2');
    await page.locator('#grid-row-0').click();
    await expect(page.locator('.player-wave canvas').first()).toBeVisible();
    expect(broken).toEqual([]);
    const hashes = await inlineStyleHashes(page);
    expect(hashes).toHaveLength(1);
    const policy = (await page.request.get(`${small.address}/`)).headers()[
      'content-security-policy'
    ];
    const styleSources = policy.match(/style-src ([^;]*)/)[1].split(' ');
    expect(styleSources).toEqual(expect.arrayContaining(hashes));
    expect(styleSources).not.toContain("'unsafe-inline'");
  });
}
