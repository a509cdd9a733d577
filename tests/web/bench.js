// Frame time of a Metro drive in headless chromium (WebGL 2 on SwiftShader), for comparing the
// phone settings with the old ones and with the native offscreen build (docs/web.md).
// Serve build/web/site first (web/serve.py); `node bench.js [URL] [SECONDS]`. Prints one JSON
// line per configuration, then the ratio of the phone settings' frame rate to the old one's.
//
//   desktop   1280x720, one device pixel per CSS pixel, 4x multisampling
//   old       a phone (844x390 CSS pixels, landscape, at 3 device pixels each) drawn as before:
//             the full pixel ratio of 3 and 4x multisampling
//   phone     the same phone with the page's phone defaults (web/phone.js: the pixel ratio
//             capped at 1.5, the world at a render scale of 0.75, no multisampling)
//   phone-2   the pixel ratio capped at 2 instead, the world at the full scale
'use strict';

const { chromium } = require('playwright-core');

const url = process.argv[2] || 'http://127.0.0.1:8080/';
const seconds = Number(process.argv[3] || 10);
const only = process.argv[4];  // one configuration's name, or all

const phoneContext = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                       isMobile: true, hasTouch: true };
const configurations = [
  { name: 'desktop', context: { viewport: { width: 1280, height: 720 } }, query: '' },
  { name: 'old', context: phoneContext, query: '&dpr=3&msaa=4&renderScale=1' },
  { name: 'phone', context: phoneContext, query: '' },
  { name: 'phone-2', context: phoneContext, query: '&dpr=2&renderScale=1' },
];

async function measure(browser, configuration) {
  const context = await browser.newContext(configuration.context);
  try {
    const page = await context.newPage();
    await page.goto(url + 'index.html?console=1&seed=7&scene=Metro' + configuration.query);
    await page.waitForSelector('#overlay.done', { state: 'attached', timeout: 90000 });
    const command = async (line) => {
      const text = await page.evaluate((l) => Module.console(l), line);
      const lines = text.trim().split('\n').filter(Boolean);
      return JSON.parse(lines[lines.length - 1]);
    };
    const settle = (ms) => new Promise((r) => setTimeout(r, ms));
    // The drive under way: first train, brake off, power on.
    for (const button of ['/Select/Start', '/HUD/Cab/Brake', '/HUD/Cab/Accel']) {
      await command('click ' + button);
      await settle(500);
    }
    await settle(2000);
    await command('frametime');
    await settle(seconds * 1000);
    const t = await command('frametime');
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const display = await command('display').catch(() => ({}));
    return { name: configuration.name, canvas: size, msaa: display.msaa,
             renderScale: display.renderScale, frames: t.frames, frameMs: t.intervalMs,
             fps: t.intervalMs > 0 ? 1000 / t.intervalMs : 0, workMs: t.workMs,
             logicMs: t.logicMs, physicsMs: t.physicsMs, renderMs: t.renderMs };
  } finally {
    await context.close();
  }
}

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  try {
    const results = {};
    for (const c of configurations.filter((c) => !only || c.name === only)) {
      results[c.name] = await measure(browser, c);
      console.log(JSON.stringify(results[c.name]));
    }
    if (results.old && results.phone) {
      console.log(JSON.stringify({ fpsRatio: results.phone.fps / results.old.fps }));
    }
  } finally {
    await browser.close();
  }
})();
