// Click on a row to audible playback: from the press of the mouse on a grid row (a double
// click, as the page plays on it) to the audio element's 'playing' event, in Debian's chromium
// against a real melkrado serve on loopback. Each row is played once (its conversion not yet
// cached) and then again (cached); prints the median and the worst of each.
//   node bench/web/playstart.mjs [BUILD_FOLDER]   (default build; env ROWS=20)
// The target (<= 300 ms) is for 2 cores: run it under taskset -c 0,1 on a larger machine.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  "../..",
);
const build = path.resolve(process.argv[2] ?? path.join(repo, "build"));
const { chromium } = await import(
  path.join(repo, "web/node_modules/playwright-core/index.mjs")
);
const melkrado = path.join(build, "src/app/melkrado");
const generator = path.join(
  build,
  "tools/samplearchive/melkrado-samplearchive",
);
const rows = Number(process.env.ROWS ?? 20);
const password = "bench-pass-1234";

function prepare(folder) {
  const tree = path.join(folder, "tree");
  const database = path.join(folder, "index.sqlite");
  execFileSync(generator, [
    "--recordings=200",
    "--folders=4",
    "--seed=3",
    "--seconds=60-300",
    tree,
  ]);
  execFileSync(melkrado, ["index", "--path", tree, "--database", database]);
  execFileSync(
    melkrado,
    ["user", "add", "bench", "--admin", "--database", database],
    {
      input: `${password}\n`,
    },
  );
  return { tree, database };
}

function serve({ tree, database }) {
  const args = [
    "serve",
    "--listen",
    "127.0.0.1:0",
    "--path",
    tree,
    "--database",
    database,
  ];
  const service = spawn(melkrado, args, {
    stdio: ["ignore", "ignore", "pipe"],
  });
  return new Promise((resolve, reject) => {
    let said = "";
    service.stderr.on("data", (chunk) => {
      said += chunk;
      const address = /http:\/\/127\.0\.0\.1:\d+/.exec(said);
      if (address) resolve({ service, address: address[0] });
    });
    service.on("exit", (code) =>
      reject(new Error(`serve ended (${code}): ${said}`)),
    );
  });
}

// Milliseconds from the press on row index to 'playing', measured inside the page.
async function playFromRow(page, index) {
  await page.evaluate(() => {
    const audio = document.querySelector(".player audio");
    audio?.pause();
    window.benchPlaying = new Promise((resolve) => {
      document.addEventListener(
        "mousedown",
        () => (window.benchPressed = performance.now()),
        {
          capture: true,
          once: true,
        },
      );
      const wait = () => {
        const media = document.querySelector(".player audio");
        if (!media) return requestAnimationFrame(wait);
        media.addEventListener(
          "playing",
          () => resolve(performance.now() - window.benchPressed),
          {
            once: true,
          },
        );
      };
      wait();
    });
  });
  // Only the rows in view are in the page: bring the row there first.
  await page.locator(".grid").evaluate((grid, at) => {
    grid.scrollTop = Math.max(0, at * 32 - grid.clientHeight / 2);
  }, index);
  await page.locator(`#grid-row-${index}[data-filled=true]`).dblclick();
  return page.evaluate(() => window.benchPlaying);
}

function summary(label, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(
    `${label}: median ${median.toFixed(0)} ms, worst ${sorted.at(-1).toFixed(0)} ms` +
      ` (${sorted.length} rows)`,
  );
}

const folder = mkdtempSync(path.join(os.tmpdir(), "melkrado-bench-web-"));
const { service, address } = await serve(prepare(folder));
const browser = await chromium.launch({
  executablePath: process.env.MELKRADO_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking"],
});
try {
  const page = await browser.newPage({
    viewport: { width: 1280, height: 900 },
  });
  await page.goto(`${address}/login`);
  await page.locator("#login-name").fill("bench");
  await page.locator("#login-password").fill(password);
  await page.locator("#login-form button[type=submit]").click();
  await page.waitForURL(`${address}/`);
  const form = page.locator("#query-form");
  await form.locator("[name=from]").fill("");
  await form.locator("[name=to]").fill("");
  await form.locator("[name=type]").fill("*.TS?");
  await form.locator("button[type=submit]").click();
  await page
    .locator("#results[aria-busy=false] #grid-row-0[data-filled=true]")
    .waitFor();
  const first = [];
  const again = [];
  for (let index = 0; index < rows; ++index)
    first.push(await playFromRow(page, index));
  for (let index = 0; index < rows; ++index)
    again.push(await playFromRow(page, index));
  summary("first play of a row (conversion not cached)", first);
  summary("the same rows again (conversion cached)", again);
} finally {
  await browser.close();
  service.kill("SIGTERM");
  rmSync(folder, { recursive: true, force: true });
}
