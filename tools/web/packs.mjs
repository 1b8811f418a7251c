// Writes the page's files made from the language packs, so that a new pack
// folder needs no edit here:
//   packs.js                    qezPacks: every pack's direction and the
//                               page's words (data/lang/CODE/about.txt)
//   manifest-CODE.webmanifest   the installed app's manifest in each pack
//
//   node packs.mjs LANG-DIR MANIFEST-TEMPLATE OUT-DIR CODE[,CODE...]
//
// The codes come in the build's order, the default pack first. A key a
// pack's about.txt leaves out takes the English pack's words.
import fs from 'node:fs';
import path from 'node:path';

const [langDir, template, outDir, codeList] = process.argv.slice(2);
const codes = codeList.split(',');

function fail(where, message) {
  console.error(`${where}: ${message}`);
  process.exit(1);
}

// `KEY "text"` lines; `#` starts a comment line.
function readWords(file) {
  const words = {};
  if (!fs.existsSync(file)) return words;
  fs.readFileSync(file, 'utf8').split('\n').forEach((line, i) => {
    if (/^\s*(#|$)/.test(line)) return;
    const m = /^([a-z_]+)\s+"(.*)"\s*$/.exec(line);
    if (!m) fail(`${file}:${i + 1}`, 'wants: KEY "text"');
    if (m[1] in words) fail(`${file}:${i + 1}`, `${m[1]} is given twice`);
    words[m[1]] = m[2];
  });
  return words;
}

function direction(code) {
  const file = path.join(langDir, code, 'pack.txt');
  const m = /^\s*direction\s*=\s*(ltr|rtl)\s*$/m.exec(fs.readFileSync(file, 'utf8'));
  if (!m) fail(file, 'wants: direction = rtl or direction = ltr');
  return m[1];
}

const english = readWords(path.join(langDir, 'en', 'about.txt'));
const keys = Object.keys(english);
const packs = { codes, default: codes[0] };
for (const code of codes) {
  const own = readWords(path.join(langDir, code, 'about.txt'));
  for (const key of Object.keys(own))
    if (!keys.includes(key)) fail(path.join(langDir, code, 'about.txt'), `${key} is not a word of the page`);
  packs[code] = { dir: direction(code), ...english, ...own };
}
fs.writeFileSync(path.join(outDir, 'packs.js'),
  '// Made from data/lang/ by tools/web/packs.mjs. Do not edit.\n' +
  `var qezPacks = ${JSON.stringify(packs, null, 1)};\n`);

const manifest = JSON.parse(fs.readFileSync(template, 'utf8'));
for (const code of codes) {
  const pack = packs[code];
  const own = { ...manifest, name: `qez: ${pack.name}`, description: pack.summary, lang: code, dir: pack.dir };
  fs.writeFileSync(path.join(outDir, `manifest-${code}.webmanifest`), JSON.stringify(own, null, 2) + '\n');
}
