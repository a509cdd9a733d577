// Runs inside the game's module before main: one tab per origin plays, as one copy of the game
// per data folder does on the desktop. Two tabs would share the saved data in IndexedDB and each
// write its own copy of it back, so the second tab says so and does not start.
(function () {
  var kLock = 'metrodrive-data';
  var kMessage = 'Metrodrive is already running in another tab of this browser. ' +
                 'Close this tab, or close the other one and reload this page.';

  function refuse() {
    var overlay = document.getElementById('overlay');
    var message = document.getElementById('message');
    if (message) {
      message.textContent = kMessage;
    }
    if (overlay) {
      overlay.classList.add('failed');
      overlay.classList.remove('done');
    }
    console.error(kMessage);
  }

  // Without Web Locks (pages served over plain http): the tabs ask one another on a channel.
  function byChannel(start) {
    if (typeof BroadcastChannel === 'undefined') {
      start();
      return;
    }
    var channel = new BroadcastChannel(kLock);
    var running = false;
    var answered = false;
    channel.onmessage = function (event) {
      if (event.data === 'anyone?' && running) {
        channel.postMessage('running');
      } else if (event.data === 'running' && !running) {
        answered = true;
      }
    };
    channel.postMessage('anyone?');
    setTimeout(function () {
      if (answered) {
        channel.close();
        refuse();
        return;
      }
      running = true;
      start();
    }, 300);
  }

  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    addRunDependency('metrodrive-tab');
    var start = function () { removeRunDependency('metrodrive-tab'); };
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(kLock, { ifAvailable: true }, function (lock) {
        if (!lock) {
          refuse();
          return undefined;
        }
        start();
        // Held for as long as the page lives; the browser lets go when the tab closes.
        return new Promise(function () {});
      });
    } else {
      byChannel(start);
    }
  }]);
})();
