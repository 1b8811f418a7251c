// Runs inside the program's module before main: the pictures and clips are at
// /data (each language pack's fetched there when the program first asks for
// it), and set.dat lives in the browser's storage, mounted as the current
// directory, where the program reads and writes it.
// The address's parameters are the lasting choices for this visit, by their
// qez.conf names (?scan_ms=1500): each becomes the option of the same name
// with dashes. Only those names pass, so an address cannot give the program
// any other option.
var qezDataDir = '/data';
Module['arguments'] = Module['arguments'] || (function () {
  var args = ['--data-dir', qezDataDir];
  var choices = ['spoken_questions', 'spoken_menu', 'scan_ms', 'language', 'progress', 'voices', 'level'];
  var given = new URLSearchParams(window.location.search);
  choices.forEach(function (name) {
    var value = given.get(name);
    if (value !== null && value !== '') args.push('--' + name.replace(/_/g, '-') + '=' + value);
  });
  return args;
})();
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var dir = '/settings';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  FS.chdir(dir);
  addRunDependency('qez-settings');
  tidyStorage(dir, function () {
    FS.syncfs(true, function (err) {
      if (err) console.warn('qez: the stored settings cannot be read:', err);
      // The set.dat the page writes for a finger is not one the program
      // stored: the visit stays a first one, which takes the browser's language.
      if (firstVisitByTouch()) ENV['QEZ_PAGE_WROTE_SET_DAT'] = '1';
      if (Module['qezLocale']) ENV['LANG'] = Module['qezLocale'];
      removeRunDependency('qez-settings');
    });
  });
});

// Before the stored files are loaded, each is made what the storage's own
// code expects, or left out: an entry of another type (a time that is no
// date) would throw there on every later store, and the settings would never
// be stored again. What can be read is kept and written back cleanly; the
// new files of writes a closed tab cut short, and anything outside the
// settings folder (which would land on the program's pictures), are removed.
// Whatever goes wrong here, the program starts.
function tidyStorage(dir, then) {
  var called = false;
  function done() {
    if (!called) {
      called = true;
      then();
    }
  }
  try {
    IDBFS.getDB(dir, function (err, db) {
      if (err) return done();
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      transaction.oncomplete = done;
      transaction.onerror = function (event) {
        event.preventDefault();
        done();
      };
      transaction.onabort = done;
      transaction.objectStore(IDBFS.DB_STORE_NAME).openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (!cursor) return;
        var entry = tidyEntry(dir, cursor.key, cursor.value);
        if (!entry) cursor.delete();
        else if (entry !== cursor.value) cursor.update(entry);
        cursor.continue();
      };
    });
  } catch (e) {
    console.warn('qez: the stored settings cannot be tidied:', e);
    done();
  }
}

// The entry as the storage expects it (the same object when it already is),
// or null when it is to go.
function tidyEntry(dir, key, entry) {
  if (typeof key !== 'string' || key.indexOf(dir + '/') !== 0) return null;
  if (/\/(set\.dat|qez\.conf)\.[A-Za-z0-9]{6}$/.test(key)) return null;
  if (!entry || typeof entry !== 'object') return null;
  var folder = typeof entry.mode === 'number' && FS.isDir(entry.mode);
  var contents = entry.contents;
  if (!folder) {
    if (typeof contents === 'string') contents = new TextEncoder().encode(contents);
    else if (contents instanceof ArrayBuffer) contents = new Uint8Array(contents);
    else if (ArrayBuffer.isView(contents) && !(contents instanceof Uint8Array))
      contents = new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    else if (!(contents instanceof Uint8Array)) return null;
  }
  var time = entry.timestamp;
  var timeOk = time instanceof Date && !isNaN(time.getTime());
  // A file the program could not read or replace is as good as none.
  var mode = folder ? entry.mode
    : typeof entry.mode === 'number' && FS.isFile(entry.mode) ? entry.mode | 384 : 33188;
  if (timeOk && mode === entry.mode && contents === entry.contents) return entry;
  var clean = { timestamp: timeOk ? time : new Date(), mode: mode };
  if (!folder) clean.contents = contents;
  return clean;
}

// A first visit on a touch screen plays with a finger: with no set.dat stored
// yet, the program finds one whose only digit turns the mouse on (the other
// flags are the first run's, as for any short line). It is not stored until
// the settings are left, so a set.dat stored before always wins.
// Whether it wrote one.
function firstVisitByTouch() {
  if (FS.analyzePath('set.dat').exists) return false;
  if (!window.matchMedia || !window.matchMedia('(pointer: coarse)').matches) return false;
  FS.writeFile('set.dat', '1\r\n');
  return true;
}

// Called by the page's backend after each new set.dat or qez.conf. One store at a time;
// a call while one runs stores again after it. Each store is one transaction
// of the browser's database, so a closed tab keeps the old set.dat or the new
// one, never a part of it. qezSettingsStored counts the stores that finished.
(function () {
  var busy = false;
  var again = false;
  Module['qezSettingsStored'] = 0;
  Module['qezStoreSettings'] = function store() {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('qez: the settings cannot be stored:', err);
      else Module['qezSettingsStored']++;
      if (again) {
        again = false;
        store();
      }
    });
  };
})();

// The program's exit unwinds out of a wait the browser resumed: what reaches
// the page then is Emscripten's ExitStatus, the normal end, not an error.
(function () {
  function isExit(what) {
    return what && what.name === 'ExitStatus';
  }
  window.addEventListener('error', function (event) {
    if (isExit(event.error)) event.preventDefault();
  });
  window.addEventListener('unhandledrejection', function (event) {
    if (isExit(event.reason)) event.preventDefault();
  });
})();

// A language pack's files, fetched the first time the program asks for the
// pack (platform/backend/web_packs.h) and written into the data folder.
// pack-CODE.data (tools/web/pack_data.mjs) is a line of JSON naming each
// file by its path in the data folder and its size, then the files' bytes
// in that order, compressed with gzip (or not, should the server have
// undone that on its way). Resolves to whether they are all there now; a
// pack that cannot be had (no network and not kept, or a damaged file)
// leaves the data folder as it was, and the page's notes say so
// (qezPackMissing).
// qezPackFiles names the files each pack fetched in this run brought.
Module['qezPackFiles'] = {};
Module['qezFetchPack'] = function (code) {
  return fetch('pack-' + encodeURIComponent(code) + '.data')
    .then(function (response) {
      if (!response.ok) throw new Error('the site answers ' + response.status);
      return response.arrayBuffer();
    })
    .then(unzipped)
    .then(function (bytes) {
      var files = packFiles(bytes);
      files.forEach(function (file) {
        var name = qezDataDir + '/' + file.path;
        FS.mkdirTree(name.slice(0, name.lastIndexOf('/')));
        FS.writeFile(name, file.bytes);
      });
      Module['qezPackFiles'][code] = files.map(function (file) { return file.path; });
      return true;
    })
    .catch(function (error) {
      console.warn('qez: the language pack ' + code + ' cannot be had now: ' + error.message);
      if (Module['qezPackMissing']) Module['qezPackMissing'](code);
      return false;
    });
};

// A pack's bytes as gzip left them (as they came when they do not begin
// with gzip's mark).
function unzipped(body) {
  var bytes = new Uint8Array(body);
  if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
  if (typeof DecompressionStream === 'undefined')
    throw new Error('this browser cannot unpack it (no DecompressionStream)');
  var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream).arrayBuffer().then(function (plain) {
    return new Uint8Array(plain);
  });
}

// The files of a pack's file, each a path inside the data folder (no
// '..', no leading '/') and its bytes; throws on anything else.
function packFiles(bytes) {
  var end = bytes.indexOf(10);
  if (end < 0) throw new Error('the pack has no index');
  var index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
  if (!index || !Array.isArray(index.files)) throw new Error('the pack has no list of files');
  var at = end + 1;
  var pathInside = /^[A-Za-z0-9_-][A-Za-z0-9_.-]*(\/[A-Za-z0-9_-][A-Za-z0-9_.-]*)*$/;
  var files = index.files.map(function (file) {
    var size = file ? file.size : -1;
    if (!file || typeof file.path !== 'string' || !pathInside.test(file.path) ||
        !Number.isInteger(size) || size < 0 || at + size > bytes.length)
      throw new Error('the pack names a file it cannot hold: ' + JSON.stringify(file));
    at += size;
    return { path: file.path, bytes: bytes.subarray(at - size, at) };
  });
  if (at !== bytes.length) throw new Error('the pack is longer than its files');
  return files;
}
