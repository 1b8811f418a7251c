// The bytes a first visit to the page fetches: everything the server sends
// from the address being opened until the title is on the canvas, the
// service worker is active and no request has come for 1.5 s (so the
// worker's install is counted, whichever finishes first).
//
//   node bench/measure_page_load.mjs NODE_MODULES RUNS LOCALE SITE [SITE...]
//
// NODE_MODULES holds playwright-core (tests/web/run.sh installs it in
// BUILD/web/node); each SITE is a built page (BUILD/web/tree/site). The
// sites are visited in turn, RUNS times each, each visit with a new browser
// profile whose language is LOCALE (he-IL, en-US...), served by one server
// on this machine with no compression and no HTTP caching, as the page's
// test serves it. Prints, per site, the median and every run's bytes, and
// what the last visit fetched, file by file. QEZ_CHROMIUM names the browser.
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const [nodeModules, runsArg, locale, ...sites] = process.argv.slice(2);
if (!sites.length) {
  console.error('usage: node bench/measure_page_load.mjs NODE_MODULES RUNS LOCALE SITE [SITE...]');
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(nodeModules), 'node_modules', 'index.js'));
const { chromium } = require('playwright-core');
const chromiumPath = process.env.QEZ_CHROMIUM || '/usr/bin/chromium';

const served = { site: '', bytes: 0, last_ms: 0, files: {} };
const server = http.createServer((request, response) => {
  let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  if (name === '/') name = '/index.html';
  const file = path.join(served.site, path.normalize(name));
  const stat = fs.statSync(file, { throwIfNoEntry: false });
  served.last_ms = Date.now();
  if (!file.startsWith(served.site + path.sep) || !stat?.isFile()) {
    response.writeHead(404);
    response.end();
    return;
  }
  served.bytes += stat.size;
  served.files[name] = (served.files[name] || 0) + stat.size;
  response.writeHead(200, {
    'Content-Type': { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }[
      path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-store',
  });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

async function visit(site) {
  served.site = path.resolve(site);
  served.bytes = 0;
  served.files = {};
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qez-load-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, locale,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(url);
    // The title: the first screen the program draws.
    await page.waitForFunction(() => {
      const canvas = document.getElementById('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < data.length; i += 4) if (data[i] | data[i + 1] | data[i + 2]) return true;
      return false;
    }, null, { timeout: 120000, polling: 100 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    while (Date.now() - served.last_ms < 1500) await page.waitForTimeout(250);
    return { bytes: served.bytes, files: { ...served.files } };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const runs = Number(runsArg);
const results = sites.map(() => []);
let last = [];
for (let run = 0; run < runs; ++run)
  for (let i = 0; i < sites.length; ++i) {
    const got = await visit(sites[i]);
    results[i].push(got.bytes);
    last[i] = got.files;
  }
server.close();
const mb = (b) => (b / 1e6).toFixed(3);
sites.forEach((site, i) => {
  const sorted = [...results[i]].sort((a, b) => a - b);
  console.log(`${site} (${locale}): first load median ${mb(sorted[Math.floor(sorted.length / 2)])} MB ` +
    `(runs: ${results[i].map(mb).join(', ')})`);
  for (const [name, bytes] of Object.entries(last[i]).sort((a, b) => b[1] - a[1]))
    console.log(`  ${name} ${bytes}`);
});
