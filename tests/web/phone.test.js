// The browser build as a phone player meets it: 844x390 CSS pixels at 3 device pixels each in
// landscape (390x844 in portrait), touch, in Debian's chromium on SwiftShader. The page comes
// from web/serve.py (the precompressed files, as --serve gives them) on 127.0.0.1. Checks the
// layouts (every button on the screen, at least 44 CSS pixels, none under the banner), a
// two-finger City drive, the turn-your-phone prompt, the download and the first frame over a
// throttled link, and an offline start after the first visit. Run scripts/web-build first.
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
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
const landscape = { width: 844, height: 390 };
const portrait = { width: 390, height: 844 };
const phone = { viewport: landscape, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kMinButton = 44;  // CSS pixels, about 9 mm

let browser;
const servers = [];

// A server of its own (the offline test stops one).
async function serveSite() {
  const served = await serve(site);
  servers.push(served.server);
  return served;
}

let baseUrl;
before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'metrodrive.wasm.br')),
            'no precompressed web build in ' + site + ': run scripts/web-build');
  fs.mkdirSync(output, { recursive: true });
  baseUrl = (await serveSite()).url;
  browser = await chromium.launch({
    executablePath: browserPath,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
});

after(async () => {
  if (browser) {
    await browser.close();
  }
  for (const s of servers) {
    s.kill();
  }
});

async function openGame(context, query, url = baseUrl, setup = async () => {}) {
  const page = await context.newPage();
  await setup(page);
  const game = { page, errors: [] };
  page.on('pageerror', (e) => game.errors.push(e.message));
  await page.goto(url + 'index.html?console=1&seed=7&' + query);
  await page.waitForSelector('#overlay.done', { state: 'attached', timeout: 90000 });
  addGameCalls(game);
  // The UI moves up above the banner's strip once the banner has loaded (half a second after
  // the start): taps wait for that, so they land where the button is.
  game.bannerLoaded = () => game.until('the banner', async () =>
    (await game.command('active /Ads/Banner').catch(() => ({}))).active, 30);
  // A scene button brings an interstitial now and then: the player skips it.
  game.skipAd = async () => {
    if (await game.active('/Ads/Card').catch(() => false)) {
      await game.tap('/Ads/Card/Close');
      await game.until('the advert to close', async () => !(await game.active('/Ads/Card')), 20);
    }
  };
  game.active = async (objectPath) => (await game.command('active ' + objectPath)).active;
  game.get = async (what) => (await game.command('get ' + what)).value;
  // Turns the phone: the viewport changes and the game follows within a few frames.
  game.turn = async (size) => {
    await page.setViewportSize(size);
    await game.until('the canvas to follow', async () => {
      const d = await game.command('display');
      return d.width === size.width * d.pixelRatioCap && d.height === size.height * d.pixelRatioCap;
    }, 20);
    await game.frames(3);
  };
  return game;
}

// Every button a finger can press now lies on the screen, is at least 44 CSS pixels both ways
// and is not under the banner (when it shows).
async function checkButtons(game, where, insets = { left: 0, right: 0, top: 0, bottom: 0 }) {
  const { buttons } = await game.command('buttons');
  assert.ok(buttons.length > 0, where + ': no buttons');
  const size = game.page.viewportSize();
  const view = { x: insets.left, y: insets.top, width: size.width - insets.right,
                 height: size.height - insets.bottom };
  const banner = await game.rect('/Ads/Banner').catch(() => ({ active: false }));
  for (const b of buttons) {
    const name = where + ': ' + b.path + ' ' + JSON.stringify(b);
    // Full-screen backdrops and the advert's own buttons may cover the unsafe edges.
    const backdrop = b.width >= size.width - 1 && b.height >= size.height - 1;
    if (!backdrop && !b.path.startsWith('/Ads/')) {
      assert.ok(b.x >= view.x - 0.5 && b.y >= view.y - 0.5 && b.x + b.width <= view.width + 0.5 &&
                b.y + b.height <= view.height + 0.5, name + ' is off the (safe) screen');
    }
    assert.ok(b.width >= kMinButton && b.height >= kMinButton, name + ' is too small');
    if (banner.active && !b.path.startsWith('/Ads/') && b.width < view.width) {
      const apart = b.x + b.width <= banner.x || banner.x + banner.width <= b.x ||
                    b.y + b.height <= banner.y || banner.y + banner.height <= b.y;
      assert.ok(apart, name + ' is under the banner ' + JSON.stringify(banner));
    }
  }
  return buttons;
}

async function showBanner(game) {
  await game.command('call /Ads#AdsManager ShowBanner');
  await game.until('the banner', () => game.active('/Ads/Banner'), 20);
  await game.frames(2);
}

async function hideBanner(game) {
  await game.command('call /Ads#AdsManager HideBanner');
  await game.until('the banner to go', async () => !(await game.active('/Ads/Banner')), 20);
  await game.frames(2);
}

describe('on a phone', () => {
  test('the Menu, a City drive and a Metro drive fit the screen in both orientations',
       async () => {
    const context = await browser.newContext(phone);
    try {
      const game = await openGame(context, 'scene=Menu');
      const display = await game.command('display');
      // The phone's defaults: the pixel ratio of 3 capped at 1.5, the world at 3/4 of that, no
      // multisampling.
      assert.equal(display.width, 844 * 1.5);
      assert.equal(display.renderScale, 0.75);
      assert.equal(display.msaa, 0);
      await checkButtons(game, 'Menu, landscape');
      await showBanner(game);
      await checkButtons(game, 'Menu, landscape, banner');
      await game.page.screenshot({ path: path.join(output, 'menu-landscape.png') });

      await game.turn(portrait);
      const shown = await checkButtons(game, 'Menu, portrait, banner');
      assert.ok(shown.some((b) => b.path.endsWith('/Metro')), 'no Metro button in portrait');
      await game.page.screenshot({ path: path.join(output, 'menu-portrait.png') });
      await hideBanner(game);
      await checkButtons(game, 'Menu, portrait');
      // Without a banner the strip is the UI's again.
      assert.equal((await game.command('display')).adStrip, 0);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a notched phone keeps every control inside its safe area', async () => {
    const context = await browser.newContext(phone);
    try {
      // Landscape with the notch on the left, rounded corners and a home bar.
      const insets = { left: 47, right: 47, top: 0, bottom: 21 };
      const game = await openGame(context, 'scene=Menu', baseUrl, async (page) => {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      });
      assert.deepEqual(await game.page.evaluate(() => Module.display.insets), [47, 47, 21, 0]);
      await game.frames(3);
      await checkButtons(game, 'Menu, notched', insets);
      await game.page.screenshot({ path: path.join(output, 'menu-notched.png') });
      // The 3D view and the backdrops still fill the screen: the Loading overlay's backdrop
      // (a full-screen container) covers it all.
      const backdrop = await game.rect('/Loading/Overlay');
      assert.equal(backdrop.width, 844);
      assert.equal(backdrop.height, 390);
    } finally {
      await context.close();
    }
  });

  test('a City drive with two fingers: gas held while steering', async () => {
    const context = await browser.newContext(phone);
    try {
      // From the Menu, as a player comes, so the ads come along.
      const game = await openGame(context, 'scene=Menu');
      await game.bannerLoaded();
      await game.tap('/Canvas/Modes/City');
      await game.until('the City scene', () => game.active('/Select/SelectUI/Drive')
        .catch(() => false), 60);
      await game.frames(10);
      await game.skipAd();
      await checkButtons(game, 'City selection');
      // A phone is told about the on-screen pedals, not about keys it has not got.
      assert.equal(await game.active('/Select/SelectUI/TouchHint'), true);
      assert.equal(await game.active('/Select/SelectUI/Hint'), false);
      await game.tap('/Select/SelectUI/Drive');
      await game.until('the HUD', () => game.active('/Canvas/HUD'), 30);
      await showBanner(game);
      await checkButtons(game, 'City HUD, banner');
      await game.page.screenshot({ path: path.join(output, 'city-landscape.png') });

      const gas = await game.rect('/Canvas/HUD/SimpleControls/Gas');
      const left = await game.rect('/Canvas/HUD/SimpleControls/Left');
      const centre = (r, id) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2, id });
      const cdp = await context.newCDPSession(game.page);
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
                                               { type, touchPoints: points });
      await touch('touchStart', [centre(gas, 1)]);
      await game.frames(5);
      await touch('touchStart', [centre(gas, 1), centre(left, 2)]);
      await game.frames(5);
      await game.until('gas and steering together', async () =>
        (await game.get('/World/PlayerCar#PlayerCarInput throttle')) === 1 &&
        (await game.get('/World/PlayerCar#PlayerCarInput steering')) < -0.5, 20);
      await game.until('the car to roll', async () =>
        (await game.command('call /World/PlayerCar#CarController CurrentSpeed')).result > 0.5, 30);
      // Both fingers lift: the gas lets go and the wheel comes back.
      await touch('touchEnd', []);
      await game.until('the gas and the wheel let go', async () =>
        (await game.get('/World/PlayerCar#PlayerCarInput throttle')) === 0 &&
        Math.abs(await game.get('/World/PlayerCar#PlayerCarInput steering')) < 0.1, 20);

      // Turned to portrait mid-drive: the prompt, and the game pauses until turned back.
      await game.turn(portrait);
      await game.until('the prompt', () => game.active('/Orientation/Prompt'), 10);
      assert.equal(await game.get('/Pause#PauseMenu isPaused'), true);
      assert.equal(await game.text('/Orientation/Prompt/Title'), 'Turn your phone');
      await game.page.screenshot({ path: path.join(output, 'city-portrait.png') });
      await game.turn(landscape);
      assert.equal(await game.active('/Orientation/Prompt'), false);
      assert.equal(await game.active('/Pause/Panel'), true);
      await checkButtons(game, 'City paused');
      await game.tap('/Pause/Panel/Box/Resume');
      assert.equal(await game.get('/Pause#PauseMenu isPaused'), false);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a Metro cab fits and is played by touch', async () => {
    const context = await browser.newContext(phone);
    try {
      const game = await openGame(context, 'scene=Metro');
      await game.bannerLoaded();
      await checkButtons(game, 'Metro selection');
      await game.tap('/Select/Start');
      await game.until('the cab', () => game.active('/HUD/Cab'), 20);
      await showBanner(game);
      await checkButtons(game, 'Metro cab, banner');
      await game.tap('/HUD/Cab/Brake');
      assert.equal(await game.get('/HUD#Train isBreak'), false);
      await game.page.screenshot({ path: path.join(output, 'metro-landscape.png') });
      // Away to another app mid-drive: back on the tab, the drive waits on its pause panel.
      const visibility = (state) => game.page.evaluate((s) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
        document.dispatchEvent(new Event('visibilitychange'));
      }, state);
      await visibility('hidden');
      await visibility('visible');
      await game.until('the pause panel', () => game.get('/Pause#PauseMenu isPaused'), 10);
      assert.equal(await game.active('/Pause/Panel'), true);
      await game.tap('/Pause/Panel/Box/Resume');
      assert.equal(await game.get('/Pause#PauseMenu isPaused'), false);
      await game.turn(portrait);
      await game.until('the prompt', () => game.active('/Orientation/Prompt'), 10);
      await checkButtons(game, 'Metro, portrait prompt');
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a hidden tab suspends the sound, shown again it resumes', async () => {
    const context = await browser.newContext(phone);
    try {
      const game = await openGame(context, 'scene=Menu');
      await game.page.touchscreen.tap(10, 200);  // the first tap starts the sound
      await game.until('the sound', () => game.page.evaluate(
          () => Module.SDL2 && Module.SDL2.audioContext &&
                Module.SDL2.audioContext.state === 'running'), 20);
      const turn = (state) => game.page.evaluate((s) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
        document.dispatchEvent(new Event('visibilitychange'));
      }, state);
      await turn('hidden');
      await game.until('the sound suspended', () => game.page.evaluate(
          () => Module.SDL2.audioContext.state === 'suspended'), 10);
      await turn('visible');
      await game.until('the sound back', () => game.page.evaluate(
          () => Module.SDL2.audioContext.state === 'running'), 10);
    } finally {
      await context.close();
    }
  });

  test('downloads at most 3 MB and shows its first frame within 4 s over 10 Mbit/40 ms',
       async () => {
    const context = await browser.newContext(phone);
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
      const start = Date.now();
      await page.goto(baseUrl + 'index.html');
      await page.waitForSelector('#overlay.done', { state: 'attached', timeout: 90000 });
      const firstFrame = Date.now() - start;
      const figures = { bytes, firstFrameMs: firstFrame };
      fs.writeFileSync(path.join(output, 'download.json'), JSON.stringify(figures) + '\n');
      console.log('first visit: ' + JSON.stringify(figures));
      assert.ok(bytes <= 3.0e6, 'the first visit fetches ' + bytes + ' bytes');
      assert.ok(firstFrame <= 4000, 'the first frame took ' + firstFrame + ' ms');
    } finally {
      await context.close();
    }
  });

  test('starts offline after the first visit', async () => {
    const { url, server } = await serveSite();
    const context = await browser.newContext(phone);
    try {
      const page = await context.newPage();
      await page.goto(url + 'index.html');
      await page.waitForSelector('#overlay.done', { state: 'attached', timeout: 90000 });
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      const cached = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith('metrodrive-')));
        return (await cache.keys()).map((r) => new URL(r.url).pathname);
      });
      assert.ok(cached.includes('/metrodrive.wasm') && cached.includes('/metrodrive.data'),
                JSON.stringify(cached));
      server.kill();
      await new Promise((r) => server.once('exit', r));
      assert.ok(await fetch(url + 'index.html').then(() => false, () => true), 'still served');
      await page.reload();
      await page.waitForSelector('#overlay.done', { state: 'attached', timeout: 90000 });
      assert.equal(await page.evaluate(() => document.querySelector('#overlay.failed')), null);
    } finally {
      await context.close();
    }
  });
});
