// The browser build in headless Chromium, driven as a person would: real key
// events and a real click. The canvas is compared with the headless harness's
// shots of the same screens pixel for pixel; on activity 2 the answer marker
// is found, then the light-red one after judging; the page's sound must run
// after the first key, and a changed setting must survive a reload. After
// that one visit the page is installable, starts and plays with no network,
// and a new version of the site replaces what it kept. A visit fetches only
// the language pack it shows (its first load printed, in Hebrew and in
// English) and another when the parent switches, which then plays with no
// network too.
//
// Run by tests/web/run.sh, which sets:
//   QEZ_SITE          the page's folder (index.html, sw.js, qez.js, qez.wasm, qez.data...)
//   QEZ_SHOTS         the harness's shots: NAME.png
//   QEZ_CHROMIUM      the browser's executable
//   QEZ_NODE_MODULES  where playwright-core is installed
//   QEZ_NEXT_PACK     the pack the English visit switches to (next_*.png)
// Exit code 0 when every check passed, 1 when one failed, 77 when the browser
// cannot start (the test is then reported as skipped).
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { audioWaitsForAKey } from './desktop_rules.mjs';

const env = process.env;
const site = path.resolve(env.QEZ_SITE);
const shots = env.QEZ_SHOTS;
const require = createRequire(path.join(env.QEZ_NODE_MODULES, 'node_modules', 'index.js'));
const { chromium } = require('playwright-core');

// The 16 standard colours; a canvas pixel that is none of them reads as 255.
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const W = 640;
const H = 480;
const LIGHT_CYAN = 11;
const LIGHT_RED = 12;

// ---- the harness's shots: palette PNGs as host/png.cpp writes them ----

function readShot(name) {
  const data = fs.readFileSync(path.join(shots, `${name}.png`));
  let width = 0, height = 0, depth = 0, type = 0, palette = null;
  const idat = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at);
    const kind = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      if (body[12] !== 0) throw new Error(`${name}.png is interlaced`);
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  if (type !== 3 || !palette || ![1, 2, 4, 8].includes(depth))
    throw new Error(`${name}.png is not a palette image`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = Math.ceil((width * depth) / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i > 0 ? rows[y * stride + i - 1] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i > 0 && y > 0 ? rows[(y - 1) * stride + i - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + i] = (line[i] + predicted) & 0xff;
    }
  }
  const colours = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const bit = x * depth;
      const entry = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      const rgb = (palette[entry * 3] << 16) | (palette[entry * 3 + 1] << 8) | palette[entry * 3 + 2];
      const k = PALETTE.indexOf(rgb);
      colours[y * width + x] = k < 0 ? 255 : k;
    }
  }
  if (width !== W || height !== H) throw new Error(`${name}.png is ${width}x${height}`);
  return colours;
}

// ---- the page ----

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The server as the network: `down` turns every request away at the socket,
// as for a machine with no network, and counts it. A `version` above 0
// serves a service worker that differs from the built one, as a site's next
// version. `served` lists what it sent, file and bytes.
const network = { down: false, refused: [], version: 0, served: [] };
const bytesServed = (from) => network.served.slice(from).reduce((sum, sent) => sum + sent.bytes, 0);
const packsServed = (from) =>
  network.served.slice(from).map((sent) => sent.name.slice(1)).filter((name) => /^pack-.*\.data$/.test(name));

function serve() {
  const server = http.createServer((request, response) => {
    if (network.down) {
      network.refused.push(request.url);
      request.socket.destroy();
      return;
    }
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    if (name === '/sw.js' && network.version) {
      const worker = fs.readFileSync(file, 'utf8').replace(/'qez-([0-9a-f]+)'/, `'qez-$1v${network.version}'`);
      network.served.push({ name, bytes: Buffer.byteLength(worker) });
      response.end(worker);
      return;
    }
    network.served.push({ name, bytes: fs.statSync(file).size });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The canvas as colour numbers.
async function canvasColours(page) {
  const text = await page.evaluate((palette) => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const index = new Map(palette.map((rgb, k) => [rgb, k]));
    let out = '';
    for (let i = 0; i < data.length; i += 4) {
      const k = index.get((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      out += k === undefined ? 'z' : k.toString(16);
    }
    return out;
  }, PALETTE);
  if (text.length !== W * H) throw new Error(`the canvas has ${text.length} pixels`);
  return Uint8Array.from(text, (ch) => (ch === 'z' ? 255 : parseInt(ch, 16)));
}

function difference(got, want) {
  let count = 0, first = -1;
  for (let i = 0; i < got.length; ++i) {
    if (got[i] !== want[i]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  return { count, at: first < 0 ? '' : `first at (${first % W}, ${Math.floor(first / W)})` };
}

// On a time-out a picture of the page goes to QEZ_WEB_FAILURES, when set.
let failureShots = 0;
async function failureShot(page) {
  if (env.QEZ_WEB_FAILURES)
    await page.screenshot({ path: path.join(env.QEZ_WEB_FAILURES, `failure-${++failureShots}.png`) });
}

// Waits, inside the page, until the canvas shows `want` (colour numbers as
// hex digits, 'z' for none of the 16), or anything but `was`, or, given a
// colour, an answer marker of it (markerRuns below): the canvas is looked at
// every 50 ms, so nothing waits longer than the page takes to draw. False on
// time-out.
function untilCanvas(page, { want, was, marker }, timeout_ms) {
  return page
    .waitForFunction(({ palette, want, was, marker }) => {
      const canvas = document.getElementById('canvas');
      if (!canvas) return false;
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const index = new Map(palette.map((rgb, k) => [rgb, k]));
      const at = (i) => index.get((data[i * 4] << 16) | (data[i * 4 + 1] << 8) | data[i * 4 + 2]);
      const same = (text) => {
        for (let i = 0; i < text.length; ++i) {
          const k = at(i);
          if ((k === undefined ? 'z' : k.toString(16)) !== text[i]) return false;
        }
        return true;
      };
      if (want !== undefined) return same(want);
      if (was !== undefined) return !same(was);
      for (let x = 0, run = 0; x < canvas.width; ++x) {
        let on = false;
        for (let y = 310; y <= 320 && !on; ++y) on = at(y * canvas.width + x) === marker;
        run = on ? run + 1 : 0;
        if (run > 90 && x - run + 1 < 480) return true;
      }
      return false;
    }, { palette: PALETTE, want, was, marker }, { timeout: timeout_ms, polling: 50 })
    .then(() => true, () => false);
}

const asHex = (colours) => Array.from(colours, (k) => (k === 255 ? 'z' : k.toString(16))).join('');

// Waits until the canvas shows `want` exactly; the last difference on time-out.
async function waitForScreen(page, want, timeout_ms) {
  if (await untilCanvas(page, { want: asHex(want) }, timeout_ms)) return { count: 0, at: '' };
  await failureShot(page);
  return difference(await canvasColours(page), want);
}

// The answer markers of `colour`: runs of at least 90 pixels on rows 310..320
// that begin under the four answer places (x below 480), as [x0, x1] pairs.
function markerRuns(colours, colour) {
  const runs = [];
  for (let x = 0; x < W; ++x) {
    let on = false;
    for (let y = 310; y <= 320 && !on; ++y) on = colours[y * W + x] === colour;
    if (on && runs.length && runs[runs.length - 1][1] === x - 1) runs[runs.length - 1][1] = x;
    else if (on) runs.push([x, x]);
  }
  return runs.filter(([a, b]) => a < 480 && b - a >= 90);
}

async function waitForMarker(page, colour, timeout_ms) {
  const found = await untilCanvas(page, { marker: colour }, timeout_ms);
  const runs = markerRuns(await canvasColours(page), colour);
  if (!found || !runs.length) await failureShot(page);
  return runs;
}

// The program waits for input: blocked for a key, or polling for a click with
// nothing else to do (Module.qezIdle, which the page's backend sets; it turns
// false at the program's next sleep, before it shows anything new). What is
// sent next waits for this, not for a time: a key or a touch sent during the
// program's steps may be taken for another.
const awaitingInput = (page) =>
  page.waitForFunction(() => window.Module?.qezIdle, null, { timeout: 20000 }).then(() => true, () => false);

const audioState = (page) =>
  page.evaluate(() => window.Module?.SDL2?.audioContext?.state ?? 'none');

// A point of the 640x480 screen on the page (the canvas is scaled by CSS).
async function pagePoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + ((x + 0.5) * box.width) / W, box.y + ((y + 0.5) * box.height) / H];
}

// A finger on the page at (x, y), lifted after a tenth of a second (or after
// held_ms).
async function touch(page, x, y, held_ms = 100) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.waitForTimeout(held_ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

const pointerShown = (page, shown) =>
  page
    .waitForFunction((want) => (getComputedStyle(document.getElementById('canvas')).cursor !== 'none') === want,
      shown, { timeout: 20000 })
    .then(() => true, () => false);

// ---- the offline cache ----

// What the page's service worker keeps: the caches' names, and the files of
// the first by their paths.
const kept = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.ready;
  const names = await caches.keys();
  const cache = await caches.open(names[0]);
  const files = (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1));
  return { active: !!registration.active, names, files: files.sort() };
});

// What a visit's cache must hold: the page's own address, every file the
// build put beside the page but the worker and the language packs, and the
// packs the visit fetched. A file the page needs that the worker leaves out
// fails only offline.
const pageFilesAnd = (packs) =>
  ['', ...fs.readdirSync(site).filter((name) => name !== 'sw.js' && !/^pack-/.test(name)),
    ...packs.map((code) => `pack-${code}.data`)].sort();

// Online again, the site has its next version: the page reloads, and the new
// worker's cache replaces the old one. The names of the caches after.
async function nextVersionTakesOver(page, before) {
  ++network.version;
  await page.reload();
  return page
    .evaluate((first) => new Promise((resolve) => {
      const until = Date.now() + 20000;
      const look = async () => {
        const keys = await caches.keys().catch(() => []);
        if ((keys.length === 1 && keys[0] !== first) || Date.now() > until) resolve(keys);
        else setTimeout(look, 100);
      };
      look();
    }), before)
    .catch(() => []);
}

// The second settings page's language row (the sixth), stepped on once from
// the menu of `from`'s shots (en_ or next_, the mouse on), which lands on
// `to`'s: its menu once the settings are left again and qez.conf is
// stored. The pack the program shows after, and the page's note as the step
// left it, once in that pack's words.
async function stepLanguageRow(page, from, to) {
  const shown = () => page.evaluate(() => window.Module.qezPack);
  screen(`${from}menu`, await waitForScreen(page, want[`${from}menu`], 20000));
  await page.keyboard.press('0');
  screen(`${from}settings`, await waitForScreen(page, want[`${from}settings`], 10000));
  // TAB held a little longer than the page asks.
  await page.keyboard.down('Tab');
  await page.waitForTimeout(3300);
  await page.keyboard.up('Tab');
  // The second page (its values are this visit's choices, not the harness's).
  await untilCanvas(page, { was: asHex(want[`${from}settings`]) }, 10000);
  await awaitingInput(page);
  const before = await shown();
  const stored = await page.evaluate(() => window.Module.qezSettingsStored);
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction((code) => window.Module.qezPack !== code,
    before, { timeout: 20000 }).catch(() => {});
  // The page's words follow the program's pack.
  await page.waitForFunction(() => document.documentElement.lang === window.Module.qezPack,
    null, { timeout: 5000 }).catch(() => {});
  const note = await page.evaluate(() => {
    const status = document.getElementById('status');
    return { shown: !status.classList.contains('hidden'), text: status.textContent };
  });
  await awaitingInput(page);
  await page.keyboard.press('Escape');
  await page.waitForFunction((n) => window.Module.qezSettingsStored > n, stored, { timeout: 10000 })
    .catch(() => {});
  await awaitingInput(page);
  await page.keyboard.press('Escape');
  screen(`${to}menu after the language row`, await waitForScreen(page, want[`${to}menu`], 20000));
  return { code: await shown(), note };
}

// The pack after English in the build's order (QEZ_NEXT_PACK, the one
// whose shots run.sh made): on the English visit of `context` (its first
// load from entry `from` of network.served) the parent switches to it, which
// fetches it and keeps it; with no network a new page starts in it with its
// files, and the language row offers only the packs kept, so a step goes
// past the others, back to English, and the page says why. The site's next
// version then fetches both packs again.
async function switchedPackPlaysOffline(context, page, from) {
  const next = env.QEZ_NEXT_PACK;
  await page.keyboard.press('2');
  const switchFrom = network.served.length;
  const { code: switched } = await stepLanguageRow(page, 'en_', 'next_');
  check(`the language row switches to ${next}, fetching its pack alone`,
    switched === next && JSON.stringify(packsServed(switchFrom)) === JSON.stringify([`pack-${next}.data`]),
    `${switched}, fetched ${JSON.stringify(packsServed(switchFrom))}`);
  // The worker keeps a file once it has come whole, a moment after the page has it.
  await page.waitForFunction(async (file) => {
    const cache = await caches.open((await caches.keys())[0]);
    return !!(await cache.match(file));
  }, `pack-${next}.data`, { timeout: 10000 }).catch(() => {});
  const { files } = await kept(page);
  const both = pageFilesAnd(['en', next]);
  check('the worker keeps the page and the two packs fetched', JSON.stringify(files) === JSON.stringify(both),
    `${JSON.stringify(files)}, wanted ${JSON.stringify(both)}`);
  const [cache] = (await kept(page)).names;

  await context.setOffline(true);
  network.down = true;
  const offline = await context.newPage();
  offline.on('pageerror', (error) => errors.push(String(error)));
  await offline.goto(url);
  screen(`${next} title with no network`, await waitForScreen(offline, want.next_title, 60000));
  const present = await offline.evaluate((code) => window.Module.qezPackFiles[code] || [], next);
  check(`with no network the ${next} pack's clips are in the data folder`,
    present.includes(`lang/${next}/tov.voc`) && present.includes(`lang/${next}/m1.voc`), JSON.stringify(present));
  await offline.keyboard.press('Space');
  screen(`${next} voice choice with no network`, await waitForScreen(offline, want.next_choice, 10000));
  await offline.keyboard.press('2');
  const { code: stepped, note } = await stepLanguageRow(offline, 'next_', 'en_');
  const said = await offline.evaluate(() => qezPacks.en.unavailable);
  check('with no network the language row passes over the packs not kept, and the page says so',
    stepped === 'en' && note.shown && note.text === said, `${stepped}, ${JSON.stringify(note)}`);

  await context.setOffline(false);
  network.down = false;
  const versionFrom = network.served.length;
  const names = await nextVersionTakesOver(offline, cache);
  const again = await kept(offline);
  check('a new version\'s worker fetches again the packs the old cache held',
    names.length === 1 && names[0] !== cache && JSON.stringify(again.files) === JSON.stringify(both) &&
      JSON.stringify(packsServed(versionFrom).sort()) === JSON.stringify([`pack-${next}.data`, 'pack-en.data'].sort()),
    `${JSON.stringify(again)}, fetched ${JSON.stringify(packsServed(versionFrom))}`);
  await offline.close();
}

// ---- the checks ----

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`);
}
const screen = (name, d) => check(`${name} screen as the harness draws it`, d.count === 0,
  d.count ? `${d.count} pixels differ, ${d.at}` : '');

// The first load: what the server sent from the address's opening on (the
// entry `from` of network.served) until the title showed and the service
// worker was active, its install included. The program's files once and the
// pack shown alone, within 3.5 MB. Its bytes.
const kFirstLoadLimit = 3.5e6;
async function firstLoad(page, from, code) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  const bytes = bytesServed(from);
  const packs = packsServed(from);
  check(`the first load in ${code} fetches its pack alone, within ${kFirstLoadLimit / 1e6} MB`,
    bytes <= kFirstLoadLimit && JSON.stringify(packs) === JSON.stringify([`pack-${code}.data`]),
    `${bytes} bytes, packs ${JSON.stringify(packs)}`);
  return bytes;
}

const want = {};
for (const name of ['title', 'choice', 'menu', 'settings', 'settings_kept', 'en_title', 'en_choice',
  'next_title', 'next_choice', 'en_menu', 'en_settings', 'next_menu', 'next_settings'])
  want[name] = readShot(name);

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qez-web-profile-'));
let context;
try {
  context = await chromium.launchPersistentContext(profile, {
    executablePath: env.QEZ_CHROMIUM,
    headless: true,
    // A first visit takes the browser's language: a Hebrew browser, as the
    // harness's shots are Hebrew.
    locale: 'he-IL',
    viewport: { width: 1000, height: 700 },
    hasTouch: true,
    args: [
      '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
    ],
  });
} catch (error) {
  console.log(`SKIP: the browser cannot start (${env.QEZ_CHROMIUM}): ${String(error.message).split('\n')[0]}`);
  server.close();
  process.exit(77);
}

const figures = {};
const errors = [];
try {
  await audioWaitsForAKey(context);
  // Whether the browser counts its emulated touch as the main pointer differs
  // between versions: this visitor has a fine one, the last visitor below a
  // coarse one.
  await context.addInitScript(() => {
    const real = window.matchMedia.bind(window);
    window.matchMedia = (query) =>
      /pointer:\s*coarse/.test(query) ? { ...real(query), matches: !!window.qezCoarse, media: query } : real(query);
  });
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => errors.push(String(error)));

  // First visit: no stored settings (mouse, voice and sound off).
  const loadStart = Date.now();
  await page.goto(url);
  screen('title', await waitForScreen(page, want.title, 60000));
  figures.load_to_title_ms = Date.now() - loadStart;
  figures.first_load_he = await firstLoad(page, 0, 'he');
  const before = await audioState(page);
  const noteShown = await page.locator('#sound').isVisible();
  check('before the first key the page audio waits and the page says so', before !== 'running' && noteShown,
    `audio ${before}, note ${noteShown ? 'shown' : 'hidden'}`);

  // The screen fills the window at 4:3 with sharp pixels, in a wide window
  // and in a tall one.
  for (const size of [{ width: 1000, height: 700 }, { width: 600, height: 900 }]) {
    await page.setViewportSize(size);
    const box = await page.locator('#canvas').boundingBox();
    const fills = Math.abs(box.width - Math.min(size.width, (size.height * 4) / 3)) < 1 &&
      Math.abs(box.height - Math.min(size.height, (size.width * 3) / 4)) < 1 &&
      Math.abs(box.x - (size.width - box.width) / 2) < 1 && Math.abs(box.y - (size.height - box.height) / 2) < 1;
    check(`the screen fills a ${size.width}x${size.height} window at 4:3, centred`, fills,
      `${box.width}x${box.height} at (${box.x}, ${box.y})`);
  }
  await page.setViewportSize({ width: 1000, height: 700 });
  check('its pixels are drawn sharp', await page.evaluate(() =>
    getComputedStyle(document.getElementById('canvas')).imageRendering === 'pixelated'));

  await page.keyboard.press('Space');
  screen('choice', await waitForScreen(page, want.choice, 10000));
  await page
    .waitForFunction(() => window.Module?.SDL2?.audioContext?.state === 'running', null, { timeout: 5000 })
    .catch(() => {});
  const state = await audioState(page);
  check('the page audio runs after the first key', state === 'running', state);
  const noteGone = await page.locator('#sound').waitFor({ state: 'hidden', timeout: 5000 })
    .then(() => true, () => false);
  check('the note about the sound is gone once it runs', noteGone);

  await page.keyboard.press('2');
  screen('menu', await waitForScreen(page, want.menu, 20000));

  // Activity 2: the marker under place 1, then ENTER judges it.
  await page.keyboard.press('2');
  let cyan = await waitForMarker(page, LIGHT_CYAN, 20000);
  check('activity 2 shows the light-cyan marker under place 1', cyan.length === 1 && cyan[0][0] < 160,
    JSON.stringify(cyan));
  const storedBeforeAnswer = await page.evaluate(() => window.Module.qezSettingsStored);
  await page.keyboard.press('Enter');
  let red = await waitForMarker(page, LIGHT_RED, 20000);
  check('after ENTER the marker under the right place turns light red', red.length === 1,
    JSON.stringify(red));
  // The answer is recorded and the record stored in the browser at once.
  const answerStored = await page
    .waitForFunction((n) => window.Module.qezSettingsStored > n, storedBeforeAnswer, { timeout: 10000 })
    .then(() => true, () => false);
  check('a judged answer is stored in the browser', answerStored);
  await page.keyboard.press('Escape');
  screen('menu after the activity', await waitForScreen(page, want.menu, 30000));
  const reportOf = () => page.evaluate(() => window.Module.UTF8ToString(window.Module._qez_report_html()));
  let report = await reportOf();
  check('the report for parents counts the answer', report.includes('id="activity-2" data-answers="1"'),
    report.slice(0, 300));
  check('the page links to the report for parents', await page.locator('#report').isVisible());

  // Settings: switch the mouse on and leave; the page stores set.dat.
  await page.keyboard.press('0');
  screen('settings', await waitForScreen(page, want.settings, 10000));
  const storedBefore = await page.evaluate(() => window.Module.qezSettingsStored);
  await page.keyboard.press('Enter');
  // The mouse's value changes on the screen.
  await untilCanvas(page, { was: asHex(want.settings) }, 10000);
  await page.keyboard.press('Escape');
  await page.waitForFunction((n) => window.Module.qezSettingsStored > n, storedBefore, { timeout: 10000 })
    .catch(() => {});
  check('leaving the settings stores set.dat in the browser',
    (await page.evaluate(() => window.Module.qezSettingsStored)) > storedBefore);

  // What a browser's storage may come to hold: set.dat with a time that is
  // not a date, new files of writes cut short, and an entry outside the
  // settings folder, where a picture is.
  const storage = (change) => page.evaluate((change) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/settings');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const t = db.transaction('FILE_DATA', 'readwrite');
      const store = t.objectStore('FILE_DATA');
      const seen = {};
      if (change) {
        const get = store.get('/settings/set.dat');
        get.onsuccess = () => {
          store.put({ ...get.result, timestamp: 'yesterday' }, '/settings/set.dat');
          for (const name of ['set.dat.a1B2c3', 'set.dat.XyZ789', 'qez.conf.q1w2e3'])
            store.put({ ...get.result, timestamp: new Date() }, `/settings/${name}`);
          store.put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array([1, 2, 3]) },
            '/data/pict47.grc');
        };
      }
      store.openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) return;
        seen[cursor.key] = cursor.value.timestamp instanceof Date ? 'date' : typeof cursor.value.timestamp;
        cursor.continue();
      };
      t.oncomplete = () => { db.close(); resolve(seen); };
      t.onerror = () => reject(t.error);
    };
  }), change);
  await storage(true);

  // Second visit: the mouse setting is still on. The address's choices
  // become their options, and only the choices do.
  await page.goto(`${url}?spoken_menu=no&level=auto&data_dir=/elsewhere`);
  // The program starts once the service worker looks after the page.
  const args = await (await page.waitForFunction(() => window.Module.arguments, null, { timeout: 20000 }))
    .jsonValue();
  check('the address passes its choices as options and nothing else',
    args.includes('--spoken-menu=no') && args.includes('--level=auto') &&
      !args.some((a) => a.includes('elsewhere')), JSON.stringify(args));
  screen('title after a reload', await waitForScreen(page, want.title, 60000));
  await page.keyboard.press('Space');
  await page.keyboard.press('2');
  screen('menu after a reload', await waitForScreen(page, want.menu, 20000));
  report = await reportOf();
  check('the record of answers is kept over a reload', report.includes('id="activity-2" data-answers="1"'),
    report.slice(0, 300));
  await page.keyboard.press('0');
  screen('settings kept over a reload', await waitForScreen(page, want.settings_kept, 10000));
  const storedAfterReload = await page.evaluate(() => window.Module.qezSettingsStored);
  await page.keyboard.press('Escape');
  screen('menu', await waitForScreen(page, want.menu, 30000));
  await page.waitForFunction((n) => window.Module.qezSettingsStored > n, storedAfterReload, { timeout: 10000 })
    .catch(() => {});
  const stored = await storage(false);
  check('a stored set.dat with a time that is no date is read, then stored again cleanly',
    (await page.evaluate(() => window.Module.qezSettingsStored)) > storedAfterReload &&
      stored['/settings/set.dat'] === 'date', JSON.stringify(stored));
  check('the new files of cut-short writes and entries outside the settings are gone',
    Object.keys(stored).every((key) => key.startsWith('/settings/') && !/(set\.dat|qez\.conf)\.[A-Za-z0-9]{6}$/.test(key)),
    JSON.stringify(stored));

  // Activity 2 with the mouse: the pointer shows while the program waits
  // for a click, and a real click on place 1 answers.
  await page.keyboard.press('2');
  check('activity 2 with the mouse on shows the pointer', await pointerShown(page, true));
  const [x, y] = await pagePoint(page, 90, 250);
  // Held for a tenth of a second, as a hand does: the program reads a button
  // that was pressed and let go again before it looked as let go.
  await page.mouse.click(x, y, { delay: 100 });
  red = await waitForMarker(page, LIGHT_RED, 20000);
  check('a click on place 1 is judged: the right place turns light red', red.length === 1, JSON.stringify(red));

  // A touch goes on to the next question, and a touch on place 1 answers it.
  await awaitingInput(page);
  await touch(page, x, y);
  check('a touch goes on: the next question shows the pointer', await pointerShown(page, true));
  await awaitingInput(page);
  await touch(page, x, y);
  red = await waitForMarker(page, LIGHT_RED, 20000);
  check('a touch on place 1 is judged: the right place turns light red', red.length === 1,
    JSON.stringify(red));

  // A right click goes back to the menu, and ESC there ends the program: the
  // page says so.
  await awaitingInput(page);
  await page.mouse.click(x, y, { button: 'right', delay: 100 });
  screen('menu after a right click', await waitForScreen(page, want.menu, 30000));
  await page.keyboard.press('Escape');
  const ended = await page
    .waitForFunction(() => document.getElementById('status').textContent === qezPacks.he.ended, null,
      { timeout: 10000 })
    .then(() => true, () => false);
  check('ESC on the menu ends the program and the page says so in its language', ended);

  // A first visit on a touch screen (no stored settings, a coarse pointer):
  // the mouse flag starts on, and taps alone go from the title to an answer
  // and, with a long touch, back to the menu.
  // Its storage is emptied before the page opens it (the program has ended,
  // so nothing holds it open). On this page only: the visit with no network
  // below opens another page while this one holds the storage open, and a
  // deletion there would wait for it, and the program's start with it.
  await page.addInitScript(() => {
    window.qezCoarse = true;
    indexedDB.deleteDatabase('/settings');
  });
  await page.reload();
  screen('title on a touch screen', await waitForScreen(page, want.title, 60000));
  await touch(page, ...(await pagePoint(page, 320, 400)));
  screen('choice after a tap', await waitForScreen(page, want.choice, 10000));
  await touch(page, ...(await pagePoint(page, 150, 245)));
  screen('menu after a tap on the second line', await waitForScreen(page, want.menu, 20000));
  await touch(page, ...(await pagePoint(page, 200, 194)));
  check('a tap on the row of activity 2 starts it, the mouse on: the pointer shows',
    await pointerShown(page, true));
  await awaitingInput(page);
  await touch(page, ...(await pagePoint(page, 90, 250)));
  red = await waitForMarker(page, LIGHT_RED, 20000);
  check('a tap on place 1 is judged: the right place turns light red', red.length === 1, JSON.stringify(red));
  await awaitingInput(page);
  await touch(page, ...(await pagePoint(page, 300, 250)), 900);
  screen('menu after a long touch', await waitForScreen(page, want.menu, 30000));

  check('no errors on the page', errors.length === 0, errors.join('; '));

  // Installable, and kept: after this one visit the page starts and plays
  // with no network at all.
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  await cdp.detach();
  check('Chromium can install the page', installabilityErrors.length === 0,
    JSON.stringify(installabilityErrors));
  const keptHe = await kept(page);
  const heFiles = pageFilesAnd(['he']);
  check('the service worker keeps the page and the pack it fetched in one cache',
    keptHe.active && keptHe.names.length === 1 && JSON.stringify(keptHe.files) === JSON.stringify(heFiles),
    `${JSON.stringify(keptHe)}, wanted ${JSON.stringify(heFiles)}`);
  const [firstCache] = keptHe.names;
  await context.setOffline(true);
  network.down = true;
  const offline = await context.newPage();
  offline.on('pageerror', (error) => errors.push(String(error)));
  await offline.goto(url);
  screen('title with no network', await waitForScreen(offline, want.title, 60000));
  await offline.keyboard.press('Space');
  await offline.keyboard.press('2');
  screen('menu with no network', await waitForScreen(offline, want.menu, 20000));
  // The mouse is still on from the settings kept above: a click answers.
  await offline.keyboard.press('2');
  const shown = await pointerShown(offline, true);
  const [ox, oy] = await pagePoint(offline, 90, 250);
  await offline.mouse.click(ox, oy, { delay: 100 });
  red = await waitForMarker(offline, LIGHT_RED, 20000);
  check('with no network activity 2 plays: a click is judged', shown && red.length === 1, JSON.stringify(red));
  // The browser's own check for a new worker (sw.js) fails quietly offline.
  const asked = network.refused.filter((name) => name !== '/sw.js');
  check('with no network the page asked the server for nothing', asked.length === 0, asked.join(' '));
  await offline.close();

  // Back online the site has a new version: it replaces the cache.
  await context.setOffline(false);
  network.down = false;
  const names = await nextVersionTakesOver(page, firstCache);
  check('a new version of the site replaces the cache', names.length === 1 && names[0] === `${firstCache}v1`,
    `${firstCache} -> ${JSON.stringify(names)}`);
  check('no errors on the page kept offline', errors.length === 0, errors.join('; '));

  // A first visit by touch from an English browser: the set.dat the page
  // writes for the finger leaves it a first visit, which takes the browser's
  // language, and the page's own words and manifest follow the program.
  const enProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'qez-web-profile-en-'));
  const english = await chromium.launchPersistentContext(enProfile, {
    executablePath: env.QEZ_CHROMIUM, headless: true, locale: 'en-US',
    viewport: { width: 1000, height: 700 }, hasTouch: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
  });
  try {
    await english.addInitScript(() => {
      const real = window.matchMedia.bind(window);
      window.matchMedia = (query) =>
        /pointer:\s*coarse/.test(query) ? { ...real(query), matches: true, media: query } : real(query);
    });
    const enPage = english.pages()[0] ?? (await english.newPage());
    enPage.on('pageerror', (error) => errors.push(String(error)));
    const enFrom = network.served.length;
    await enPage.goto(url);
    screen('English title on a first visit by touch', await waitForScreen(enPage, want.en_title, 60000));
    figures.first_load_en = await firstLoad(enPage, enFrom, 'en');
    await touch(enPage, ...(await pagePoint(enPage, 320, 400)));
    screen('English voice choice after a tap', await waitForScreen(enPage, want.en_choice, 10000));
    const words = await enPage.evaluate(() => ({
      lang: document.documentElement.lang, dir: document.documentElement.dir,
      sound: document.getElementById('sound').textContent,
      report: document.getElementById('report').textContent,
      manifest: document.getElementById('manifest').getAttribute('href'),
      want: qezPacks.en,
    }));
    check('the English page\'s words, report link and manifest are the English pack\'s',
      words.lang === 'en' && words.dir === 'ltr' && words.sound === words.want.sound &&
        words.report === words.want.report && words.manifest === 'manifest-en.webmanifest',
      JSON.stringify(words));
    await switchedPackPlaysOffline(english, enPage, enFrom);
  } finally {
    await english.close();
    fs.rmSync(enProfile, { recursive: true, force: true });
  }
  check('no errors on the English page', errors.length === 0, errors.join('; '));
} catch (error) {
  check('the page ran to the end', false, String(error.stack || error));
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

const bytes = (name) => fs.statSync(path.join(site, name), { throwIfNoEntry: false })?.size ?? 0;
const mb = (v) => (v === undefined ? '?' : `${(v / 1e6).toFixed(2)} MB`);
console.log(`figures: page ${((bytes('qez.wasm') + bytes('qez.js') + bytes('qez.data')) / 1048576).toFixed(2)} MiB ` +
  `(wasm ${(bytes('qez.wasm') / 1048576).toFixed(2)}, data ${(bytes('qez.data') / 1048576).toFixed(2)}), ` +
  `first load in he ${mb(figures.first_load_he)}, in en ${mb(figures.first_load_en)}, ` +
  `load to title ${figures.load_to_title_ms ?? '?'} ms (the processor's share: bench/page_cpu.sh)`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
