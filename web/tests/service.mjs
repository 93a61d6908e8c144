// What the tests share: the accounts, the services' state and the program's runs.
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';

export const kAccounts = [
  { name: 'ada', password: 'ada-pass-1234', options: ['--admin'] },
  { name: 'lee', password: 'lee-pass-1234', options: ['--channels', '02'] },
];

/** The state globalsetup.mjs wrote: binary, and small/big {tree, database, address}. */
export function serviceState() {
  return JSON.parse(readFileSync(process.env.MELKRADO_WEB_STATE, 'utf8'));
}

/** Runs a program to its end; resolves with its standard output, rejects on a failure. */
export function run(program, args, { input } = {}) {
  return new Promise((resolve, reject) => {
    const child = execFile(
      program,
      args,
      { maxBuffer: 256 * 1024 * 1024, timeout: 120_000 },
      (error, stdout, stderr) => {
        if (error) reject(new Error(`${program} ${args.join(' ')}: ${error.message} ${stderr}`));
        else resolve(stdout);
      },
    );
    child.stdin.end(input ?? '');
  });
}

/** Logs in through the login page as the account named. */
export async function logIn(page, address, name = 'ada') {
  const account = kAccounts.find((candidate) => candidate.name === name);
  await page.goto(`${address}/login`);
  await page.locator('#login-name').fill(account.name);
  await page.locator('#login-password').fill(account.password);
  await page.locator('#login-form button[type=submit]').click();
  await page.waitForURL(`${address}/`);
}

/** Waits for the search to be shown: its totals and its first rows. */
export async function waitForResult(page) {
  await page.locator('#results[aria-busy=false]').waitFor();
}

/** The rows and totals melkrado search prints for the tree with the criteria (options). */
export async function cliSearch(archive, options) {
  const { binary } = serviceState();
  const output = await run(binary, [
    'search',
    '--index',
    '--no-refresh',
    '--database',
    archive.database,
    '--path',
    archive.tree,
    '--lang=en',
    ...options,
  ]);
  const lines = output.trimEnd().split('\n');
  const [count, duration, size] = lines.pop().split('\t');
  return { rows: lines.map((line) => line.split('\t')), count: Number(count), duration, size };
}

/** Today's range as the page sets it by default, in the service's form. */
export function todayRange(now = new Date()) {
  const pad = (n) => String(n).padStart(2, '0');
  const day = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
  return ['--from', `${day} 00:00:00`, '--to', `${day} 23:59:59`];
}

/** The cells of the grid's drawn rows that hold a row, in row order. */
export async function drawnRows(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('.grid-body [data-filled=true]')]
      .sort((a, b) => a.getAttribute('aria-rowindex') - b.getAttribute('aria-rowindex'))
      .map((row) => [...row.children].map((cell) => cell.textContent)),
  );
}
