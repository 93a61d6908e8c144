// What the player, download and administrator tests share.
import { expect } from '@playwright/test';
import { drawnRows, waitForResult } from './service.mjs';

/** "HH:MM:SS" as seconds. */
export function seconds(clock) {
  return clock.split(':').reduce((total, part) => total * 60 + Number(part), 0);
}

/** Searches every day for the recordings of a file type (e.g. "*.TS2"). */
export async function listRecordings(page, type) {
  const form = page.locator('#query-form');
  await form.locator('[name=from]').fill('');
  await form.locator('[name=to]').fill('');
  await form.locator('[name=type]').fill(type);
  await form.locator('button[type=submit]').click();
  await waitForResult(page);
}

/** The index of the first shown row whose cells pass accept. */
export async function rowIndexWhere(page, accept) {
  const index = (await drawnRows(page)).findIndex(accept);
  expect(index).toBeGreaterThanOrEqual(0);
  return index;
}

/** The player's audio element as it is now. */
export async function playerState(page) {
  return page.locator('.player audio').evaluate((audio) => ({
    time: audio.currentTime,
    total: audio.duration,
    paused: audio.paused,
    rate: audio.playbackRate,
  }));
}
