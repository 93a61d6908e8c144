import { expect, test } from '@playwright/test';
import { cliSearch, drawnRows, logIn, serviceState, waitForResult } from './service.mjs';

test('a 100,000-row result scrolls to its end with only the rows in view drawn', async ({
  page,
}) => {
  const { big } = serviceState();
  await logIn(page, big.address);
  await waitForResult(page);
  const form = page.locator('#query-form');
  await form.locator('[name=from]').fill('');
  await form.locator('[name=to]').fill('');
  await form.locator('button[type=submit]').click();
  await waitForResult(page);
  const expected = await cliSearch(big, []);
  expect(expected.count).toBeGreaterThan(99_000);
  await expect(page.locator('#total-count')).toHaveText(String(expected.count));
  expect(await page.locator('.grid-body [role=row]').count()).toBeLessThan(100);

  await page.locator('.grid').focus();
  await page.keyboard.press('End');
  const last = page.locator(`[aria-rowindex="${expected.count + 1}"][data-filled=true]`);
  await expect(last).toHaveAttribute('aria-selected', 'true');
  const shown = await drawnRows(page);
  expect(shown.at(-1)).toEqual(expected.rows.at(-1));
  expect(shown).toEqual(expected.rows.slice(expected.rows.length - shown.length));
  expect(await page.locator('.grid-body [role=row]').count()).toBeLessThan(100);

  await page.keyboard.press('ArrowUp');
  await expect(page.locator(`[aria-rowindex="${expected.count}"]`)).toHaveAttribute(
    'aria-selected',
    'true',
  );
  await page.keyboard.press('Home');
  await expect(page.locator('[aria-rowindex="2"][data-filled=true]')).toHaveAttribute(
    'aria-selected',
    'true',
  );
});
