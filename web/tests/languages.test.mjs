import { expect, test } from '@playwright/test';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { logIn, serviceState, waitForResult } from './service.mjs';

const kLanguages = [
  { tag: 'en', locale: 'en-US' },
  { tag: 'zh-CN', locale: 'zh-CN' },
  { tag: 'zh-TW', locale: 'zh-TW' },
];

async function textsOf(request, address, tag) {
  const answer = await request.get(`${address}/api/texts?lang=${tag}`);
  expect(answer.ok()).toBe(true);
  return (await answer.json()).texts;
}

// Every string a person sees or hears: visible text outside the data (grid rows, totals'
// values, the account's name), accessible names, placeholders and the title.
async function shownStrings(page) {
  return page.evaluate(() => {
    const strings = [document.title];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (parent.closest('[data-value], .grid-body, script, option')) continue;
      if (parent.checkVisibility && !parent.checkVisibility()) continue;
      strings.push(node.textContent);
    }
    for (const element of document.querySelectorAll('[aria-label], [placeholder], [title]')) {
      for (const name of ['aria-label', 'placeholder', 'title'])
        if (element.hasAttribute(name)) strings.push(element.getAttribute(name));
    }
    const language = document.getElementById('language');
    if (language) strings.push(language.selectedOptions[0].textContent);
    return strings.map((text) => text.trim()).filter((text) => /\p{L}/u.test(text));
  });
}

// A text with %1... stands for any value there.
function matcherOf(text) {
  const pattern = text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replace(/%\d/g, '.+');
  return new RegExp(`^${pattern}$`, 's');
}

for (const { tag, locale } of kLanguages) {
  test.describe(`in ${tag}`, () => {
    test.use({ locale, viewport: { width: 1280, height: 800 } });

    test('the page follows the browser and shows only texts of its language', async ({
      page,
      request,
    }) => {
      const { small } = serviceState();
      const texts = Object.values(await textsOf(request, small.address, tag));
      await page.goto(`${small.address}/login`);
      await expect(page.locator('html')).toHaveAttribute('lang', tag);
      await expect(page.locator('#login-form button')).not.toHaveText('');
      for (const text of await shownStrings(page))
        expect(
          texts.some((known) => matcherOf(known).test(text)),
          text,
        ).toBe(true);

      await logIn(page, small.address);
      await waitForResult(page);
      await expect(page.locator('html')).toHaveAttribute('lang', tag);
      const strings = await shownStrings(page);
      expect(strings.length).toBeGreaterThan(20);
      for (const text of strings)
        expect(
          texts.some((known) => matcherOf(known).test(text)),
          text,
        ).toBe(true);

      const folder = process.env.MELKRADO_SCREENSHOTS;
      if (folder) {
        mkdirSync(folder, { recursive: true });
        await page.screenshot({ path: path.join(folder, `web-main-${tag}.png`) });
      }
    });
  });
}

test('a language chosen in the list is kept after a reload', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  await page.locator('#language').selectOption('zh-TW');
  await expect(page.locator('html')).toHaveAttribute('lang', 'zh-TW');
  await expect(page.locator('#logout')).toHaveText('登出');
  await waitForResult(page);
  await page.reload();
  await waitForResult(page);
  await expect(page.locator('#logout')).toHaveText('登出');
  await expect(page.locator('#language')).toHaveValue('zh-TW');
});
