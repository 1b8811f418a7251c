// Writes one file of the site for each language pack, pack-CODE.data: the
// pack's run-time files as the desktop build laid them out in its data
// folder, which the page fetches the first time the program asks for the
// pack (tools/web/pre.js, qezFetchPack). A pack's files are everything in
// lang/CODE/ (its clips, the pictures it has of its own, whatever a pack
// comes to hold) and, for the default pack, the clips at the top.
//
//   node pack_data.mjs DATA-DIR OUT-DIR CODE[,CODE...]
//
// The codes come in the build's order, the default pack first. The file is
// a line of JSON, {"files": [{"path": "lang/ru/tov.voc", "size": 5120}...]}
// with each path inside the data folder, then the files' bytes in that
// order, the whole compressed with gzip (a third less for the clips: the
// bytes a visit fetches).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [dataDir, outDir, codeList] = process.argv.slice(2);
const codes = codeList.split(',');

// Every file under `dir`, by its path from the data folder, in name order.
function filesUnder(dir) {
  const found = [];
  if (!fs.existsSync(path.join(dataDir, dir))) return found;
  for (const entry of fs.readdirSync(path.join(dataDir, dir), { withFileTypes: true })
    .sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const name = `${dir}/${entry.name}`;
    if (entry.isDirectory()) found.push(...filesUnder(name));
    else if (entry.isFile()) found.push(name);
  }
  return found;
}

for (const [i, code] of codes.entries()) {
  const names = filesUnder(`lang/${code}`);
  if (i === 0)
    names.unshift(...fs.readdirSync(dataDir).filter((name) => name.endsWith('.voc')).sort());
  if (!names.length) {
    console.error(`${path.join(dataDir, 'lang', code)}: the ${code} pack has no files`);
    process.exit(1);
  }
  const bodies = names.map((name) => fs.readFileSync(path.join(dataDir, name)));
  const index = { files: names.map((name, k) => ({ path: name, size: bodies[k].length })) };
  fs.writeFileSync(path.join(outDir, `pack-${code}.data`),
    zlib.gzipSync(Buffer.concat([Buffer.from(JSON.stringify(index) + '\n'), ...bodies]), { level: 9 }));
}
