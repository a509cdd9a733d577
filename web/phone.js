// Runs inside the game's module before main: what a phone needs of the page beyond the game.
//
// The drawing resolution. A phone's pixel ratio of 3 gives 9 pixels per CSS pixel to fill; the
// game draws at most Module.display.pixelRatioCap device pixels per CSS pixel (1.5 on phones, the
// device's own ratio elsewhere; ?dpr=N sets it), which SDL reads as the device's ratio. The 3D
// world is drawn smaller still on phones (renderScale 0.75, ?renderScale=0.25..1), the UI
// staying at the canvas's full resolution; multisampling (msaa) and the sun's shadows are off on
// phones (?msaa=N, ?shadows=0|1 set them). Together about four times the frame rate of the full ratio with 4x multisampling
// (tests/web/bench.js).
//
// The safe area: the CSS env(safe-area-inset-*) of the page (notches, rounded corners), in CSS
// pixels, read back by the game each frame (web/main.cpp).
//
// A hidden tab: the browser stops calling the frame function; the sound is suspended with it
// and resumed when the tab shows again, and the game is told (display.hiddenCount) so that a
// drive under way waits on its pause panel.
(function () {
  if (typeof window === 'undefined') {
    return;
  }
  var params = new URLSearchParams(location.search);
  // A touch screen as the main pointer: a phone or a tablet.
  var phone = typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
  function number(name, fallback, low, high) {
    var v = Number(params.get(name));
    return params.get(name) !== null && isFinite(v) ? Math.min(high, Math.max(low, v)) : fallback;
  }
  var nativeRatio = window.devicePixelRatio || 1;
  var display = Module['display'] = {
    phone: phone,
    nativePixelRatio: nativeRatio,
    pixelRatioCap: number('dpr', phone ? 1.5 : nativeRatio, 0.5, 4),
    renderScale: number('renderScale', phone ? 0.75 : 1, 0.25, 1),
    msaa: Math.round(number('msaa', phone ? 0 : 4, 0, 8)),
    shadows: Math.round(number('shadows', phone ? 0 : 1, 0, 1)),
    insets: [0, 0, 0, 0],  // left, right, bottom, top, CSS pixels
    hiddenCount: 0,  // times the tab was hidden: the game pauses a drive under way
  };
  try {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function () { return Math.min(nativeRatio, display.pixelRatioCap); },
    });
  } catch (e) {
    console.warn('The pixel ratio cannot be capped here:', e);
  }

  var probe = null;
  function readInsets() {
    if (!document.body) {
      return;
    }
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;left:0;top:0;' +
          'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
          'env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    var s = getComputedStyle(probe);
    display.insets = [parseFloat(s.paddingLeft) || 0, parseFloat(s.paddingRight) || 0,
                      parseFloat(s.paddingBottom) || 0, parseFloat(s.paddingTop) || 0];
  }
  window.addEventListener('resize', readInsets);
  window.addEventListener('orientationchange', readInsets);
  document.addEventListener('DOMContentLoaded', readInsets);
  readInsets();

  document.addEventListener('visibilitychange', function () {
    var sdl = Module['SDL2'];
    var audio = sdl && sdl.audioContext;
    if (document.visibilityState === 'hidden') {
      display.hiddenCount += 1;
    }
    if (!audio) {
      return;
    }
    if (document.visibilityState === 'hidden') {
      if (audio.state === 'running') {
        audio.suspend();
      }
    } else if (audio.state === 'suspended') {
      audio.resume();
    }
  });
})();
