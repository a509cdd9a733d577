// Runs inside the game's module before main: the saved data folder on IndexedDB, and the queue
// that hands changes of it to IndexedDB.

// The folder must hold what IndexedDB has before main opens the settings file in it.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('metrodrive-saves');
  FS.syncfs(true, function (error) {
    if (error) {
      // The game starts with an empty folder then; the settings store reports what it finds.
      console.error('Saved data could not be read from IndexedDB:', error);
    }
    removeRunDependency('metrodrive-saves');
  });
}]);

// One transfer to IndexedDB at a time (two at once may interleave); a change made during one is
// carried by the next. `requested` counts the changes asked for, `saved` those IndexedDB has
// acknowledged, so the page (and its test) can tell when everything is safe.
Module['saves'] = {
  requested: 0,
  saved: 0,
  failed: 0,
  running: false,
  again: false,
  request: function () {
    this.requested++;
    if (this.running) {
      this.again = true;
      return;
    }
    this.run();
  },
  run: function () {
    var saves = this;
    var upTo = saves.requested;
    saves.running = true;
    saves.again = false;
    FS.syncfs(false, function (error) {
      saves.running = false;
      if (error) {
        saves.failed++;
        console.error('Saved data could not be written to IndexedDB:', error);
      } else {
        saves.saved = Math.max(saves.saved, upTo);
      }
      if (saves.again) {
        saves.run();
      }
    });
  },
  idle: function () {
    return !this.running && this.saved === this.requested;
  },
};

// A tab being hidden may be the last chance to write.
if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && !Module['saves'].idle()) {
      Module['saves'].request();
    }
  });
}

// The automation console (docs/console.md) when the page was opened with ?console=1: one line
// in, its JSON answers out, one a line.
Module['console'] = function (line) {
  return ccall('metrodrive_console', 'string', ['string'], [line || '']);
};
