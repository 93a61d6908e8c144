// The page's timings in chromium (see page.sh): login to the first rows of today's search, a
// 100,000-row search to its first rows, a sort of it, and a jump to its last row.
import { chromium } from "../../web/node_modules/playwright-core/index.mjs";
import globalSetup from "../../web/tests/globalsetup.mjs";
import { kAccounts, serviceState } from "../../web/tests/service.mjs";

const runs = Number(process.env.RUNS ?? 5);
const shown = "#results[aria-busy=false]";

// The time from the action to the selector, and of it the time the service took for the last
// search request (its response's end less its request's start, as the browser saw them).
async function timed(page, action, until = shown) {
  await page.evaluate(() => performance.clearResourceTimings());
  const start = performance.now();
  await action();
  await page.locator(until).waitFor();
  const total = performance.now() - start;
  const service = await page.evaluate(() => {
    const searches = performance
      .getEntriesByType("resource")
      .filter((entry) => entry.name.includes("/api/search"));
    return searches.length
      ? searches.at(-1).responseEnd - searches.at(-1).requestStart
      : 0;
  });
  return { total, service };
}

async function logIn(page, address) {
  await page.goto(`${address}/login`);
  await page.locator("#login-form button").filter({ hasText: /./ }).waitFor();
  await page.locator("#login-name").fill(kAccounts[0].name);
  await page.locator("#login-password").fill(kAccounts[0].password);
  return timed(page, () =>
    page.locator("#login-form button[type=submit]").click(),
  );
}

async function bigResult(page, address, times) {
  await logIn(page, address);
  await page.locator("[name=from]").fill("");
  await page.locator("[name=to]").fill("");
  times.search.push(
    await timed(page, () => page.locator("#query-form [type=submit]").click()),
  );
  const header = page.locator("[data-column=dialNumber] button");
  times.sort.push(await timed(page, () => header.click()));
  const count = await page.locator("#total-count").textContent();
  await page.locator(".grid").focus();
  const last = `[aria-rowindex="${Number(count) + 1}"][data-filled=true]`;
  times.end.push(await timed(page, () => page.keyboard.press("End"), last));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)].toFixed(0);
}

function report(name, times) {
  const totals = times.map((time) => time.total);
  console.log(
    `${name}: median ${median(totals)} ms (slowest ${Math.max(...totals).toFixed(0)} ms), ` +
      `of which the service's answer ${median(times.map((time) => time.service))} ms`,
  );
}

const teardown = await globalSetup();
const browser = await chromium.launch({
  executablePath: process.env.MELKRADO_CHROMIUM ?? "/usr/bin/chromium",
  args: [
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-sync",
  ],
});
try {
  const { small, big } = serviceState();
  const times = { login: [], search: [], sort: [], end: [] };
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext({
      viewport: { width: 1280, height: 800 },
    });
    const page = await context.newPage();
    times.login.push(await logIn(page, small.address));
    await bigResult(page, big.address, times);
    await context.close();
  }
  report("login to the first rows of today's search", times.login);
  report("100,000-row search to its first rows", times.search);
  report("sort of the 100,000 rows to their first rows", times.sort);
  report("jump to the last of the 100,000 rows", times.end);
} finally {
  await browser.close();
  await teardown();
}
