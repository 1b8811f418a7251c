// The page's share of the browser's main thread on each screen it waits on,
// from the browser's own task clock (the DevTools protocol's TaskDuration),
// and the FM synthesis' own share for the title tune, rendered in the page
// with no output. Run by bench/page_cpu.sh, which sets QEZ_SITE (the built
// page), QEZ_CHROMIUM, QEZ_NODE_MODULES (where playwright-core is),
// QEZ_SECONDS (how long each screen is measured) and QEZ_RUNS (how many
// visits). QEZ_SITE_BEFORE, when set, is another built page measured side by
// side, its visits alternating with the first's. Prints a line a screen: each
// visit's share and their median.
//
// Each visit is a first one, in a profile of its own. A screen is reached by
// its keys from the one before and measured once the program waits for input
// there (Module.qezIdle, as the page's test waits) or, on a screen that never
// waits for input alone, after its settle_ms. Another screen or another
// state of the page is one more line of `visits`.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

import { audioWaitsForAKey } from '../tests/web/desktop_rules.mjs';

const env = process.env;
const sites = [
  ...(env.QEZ_SITE_BEFORE ? [{ name: 'before', dir: path.resolve(env.QEZ_SITE_BEFORE) }] : []),
  { name: env.QEZ_SITE_BEFORE ? 'after' : 'page', dir: path.resolve(env.QEZ_SITE) },
];
const seconds = Number(env.QEZ_SECONDS || 3);
const runs = Number(env.QEZ_RUNS || 1);
const require = createRequire(path.join(env.QEZ_NODE_MODULES, 'node_modules', 'index.js'));
const { chromium } = require('playwright-core');

const visits = [
  {
    // A desktop browser: the keys alone, the mouse off.
    coarse: false,
    screens: [
      { name: 'title, the page audio waiting for a key', keys: [] },
      { name: 'voice choice', keys: ['Space'] },
      { name: 'menu, the title tune playing', keys: ['2'] },
      { name: 'activity 2, waiting for a key', keys: ['2'] },
    ],
  },
  {
    // A tablet's first visit: the mouse on, the program polling for a tap.
    coarse: true,
    screens: [{ name: 'activity 2, waiting for a tap (the mouse on)', keys: ['Space', '2', '2'] }],
  },
  {
    // The same with the card's voice chosen: the menu says the row under the
    // pointer, looking every 20 ms while it waits (never for input alone, so
    // it is measured once its first second has passed).
    coarse: true,
    screens: [{ name: 'menu, the title tune playing, rows said under the pointer', keys: ['Space', '1'],
      settle_ms: 1000 }],
  },
];

// The FM synthesis alone: the page's program run headless for the title and
// its tune, the whole tune rendered into an audio file in the page's memory
// file system, nothing shown and nothing played. It runs without a break
// (the headless clock is virtual), so its wall time is the main thread's.
const FM_PAGE = `<!doctype html><meta charset="utf-8"><body><script>
var tune_ms = Number(new URLSearchParams(location.search).get('ms'));
var Module = {
  arguments: ['--headless', '--script', '/fm.script', '--audio-out', '/fm.wav', '--data-dir', '/data'],
  preRun: [function () { FS.writeFile('/fm.script', 'wait ' + tune_ms + '\\nquit\\n'); }],
  onRuntimeInitialized: function () { window.qezRunStart = performance.now(); },
  onExit: function () { window.qezRunMs = performance.now() - window.qezRunStart; },
};
</script><script async src="qez.js"></script></body>`;
const FM_SHORT_MS = 2000;
const FM_LONG_MS = 62000;

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };
function serve(site) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name === '/') name = '/index.html';
    if (name === '/fm.html') {
      response.writeHead(200, { 'Content-Type': TYPES['.html'] });
      response.end(FM_PAGE);
      return;
    }
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The main thread's busy share over `ms` of wall time.
async function busyShare(page, ms) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await task();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, ms));
  const share = ((await task()) - t0) / ((Date.now() - start) / 1000);
  await cdp.detach();
  return share;
}

// Waits for the program to wait for input after its `since`th wait.
const idleTimes = (page) => page.evaluate(() => window.Module?.qezIdleTimes ?? 0);
const awaitingInput = (page, since) =>
  page.waitForFunction((n) => window.Module?.qezIdle && window.Module.qezIdleTimes > n, since,
    { timeout: 60000 });

// A browser of its own for each visit, as a first visit has it.
async function withBrowser(coarse, use) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qez-bench-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: env.QEZ_CHROMIUM,
    headless: true,
    locale: 'he-IL',
    viewport: { width: 1000, height: 700 },
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
  });
  try {
    await audioWaitsForAKey(context);
    if (coarse) {
      await context.addInitScript(() => {
        const real = window.matchMedia.bind(window);
        window.matchMedia = (query) =>
          /pointer:\s*coarse/.test(query) ? { ...real(query), matches: true, media: query } : real(query);
      });
    }
    return await use(context.pages()[0] ?? (await context.newPage()));
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function measureVisit(url, visit, shares) {
  await withBrowser(visit.coarse, async (page) => {
    await page.goto(url);
    // The title first: a key before the program listens for one is lost, and
    // so is the page's sound, which starts on the first key it hears.
    await awaitingInput(page, 0);
    for (const screen of visit.screens) {
      const since = await idleTimes(page);
      for (const key of screen.keys) await page.keyboard.press(key);
      if (screen.settle_ms) await page.waitForTimeout(screen.settle_ms);
      else if (screen.keys.length) await awaitingInput(page, since);
      (shares[screen.name] ??= []).push(await busyShare(page, seconds * 1000));
    }
  });
}

async function fmRunMs(url, tune_ms) {
  return withBrowser(false, async (page) => {
    await page.goto(`${url}fm.html?ms=${tune_ms}`);
    await page.waitForFunction(() => window.qezRunMs !== undefined, null, { timeout: 120000 });
    return page.evaluate(() => window.qezRunMs);
  });
}

const FM = 'FM synthesis of the title tune alone, rendered with no output';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const percent = (v) => `${(v * 100).toFixed(2)}%`;

const servers = await Promise.all(sites.map((site) => serve(site.dir)));
const shares = sites.map(() => ({}));
try {
  for (let run = 0; run < runs; ++run) {
    for (const [i, server] of servers.entries()) {
      const url = `http://127.0.0.1:${server.address().port}/`;
      for (const visit of visits) await measureVisit(url, visit, shares[i]);
      const extra_ms = (await fmRunMs(url, FM_LONG_MS)) - (await fmRunMs(url, FM_SHORT_MS));
      (shares[i][FM] ??= []).push(extra_ms / (FM_LONG_MS - FM_SHORT_MS));
    }
  }
} finally {
  for (const server of servers) server.close();
}
console.log(`main thread busy, ${runs} visit(s) of ${seconds} s a screen:`);
for (const name of Object.keys(shares[0])) {
  const columns = sites.map((site, i) =>
    `${site.name} ${shares[i][name].map(percent).join(', ')} (median ${percent(median(shares[i][name]))})`);
  console.log(`${name}: ${columns.join(' | ')}`);
}
