import AxeBuilder from '@axe-core/playwright';
import { expect, test } from '@playwright/test';
import { logIn, serviceState, waitForResult } from './service.mjs';

async function seriousFindings(page) {
  const results = await new AxeBuilder({ page }).analyze();
  return results.violations
    .filter((violation) => ['serious', 'critical'].includes(violation.impact))
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(' ')}`);
}

test('the login and main pages have no serious accessibility finding', async ({ page }) => {
  const { small } = serviceState();
  await page.goto(`${small.address}/login`);
  await expect(page.locator('#login-form button')).not.toHaveText('');
  expect(await seriousFindings(page)).toEqual([]);
  await logIn(page, small.address);
  await waitForResult(page);
  await page.locator('.grid').focus();
  await page.keyboard.press('ArrowDown');
  expect(await seriousFindings(page)).toEqual([]);
});

test.describe('on a 360 px wide phone', () => {
  test.use({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true });

  test('the page reflows without a sideways scroll, the grid scrolls inside', async ({ page }) => {
    const { small } = serviceState();
    await logIn(page, small.address);
    await waitForResult(page);
    const widths = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      grid: document.querySelector('.grid').getBoundingClientRect().right,
    }));
    expect(widths.page).toBeLessThanOrEqual(360);
    expect(widths.grid).toBeLessThanOrEqual(360);
    for (const control of await page.locator('#query-form input, #query-form button').all()) {
      const box = await control.boundingBox();
      expect(box.x).toBeGreaterThanOrEqual(0);
      expect(box.x + box.width).toBeLessThanOrEqual(360);
    }
    expect(await seriousFindings(page)).toEqual([]);
  });
});

test('the grid is worked from the keyboard: arrows move the selection', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  const grid = page.locator('.grid');
  await grid.focus();
  await page.keyboard.press('ArrowDown');
  await expect(grid).toHaveAttribute('aria-activedescendant', 'grid-row-0');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowUp');
  await expect(grid).toHaveAttribute('aria-activedescendant', 'grid-row-1');
  await expect(page.locator('#grid-row-1')).toHaveAttribute('aria-selected', 'true');
  await expect(page.locator('#grid-row-0')).toHaveAttribute('aria-selected', 'false');
});

test('Shift extends the chosen rows, Ctrl toggles one, Ctrl+A chooses all', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  const grid = page.locator('.grid');
  const chosen = page.locator('.grid-body [aria-selected=true]');
  await grid.focus();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Shift+ArrowDown');
  await page.keyboard.press('Shift+ArrowDown');
  await expect(chosen).toHaveCount(3);
  await expect(grid).toHaveAttribute('aria-activedescendant', 'grid-row-2');
  await page.locator('#grid-row-1').click({ modifiers: ['Control'] });
  await expect(chosen).toHaveCount(2);
  await expect(page.locator('#grid-row-1')).toHaveAttribute('aria-selected', 'false');
  await page.keyboard.press('Control+a');
  const drawn = await page.locator('.grid-body [role=row]').count();
  await expect(chosen).toHaveCount(drawn);
  await page.locator('#grid-row-4').click();
  await expect(chosen).toHaveCount(1);
});

test('a column is sorted from the keyboard through its header', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  const header = page.locator('[role=columnheader][data-column=callTime]');
  await header.locator('button').focus();
  await page.keyboard.press('Enter');
  await expect(header).toHaveAttribute('aria-sort', 'ascending');
  await waitForResult(page);
  await page.keyboard.press('Enter');
  await expect(header).toHaveAttribute('aria-sort', 'descending');
});
