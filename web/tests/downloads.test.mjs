import { expect, test } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { drawnRows, logIn, serviceState, waitForResult } from './service.mjs';
import { listRecordings, rowIndexWhere, seconds } from './playerparts.mjs';

// The file a click saves, read back from the disk.
async function downloadOf(page, click, testInfo) {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  const file = testInfo.outputPath(download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), bytes: await readFile(file) };
}

test('Save as WAV saves the selected recording as 16-bit PCM at 8 kHz', async ({
  page,
}, testInfo) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  await listRecordings(page, '*.TS4');
  const index = await rowIndexWhere(page, () => true);
  const row = (await drawnRows(page))[index];
  await page.locator(`#grid-row-${index}`).click();
  const { name, bytes } = await downloadOf(
    page,
    () => page.getByRole('button', { name: 'Save as WAV' }).click(),
    testInfo,
  );
  expect(
    name.startsWith(
      row[9]
        .split('/')
        .pop()
        .replace(/\.TS4$/, ''),
    ),
  ).toBe(true);
  expect(name).toMatch(/\.wav$/);
  expect(bytes.toString('latin1', 0, 4)).toBe('RIFF');
  expect(bytes.toString('latin1', 8, 16)).toBe('WAVEfmt ');
  expect(bytes.readUInt16LE(20)).toBe(1); // PCM
  expect(bytes.readUInt16LE(22)).toBe(1); // mono
  expect(bytes.readUInt32LE(24)).toBe(8000);
  expect(bytes.readUInt16LE(34)).toBe(16);
  const dataBytes = bytes.length - 44;
  expect(Math.abs(dataBytes / 16000 - seconds(row[3]))).toBeLessThanOrEqual(1);
  await expect(page.locator('.downloads-message')).toHaveText('Save succeeds!');
});

test('Save as WAV saves each chosen recording, one after another', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  await listRecordings(page, '*.TS2');
  const rows = (await drawnRows(page)).slice(0, 2);
  await page.locator('#grid-row-0').click();
  await page.locator('#grid-row-1').click({ modifiers: ['Control'] });
  const names = [];
  page.on('download', (download) => names.push(download.suggestedFilename()));
  await page.getByRole('button', { name: 'Save as WAV' }).click();
  await expect.poll(() => names.length).toBe(2);
  const bases = rows.map((row) =>
    row[9]
      .split('/')
      .pop()
      .replace(/\.TS2$/, ''),
  );
  expect(names.map((name) => name.replace(/\.wav$/, ''))).toEqual(bases);
  await expect(page.locator('.downloads-message')).toHaveText('Save succeeds!');
});

test('ExportExcel saves the listed result as a workbook', async ({ page }, testInfo) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  await listRecordings(page, '*.TS2');
  const { name, bytes } = await downloadOf(
    page,
    () => page.getByRole('button', { name: 'ExportExcel' }).click(),
    testInfo,
  );
  expect(name).toMatch(/\.xlsx$/);
  expect(bytes.toString('latin1', 0, 4)).toBe('PK\u0003\u0004'); // a zip
  expect(bytes.includes(Buffer.from('xl/worksheets/sheet1.xml'))).toBe(true);
});

test('Save as WAV without a selected row asks for one', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  await page.getByRole('button', { name: 'Save as WAV' }).click();
  await expect(page.locator('.downloads-message')).toHaveText(
    'Select a recording in the list first.',
  );
});
