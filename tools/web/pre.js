// Runs inside the program's module before main: the pictures and clips are at
// /data, and set.dat lives in the browser's storage, mounted as the current
// directory, where the program reads and writes it.
Module['arguments'] = Module['arguments'] || ['--data-dir', '/data'];
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var dir = '/settings';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  FS.chdir(dir);
  addRunDependency('qez-settings');
  FS.syncfs(true, function (err) {
    if (err) console.warn('qez: the stored settings cannot be read:', err);
    removeRunDependency('qez-settings');
  });
});

// Called by the page's backend after each new set.dat. One store at a time;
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
