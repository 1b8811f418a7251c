// Runs inside the program's module before main: the pictures and clips are at
// /data, and set.dat lives in the browser's storage, mounted as the current
// directory, where the program reads and writes it.
// The address's parameters are the lasting choices for this visit, by their
// qez.conf names (?scan_ms=1500): each becomes the option of the same name
// with dashes. Only those names pass, so an address cannot give the program
// any other option.
Module['arguments'] = Module['arguments'] || (function () {
  var args = ['--data-dir', '/data'];
  var choices = ['spoken_questions', 'spoken_menu', 'scan_ms', 'language', 'progress', 'voices'];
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
  FS.syncfs(true, function (err) {
    if (err) console.warn('qez: the stored settings cannot be read:', err);
    firstVisitByTouch();
    removeRunDependency('qez-settings');
  });
});

// A first visit on a touch screen plays with a finger: with no set.dat stored
// yet, the program finds one whose only digit turns the mouse on (the other
// flags are the first run's, as for any short line). It is not stored until
// the settings are left, so a set.dat stored before always wins.
function firstVisitByTouch() {
  if (FS.analyzePath('set.dat').exists) return;
  if (!window.matchMedia || !window.matchMedia('(pointer: coarse)').matches) return;
  FS.writeFile('set.dat', '1\r\n');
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
