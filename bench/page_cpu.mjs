// The page's share of the browser's main thread on each screen it waits on,
// from the browser's own task clock (the DevTools protocol's TaskDuration).
// Run by bench/page_cpu.sh, which sets QEZ_SITE (the built page),
// QEZ_CHROMIUM, QEZ_NODE_MODULES (where playwright-core is) and QEZ_SECONDS
// (how long each screen is measured). Prints "SCREEN SHARE%" a line.
//
// A screen is reached by its keys from the one before and measured once the
// program waits for input there (Module.qezIdle, as the page's test waits).
// Another screen or another state of the page is one more line of `screens`.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

import { audioWaitsForAKey } from '../tests/web/desktop_rules.mjs';

const env = process.env;
const site = path.resolve(env.QEZ_SITE);
const seconds = Number(env.QEZ_SECONDS || 3);
const require = createRequire(path.join(env.QEZ_NODE_MODULES, 'node_modules', 'index.js'));
const { chromium } = require('playwright-core');

const screens = [
  { name: 'title (the page audio waiting for a key)', keys: [] },
  { name: 'voice choice', keys: ['Space'] },
  { name: 'menu (the title tune)', keys: ['2'] },
];

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };
function serve() {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name === '/') name = '/index.html';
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

const server = await serve();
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
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  for (const screen of screens) {
    const since = await idleTimes(page);
    for (const key of screen.keys) await page.keyboard.press(key);
    await awaitingInput(page, screen.keys.length ? since : -1);
    const share = await busyShare(page, seconds * 1000);
    console.log(`${screen.name} ${(share * 100).toFixed(1)}%`);
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
