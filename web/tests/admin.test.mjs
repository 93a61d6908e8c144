import { expect, test } from '@playwright/test';
import { drawnRows, logIn, serviceState, waitForResult } from './service.mjs';
import { listRecordings } from './playerparts.mjs';

// Logs in through the login page with a name and password of the test's own.
async function logInAs(page, address, name, password) {
  await page.goto(`${address}/login`);
  await page.locator('#login-name').fill(name);
  await page.locator('#login-password').fill(password);
  await page.locator('#login-form button[type=submit]').click();
}

async function openAccounts(page) {
  await page.locator('summary', { hasText: 'Accounts' }).click();
  await expect(page.locator('.admin-accounts tbody tr[data-account=ada]')).toBeVisible();
}

test('a listener sees no administrator view and only its own channel', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address, 'lee');
  await waitForResult(page);
  await listRecordings(page, '*.*');
  await expect(page.locator('#admin-slot')).toBeHidden();
  await expect(page.locator('summary')).toHaveCount(0);
  const channels = new Set((await drawnRows(page)).map((row) => row[0]));
  expect([...channels]).toEqual(['02']);
});

test('an administrator adds an account that can then log in, and removes it', async ({
  page,
  browser,
}) => {
  const { small } = serviceState();
  const name = `kim${Date.now() % 100000}`;
  await logIn(page, small.address);
  await waitForResult(page);
  await openAccounts(page);
  const form = page.locator('.admin-add');
  await form.locator('[name=name]').fill(name);
  await form.locator('[name=password]').fill('kim-pass-1234');
  await form.locator('[name=channels]').fill('01');
  await form.locator('button[type=submit]').click();
  await expect(page.locator('.admin-accounts > .admin-message')).toHaveText(
    `The account "${name}" was added.`,
  );
  const row = page.locator(`.admin-accounts tr[data-account=${name}]`);
  await expect(row.locator('td')).toHaveText([name, 'Listener', '01', /./]);

  const other = await browser.newPage();
  await logInAs(other, small.address, name, 'kim-pass-1234');
  await other.waitForURL(`${small.address}/`);
  await waitForResult(other);
  await listRecordings(other, '*.*');
  expect(new Set((await drawnRows(other)).map((cells) => cells[0]))).toEqual(new Set(['01']));
  await expect(other.locator('#admin-slot')).toBeHidden();
  await other.close();

  page.once('dialog', (dialog) => dialog.accept());
  await page.getByRole('button', { name: `Remove the account ${name}` }).click();
  await expect(row).toHaveCount(0);
  const gone = await browser.newPage();
  await logInAs(gone, small.address, name, 'kim-pass-1234');
  await expect(gone.locator('#login-message')).not.toHaveText('');
  await gone.close();
});

test("an administrator changes an account's password; both entries must agree", async ({
  page,
  browser,
}) => {
  const { small } = serviceState();
  const name = `pat${Date.now() % 100000}`;
  await logIn(page, small.address);
  await waitForResult(page);
  await openAccounts(page);
  const form = page.locator('.admin-add');
  await form.locator('[name=name]').fill(name);
  await form.locator('[name=password]').fill('pat-pass-1234');
  await form.locator('[name=administrator]').check();
  await form.locator('button[type=submit]').click();
  await page.getByRole('button', { name: `Change the password of ${name}` }).click();
  const dialog = page.getByRole('dialog', { name: `Change the password of ${name}` });
  await dialog.getByLabel('New password:').fill('pat-new-5678');
  await dialog.getByLabel('Input again:').fill('pat-other');
  await dialog.getByRole('button', { name: 'OK' }).click();
  await expect(dialog.getByRole('alert')).toHaveText(
    'Verify new password failed, please try again!',
  );
  await dialog.getByLabel('Input again:').fill('pat-new-5678');
  await dialog.getByRole('button', { name: 'OK' }).click();
  await expect(dialog).toBeHidden();
  await expect(page.locator('.admin-accounts > .admin-message')).toHaveText(
    'Successful in new password modification!',
  );

  const other = await browser.newPage();
  await logInAs(other, small.address, name, 'pat-new-5678');
  await other.waitForURL(`${small.address}/`);
  await expect(other.locator('summary', { hasText: 'Accounts' })).toBeVisible();
  await other.close();
});

test('the audit trail lists the logins, filtered by account', async ({ page, browser }) => {
  const { small } = serviceState();
  const listener = await browser.newPage();
  await logIn(listener, small.address, 'lee');
  await listener.close();
  await logIn(page, small.address);
  await waitForResult(page);
  await page.locator('summary', { hasText: 'Audit trail' }).click();
  const view = page.locator('.admin-audit');
  await view.getByLabel('Account:').fill('lee');
  await view.getByRole('button', { name: 'Show Result' }).click();
  const rows = view.locator('tbody tr');
  await expect(rows.first()).toBeVisible();
  const accounts = await rows.locator('td:nth-child(2)').allTextContents();
  expect(new Set(accounts)).toEqual(new Set(['lee']));
  const actions = await rows.locator('td:nth-child(4)').allTextContents();
  expect(actions).toContain('login');
});
