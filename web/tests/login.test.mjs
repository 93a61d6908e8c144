import { expect, test } from '@playwright/test';
import { kAccounts, logIn, serviceState, waitForResult } from './service.mjs';

test('a wrong password is refused and the right one opens the main page', async ({ page }) => {
  const { address } = serviceState().small;
  await page.goto(`${address}/login`);
  await page.locator('#login-name').fill('ada');
  await page.locator('#login-password').fill('not-the-password');
  await page.locator('#login-form button[type=submit]').click();
  await expect(page.locator('#login-message')).toHaveText(
    'The name or the password is wrong; please try again.',
  );
  await expect(page).toHaveURL(`${address}/login`);

  await page.locator('#login-password').fill(kAccounts[0].password);
  await page.locator('#login-form button[type=submit]').click();
  await page.waitForURL(`${address}/`);
  await expect(page.locator('#account')).toHaveText('Signed in as ada');
  await waitForResult(page);
});

test('the main page without a session goes to the login, and logout ends it', async ({ page }) => {
  const { address } = serviceState().small;
  await page.goto(`${address}/`);
  await page.waitForURL(`${address}/login`);
  await logIn(page, address);
  await page.locator('#logout').click();
  await page.waitForURL(`${address}/login`);
  await page.goto(`${address}/`);
  await page.waitForURL(`${address}/login`);
});
