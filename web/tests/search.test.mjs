import { expect, test } from '@playwright/test';
import {
  cliSearch,
  drawnRows,
  logIn,
  serviceState,
  todayRange,
  waitForResult,
} from './service.mjs';

async function totalsShown(page) {
  return {
    count: Number(await page.locator('#total-count').textContent()),
    duration: await page.locator('#total-duration').textContent(),
    size: await page.locator('#total-size').textContent(),
  };
}

test("today's search lists the rows and totals melkrado search lists", async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  const expected = await cliSearch(small, todayRange());
  expect(expected.count).toBeGreaterThan(10);
  expect(await totalsShown(page)).toEqual({
    count: expected.count,
    duration: expected.duration,
    size: expected.size,
  });
  await expect(page.locator('.grid')).toHaveAttribute('aria-rowcount', String(expected.count + 1));
  const shown = await drawnRows(page);
  expect(shown.length).toBeGreaterThan(5);
  expect(shown).toEqual(expected.rows.slice(0, shown.length));
});

// The day n days before today, as yyyy-MM-dd.
function dayBefore(n) {
  const day = new Date();
  day.setDate(day.getDate() - n);
  const pad = (value) => String(value).padStart(2, '0');
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

// Each case: the form's fields (name: value, true for a ticked box) and the same criteria as
// melkrado search takes them, over every day.
const kCriteriaCases = [
  {
    name: 'channel, user and extension',
    fields: { channel: '05', user: '8005', ext: '8005' },
    options: ['--channel=05', '--user=8005', '--ext=8005'],
  },
  {
    name: 'trunk, number, duration, type and call kinds',
    fields: {
      trunk: '2',
      number: '5',
      'min-duration': '00:00:05',
      type: '*.TS2',
      'long-distance': true,
      incoming: true,
    },
    options: [
      '--trunk=2',
      '--number=5',
      '--min-duration=00:00:05',
      '--type=*.TS2',
      '--long-distance',
      '--incoming',
    ],
  },
  {
    name: 'local and outgoing calls of one range',
    fields: {
      local: true,
      outgoing: true,
      from: `${dayBefore(3)}T00:00:00`,
      to: `${dayBefore(1)}T23:59`,
    },
    options: [
      '--local',
      '--outgoing',
      `--from=${dayBefore(3)} 00:00:00`,
      `--to=${dayBefore(1)} 23:59:00`,
    ],
  },
];

for (const { name, fields, options } of kCriteriaCases) {
  test(`the form's criteria reach the search: ${name}`, async ({ page }) => {
    const { small } = serviceState();
    await logIn(page, small.address);
    await waitForResult(page);
    const form = page.locator('#query-form');
    await form.locator('[name=from]').fill('');
    await form.locator('[name=to]').fill('');
    for (const [field, value] of Object.entries(fields)) {
      if (value === true) await form.locator(`[name=${field}]`).check();
      else await form.locator(`[name=${field}]`).fill(value);
    }
    await form.locator('button[type=submit]').click();
    await waitForResult(page);
    const expected = await cliSearch(small, options);
    expect(expected.count).toBeGreaterThan(0);
    expect(await totalsShown(page)).toEqual({
      count: expected.count,
      duration: expected.duration,
      size: expected.size,
    });
    const shown = await drawnRows(page);
    expect(shown).toEqual(expected.rows.slice(0, shown.length));
  });
}

test('a header sorts the rows by its column, again the other way', async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address);
  await waitForResult(page);
  const expected = await cliSearch(small, todayRange());
  const dialNumbers = expected.rows.map((row) => row[4]);
  const header = page.locator('[role=columnheader][data-column=dialNumber]');
  for (const order of ['ascending', 'descending']) {
    await header.locator('button').click();
    await waitForResult(page);
    await expect(header).toHaveAttribute('aria-sort', order);
    const shown = (await drawnRows(page)).map((row) => row[4]);
    const sorted = [...dialNumbers].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    if (order === 'descending') sorted.reverse();
    expect(shown).toEqual(sorted.slice(0, shown.length));
  }
});

test("a listener sees only its channels' rows", async ({ page }) => {
  const { small } = serviceState();
  await logIn(page, small.address, 'lee');
  await waitForResult(page);
  const expected = await cliSearch(small, [...todayRange(), '--channel=02']);
  expect((await totalsShown(page)).count).toBe(expected.count);
  const shown = await drawnRows(page);
  expect(shown.every((row) => row[0] === '02')).toBe(true);
  expect(shown).toEqual(expected.rows.slice(0, shown.length));
});
