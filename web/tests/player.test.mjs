import { expect, test } from '@playwright/test';
import { drawnRows, logIn, serviceState, waitForResult } from './service.mjs';
import { listRecordings, playerState, rowIndexWhere, seconds } from './playerparts.mjs';
import { chromiumArguments, chromiumPath } from './chromium.mjs';

// The play test starts playback without a click on the page; the rest click anyway.
test.use({
  launchOptions: {
    executablePath: chromiumPath,
    args: chromiumArguments('--autoplay-policy=no-user-gesture-required'),
  },
});

// Opens the player on a TS2 recording of at least minimum seconds; returns its duration.
async function openLongRecording(page, minimum = 12) {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  await listRecordings(page, '*.TS2');
  const index = await rowIndexWhere(page, (row) => seconds(row[3]) >= minimum);
  const row = (await drawnRows(page))[index];
  await page.locator(`#grid-row-${index}`).click();
  await expect(page.locator('.player-name')).toHaveText(row[9].split('/').pop());
  await expect(page.locator('.player-wave canvas').first()).toBeVisible();
  return { index, duration: seconds(row[3]) };
}

test('Enter on a row plays it: the audio passes a second and the time is shown', async ({
  page,
}) => {
  await openLongRecording(page, 4);
  await page.keyboard.press('Enter');
  await expect
    .poll(async () => (await playerState(page)).time, { timeout: 15_000 })
    .toBeGreaterThan(1);
  const state = await playerState(page);
  expect(state.paused).toBe(false);
  await expect(page.locator('.player-play')).toHaveAttribute('aria-label', 'Pause');
  await expect(page.locator('.player-time')).toHaveText(/^0:0[1-9] \/ 0:\d\d$/);
});

test('a click on the waveform seeks where it was clicked', async ({ page }) => {
  const { duration } = await openLongRecording(page);
  const wave = await page.locator('.player-wave').boundingBox();
  const clickAt = (fraction) =>
    page.mouse.click(wave.x + wave.width * fraction, wave.y + wave.height / 2);
  await clickAt(0.9); // the first seek asks for the audio; its length is known once it answers
  await expect.poll(async () => (await playerState(page)).total).toBeGreaterThan(0);
  for (const fraction of [0.75, 0.25, 0.5]) {
    await clickAt(fraction);
    const { time, total } = await playerState(page);
    expect(Math.abs(total - duration)).toBeLessThan(1);
    expect(Math.abs(time - total * fraction)).toBeLessThan(0.25);
  }
});

test('the -5 s and +5 s buttons and the speed move the playback', async ({ page }) => {
  await openLongRecording(page);
  const back = page.getByRole('button', { name: 'Back 5 seconds' });
  const forward = page.getByRole('button', { name: 'Forward 5 seconds' });
  await forward.click();
  await forward.click();
  expect((await playerState(page)).time).toBeCloseTo(10, 0);
  await back.click();
  expect((await playerState(page)).time).toBeCloseTo(5, 0);
  await back.click();
  await back.click();
  expect((await playerState(page)).time).toBe(0);
  await page.getByRole('combobox', { name: 'Playback speed' }).selectOption('1.5');
  expect((await playerState(page)).rate).toBe(1.5);
});

test('space, the arrows and J/K/L work the player, but not from a form field', async ({ page }) => {
  await openLongRecording(page);
  await page.keyboard.press(' ');
  await expect.poll(async () => (await playerState(page)).paused).toBe(false);
  await page.keyboard.press('k');
  expect((await playerState(page)).paused).toBe(true);
  const start = (await playerState(page)).time;
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('l');
  expect((await playerState(page)).time).toBeCloseTo(start + 10, 1);
  await page.keyboard.press('ArrowLeft');
  expect((await playerState(page)).time).toBeCloseTo(start + 5, 1);
  await page.keyboard.press('j');
  expect((await playerState(page)).time).toBeCloseTo(start, 1);

  const field = page.locator('#query-form [name=number]');
  await field.click();
  await page.keyboard.type(' jkl');
  await page.keyboard.press('ArrowLeft');
  await expect(field).toHaveValue(' jkl');
  const after = await playerState(page);
  expect(after.paused).toBe(true);
  expect(after.time).toBeCloseTo(start, 1);
});

test("a damaged recording's message is shown in the page's language", async ({ page }) => {
  const { big } = serviceState(); // its recordings are empty files
  await page.addInitScript(() => localStorage.setItem('melkrado.language', 'zh-TW'));
  await logIn(page, big.address);
  await waitForResult(page);
  await listRecordings(page, '*.TS4');
  const index = await rowIndexWhere(page, () => true);
  const name = (await drawnRows(page))[index][9].split('/').pop();
  await page.locator(`#grid-row-${index}`).click();
  await expect(page.locator('.player-message')).toHaveText(
    `「${name}」沒有可播放的聲音:錄音為空或已損毀。`,
  );
  await expect(page.getByRole('button', { name: '播放' })).toBeDisabled();
});

test('a WAV recording the service does not play is not called damaged', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  await listRecordings(page, '*.wav');
  await page.locator('#grid-row-0').click();
  await page.keyboard.press('Enter');
  const message = page.locator('.player-message');
  await expect
    .poll(async () => (await message.textContent()) !== '' || (await playerState(page)).time > 0.5)
    .toBe(true);
  await expect(message).not.toHaveText(/damaged/);
});
