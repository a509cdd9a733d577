// The browser build in Debian's chromium (playwright-core drives it; no browser is downloaded),
// as a phone: 390x844 CSS pixels at 3 device pixels each, touch. The page is served from
// build/web/site by python3's http.server on 127.0.0.1. Run scripts/web-build first, then
// `npm test` here (see docs/web.md).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { chromium } = require('playwright-core');
const { addGameCalls, serve } = require('./harness');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.METRODRIVE_WEB_SITE || path.join(root, 'build', 'web', 'site');
const output = path.join(root, 'build', 'web', 'test-output');
const scenes = path.join(root, 'assets', 'scenes');
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                hasTouch: true };
const hasScene = (name) => fs.existsSync(path.join(scenes, name + '.json'));

let server;
let baseUrl;
let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'metrodrive.wasm')),
            'no web build in ' + site + ': run scripts/web-build');
  fs.mkdirSync(output, { recursive: true });
  ({ url: baseUrl, server } = await serve(site, { plain: true }));
  // WebGL 2 on SwiftShader, chromium's CPU renderer, as no GPU is there,
  browser = await chromium.launch({
    executablePath: browserPath,
    // and sound only after a tap, as on a phone.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required'],
    ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  if (browser) {
    await browser.close();
  }
  if (server) {
    server.kill();
  }
});

// A page of the game with its console on (?console=1), the log and errors collected.
async function openGame(context, query) {
  const page = await context.newPage();
  const game = { page, log: [], errors: [] };
  page.on('console', (m) => game.log.push(m.text()));
  page.on('pageerror', (e) => game.errors.push(e.message));
  // Every value the loading bar shows, to see that it really moves.
  await page.addInitScript(() => {
    window.progressSeen = [];
    document.addEventListener('DOMContentLoaded', () => {
      const bar = document.getElementById('bar');
      new MutationObserver(() => window.progressSeen.push(Number(bar.getAttribute('aria-valuenow'))))
          .observe(bar, { attributes: true, attributeFilter: ['aria-valuenow'] });
    });
  });
  await page.goto(baseUrl + 'index.html?console=1&seed=7&' + query);
  await page.waitForSelector('#overlay.done', { state: 'attached', timeout: 90000 });
  addGameCalls(game);
  game.settings = async () => (await game.command('settings')).settings;
  // The saved folder is in IndexedDB once every change handed to it has been acknowledged.
  game.saved = () => game.until('the saves to reach IndexedDB',
                                () => page.evaluate(() => Module.saves.idle()), 30);
  return game;
}

// What the canvas shows right after a frame of the game: the number of distinct colours in a
// grid of samples, and the share of the samples that match `rgb` (within a tolerance).
function canvasColours(page, rgb) {
  return page.evaluate((want) => new Promise((resolve) => requestAnimationFrame(() => {
    const gl = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = 64;
    copy.height = 64;
    const c = copy.getContext('2d');
    c.drawImage(gl, 0, 0, 64, 64);
    const pixels = c.getImageData(0, 0, 64, 64).data;
    const colours = new Set();
    let matching = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      colours.add((pixels[i] >> 3) + ',' + (pixels[i + 1] >> 3) + ',' + (pixels[i + 2] >> 3));
      if (want && Math.abs(pixels[i] - want[0]) < 24 && Math.abs(pixels[i + 1] - want[1]) < 24 &&
          Math.abs(pixels[i + 2] - want[2]) < 24) {
        matching++;
      }
    }
    resolve({ distinct: colours.size, matching: matching / (pixels.length / 4) });
  })), rgb || null);
}

describe('the game in a phone browser', () => {
  test('loads with a moving progress bar and fills the portrait screen', async () => {
    const context = await browser.newContext(phone);
    try {
      const game = await openGame(context, 'scene=Demo');
      const page = game.page;
      const seen = await page.evaluate(() => window.progressSeen);
      assert.ok(seen.some((p) => p > 0 && p < 100), 'no progress between 0 and 100: ' + seen);
      assert.equal(seen[seen.length - 1], 100);
      const size = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return [c.width, c.height];
      });
      // A phone's pixel ratio of 3 is drawn at 1.5 (web/phone.js).
      assert.deepEqual(size, [390 * 1.5, 844 * 1.5]);
      const colours = await canvasColours(page);
      assert.ok(colours.distinct > 8, 'the canvas looks blank: ' + JSON.stringify(colours));
      assert.deepEqual(game.errors, []);
      // Turned to landscape, the canvas follows.
      await page.setViewportSize({ width: 844, height: 390 });
      await game.until('the canvas to turn', () => page.evaluate(
          () => document.getElementById('canvas').width === 844 * 1.5), 10);
      const button = await game.command('rect /Canvas/Button');
      assert.ok(button.x > 844 / 2 - button.width && button.x < 844 / 2, JSON.stringify(button));
    } finally {
      await context.close();
    }
  });

  test('a tap presses a button, which plays its sound', async () => {
    const context = await browser.newContext(phone);
    try {
      const game = await openGame(context, 'scene=Demo');
      const page = game.page;
      const r = await game.command('rect /Canvas/Button');
      await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
      // The beep lasts 0.3 s: look at once, without waiting for frames.
      const deadline = Date.now() + 10000;
      let playing = false;
      while (!playing && Date.now() < deadline) {
        playing = (await game.command('get /Speaker#SoundSource isPlaying')).value;
      }
      assert.ok(playing, 'the beep did not play');
      // (Playwright's pages count as touched already, so the AudioContext may never have been
      // suspended here; on a phone the first tap is what resumes it.)
      assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'running');
      // The button's tween turns the title from white to amber.
      await game.until('the title to turn amber', async () => {
        const c = (await game.command('get /Canvas/Title#Label color')).value;
        return Math.abs(c[1] - 0.75) < 0.01 && c[2] < 0.01;
      }, 20);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('says why when it cannot run', async () => {
    const context = await browser.newContext(phone);
    try {
      // A browser without WebGL 2.
      const page = await context.newPage();
      await page.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
        };
      });
      await page.goto(baseUrl + 'index.html');
      await page.waitForSelector('#overlay.failed #message');
      assert.match(await page.textContent('#message'), /needs WebGL 2/);
      assert.equal(await page.evaluate(() => typeof Module), 'undefined');
      // A scene that is not there.
      const other = await context.newPage();
      await other.goto(baseUrl + 'index.html?scene=Nowhere');
      await other.waitForSelector('#overlay.failed #message', { timeout: 60000 });
      assert.match(await other.textContent('#message'), /first scene did not load/);
    } finally {
      await context.close();
    }
  });

  test('the device tilt feeds the tilt axis', async () => {
    const context = await browser.newContext(phone);
    try {
      const game = await openGame(context, 'scene=Demo');
      assert.equal((await game.command('tilt')).reported, false);
      // Upright in portrait, turned about its long axis: gamma is the lean of the right edge.
      for (const [gamma, beta, want] of [[30, 60, 0.5 * Math.cos(Math.PI / 3)], [-90, 0, -1],
                                         [0, 45, 0]]) {
        await game.page.evaluate(([g, b]) => window.dispatchEvent(new DeviceOrientationEvent(
            'deviceorientation', { alpha: 10, beta: b, gamma: g })), [gamma, beta]);
        const tilt = await game.command('tilt');
        assert.ok(tilt.reported);
        assert.ok(Math.abs(tilt.value - want) < 1e-3, gamma + ',' + beta + ' => ' + tilt.value);
      }
    } finally {
      await context.close();
    }
  });

  test('a Metro drive by touch; its earnings and record survive a reload',
       { skip: !hasScene('Metro') && 'no Metro scene yet' }, async () => {
    const context = await browser.newContext(phone);
    try {
      const startScene = hasScene('Menu') ? 'Menu' : 'Metro';
      let game = await openGame(context, 'scene=' + startScene);
      // Drives are played in landscape (held upright they ask for the phone to be turned).
      await game.page.setViewportSize({ width: 844, height: 390 });
      await game.until('the landscape canvas', () => game.page.evaluate(
          () => document.getElementById('canvas').width === 844 * 1.5), 10);
      // The UI moves up above the banner's strip once the banner has loaded: tap after that.
      await game.until('the banner', async () =>
        (await game.command('active /Ads/Banner').catch(() => ({}))).active, 30);
      if (startScene === 'Menu') {
        await game.tap(await menuButtonTo(game, 'Metro'));
        await game.until('the Metro scene', async () =>
          (await game.command('active /Select/Start').catch(() => ({}))).active, 60);
        // The scene button may have brought an interstitial: skip it, as a player would.
        await game.frames(10);
        if ((await game.command('active /Ads/Card')).active) {
          await game.tap('/Ads/Card/Close');
          await game.until('the advert to close', async () =>
            !(await game.command('active /Ads/Card')).active, 20);
        }
      }
      const before = await game.settings();
      // Pick the first train and start.
      await game.tap('/Select/Start');
      await game.until('the cab', async () => (await game.command('active /HUD/Cab')).active, 20);
      // Release the brake, then accelerate, by taps on the cab's levers.
      assert.equal((await game.command('get /HUD#Train isBreak')).value, true);
      await game.tap('/HUD/Cab/Brake');
      assert.equal((await game.command('get /HUD#Train isBreak')).value, false);
      await game.tap('/HUD/Cab/Accel');
      assert.equal((await game.command('get /HUD#Train isAccel')).value, true);
      await game.until('the train to roll', async () =>
        (await game.command('get /Game#MakeGame carSpeed')).value > 1, 60);
      await game.page.screenshot({ path: path.join(output, 'metro-hud.png') });
      const hud = await canvasColours(game.page);
      assert.ok(hud.distinct > 16, 'the drive looks blank: ' + JSON.stringify(hud));

      // Three passengers board (as the platforms' pick-ups report them), then the tank runs dry.
      for (let i = 0; i < 3; i++) {
        await game.command('call /Game#MakeGame IncraseCountPickUpItems');
      }
      await game.command('set /Game#MakeGame fuel 0.0001');
      await game.until('the end panel', async () => (await game.command('active /EndPanel')).active,
                       60);
      const after = await game.settings();
      assert.ok(after.shopcurrency > (before.shopcurrency || 0), JSON.stringify(after));
      assert.ok(after.BestScore > 0, JSON.stringify(after));
      await game.saved();

      // The page loaded afresh, at the game's first scene: what was saved is back, on screen too.
      await game.page.close();
      game = await openGame(context, hasScene('Menu') ? '' : 'scene=Metro');
      const reloaded = await game.settings();
      assert.equal(reloaded.shopcurrency, after.shopcurrency);
      assert.equal(reloaded.BestScore, after.BestScore);
      const shown = await labelsOf(game, startScene);
      assert.equal(shown.currency, String(after.shopcurrency));
      assert.equal(shown.record, String(after.BestScore));
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });
});

// The texts of a scene's wallet balance and best record labels, as the scene file names them.
async function labelsOf(game, scene) {
  const file = JSON.parse(fs.readFileSync(path.join(scenes, scene + '.json'), 'utf8'));
  const labels = {};
  const walk = (objects) => {
    for (const o of objects || []) {
      for (const c of o.components || []) {
        if (c.type === 'RewardedVideoController') {
          labels.currency = c.currencyLabel;
        } else if (c.type === 'LoadBestScore' && (c.recordKey || 'BestScore') === 'BestScore') {
          // The Metro row: the Menu shows each mode's record under its own key.
          labels.record = c.bestScore;
        } else if (c.type === 'BestScore') {
          labels.record = c.bestScoreLabel;
        }
      }
      walk(o.children);
    }
  };
  walk(file.objects);
  assert.ok(labels.currency && labels.record, scene + ' shows no balance or record');
  return { currency: await game.text(labels.currency.split('#')[0]),
           record: await game.text(labels.record.split('#')[0]) };
}

// The menu's button that loads `scene` (LoadLevelOnClickAsync), by its object path.
async function menuButtonTo(game, scene) {
  const file = JSON.parse(fs.readFileSync(path.join(scenes, 'Menu.json'), 'utf8'));
  const found = [];
  const walk = (objects, prefix) => {
    for (const o of objects || []) {
      const p = prefix + '/' + o.name;
      for (const c of o.components || []) {
        if (c.type === 'LoadLevelOnClickAsync' && JSON.stringify(c).includes('"' + scene + '"')) {
          found.push(p);
        }
      }
      walk(o.children, p);
    }
  };
  walk(file.objects, '');
  assert.ok(found.length > 0, 'the menu has no button to ' + scene);
  return found[0];
}
