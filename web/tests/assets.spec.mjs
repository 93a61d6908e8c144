import { expect, test } from '@playwright/test';
import { logIn, serviceState, waitForResult } from './service.mjs';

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

test('the pages run without breaking their content policy', async ({ page }) => {
  const broken = [];
  page.on('console', (message) => {
    if (message.type() === 'error' && !/401/.test(message.text())) broken.push(message.text());
  });
  page.on('pageerror', (error) => broken.push(error.message));
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  expect(broken).toEqual([]);
});
