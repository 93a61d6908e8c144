import { expect, test } from '@playwright/test';
import { logIn, serviceState, waitForResult } from './service.mjs';

// The strings a person sees or hears in the player, the downloads and the administrators' views,
// leaving out the data (the recording's name, the accounts and the audit rows).
async function viewStrings(page) {
  return page.evaluate(() => {
    const strings = [];
    for (const root of document.querySelectorAll('.player, .downloads, #admin-slot')) {
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!node.parentElement.closest('[data-value], option')) strings.push(node.textContent);
      }
      for (const element of root.querySelectorAll('[aria-label], [placeholder]')) {
        if (element.closest('[data-value]') && !element.matches('button')) continue;
        for (const name of ['aria-label', 'placeholder'])
          if (element.hasAttribute(name)) strings.push(element.getAttribute(name));
      }
    }
    return strings.map((text) => text.trim()).filter((text) => /\p{L}/u.test(text));
  });
}

function matcherOf(text) {
  const pattern = text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replace(/%\d/g, '.+');
  return new RegExp(`^${pattern}$`, 's');
}

for (const tag of ['en', 'zh-CN', 'zh-TW']) {
  test(`the player and the administrators' views speak ${tag} only`, async ({ page, request }) => {
    const { small } = serviceState();
    const texts = Object.values(
      (await (await request.get(`${small.address}/api/texts?lang=${tag}`)).json()).texts,
    );
    await page.addInitScript((chosen) => localStorage.setItem('melkrado.language', chosen), tag);
    await logIn(page, small.address);
    await waitForResult(page);
    await page.locator('#grid-row-0').click();
    await expect(page.locator('.player')).toBeVisible();
    for (const summary of await page.locator('#admin-slot summary').all()) await summary.click();
    await expect(page.locator('.admin-accounts tbody tr').first()).toBeVisible();
    const strings = await viewStrings(page);
    expect(strings.length).toBeGreaterThan(20);
    for (const text of strings)
      expect(
        texts.some((known) => matcherOf(known).test(text)),
        `"${text}" is not a text of ${tag}`,
      ).toBe(true);
  });
}
