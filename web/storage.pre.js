// Built into zipquarry.js ahead of the program: the player's data directory
// (/data) on the browser's IndexedDB, read back before main() runs, and
// Module.zqSaveData, which the program calls after each write there.
// Module.zqWhenSaved() gives a promise that settles once no save is pending.
(function () {
  var saving = false;     // a save is running
  var again = false;      // ... and another was asked for meanwhile
  var waiters = [];

  function settle() {
    var w = waiters;
    waiters = [];
    w.forEach(function (resolve) { resolve(); });
  }

  Module['zqSaveData'] = function () {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) err('web: the progress could not be saved in the browser (' + error + ')');
      if (again) { again = false; Module['zqSaveData'](); return; }
      settle();
    });
  };

  Module['zqWhenSaved'] = function () {
    if (!saving) return Promise.resolve();
    return new Promise(function (resolve) { waiters.push(resolve); });
  };

  var preRun = Module['preRun'] || [];
  Module['preRun'] = typeof preRun === 'function' ? [preRun] : preRun;
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('zq-data');
    FS.syncfs(true, function (error) {
      // Without the browser's storage (a private window may refuse it) the game still starts, keeping nothing.
      if (error) err('web: the saved progress could not be read from the browser (' + error + '); starting without it');
      removeRunDependency('zq-data');
    });
  });
})();
