// Frame time of a Metro drive in headless chromium (WebGL 2 on SwiftShader), 1280x720 at one
// device pixel per CSS pixel, for comparing with the native offscreen build (docs/web.md).
// Serve build/web/site first; `node bench.js [URL] [SECONDS]`. Prints one JSON line.
'use strict';

const { chromium } = require('playwright-core');

const url = process.argv[2] || 'http://127.0.0.1:8080/';
const seconds = Number(process.argv[3] || 10);

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    await page.goto(url + 'index.html?console=1&seed=7&scene=Metro');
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
    console.log(JSON.stringify({ canvas: size, frames: t.frames, frameMs: t.intervalMs,
                                 workMs: t.workMs }));
  } finally {
    await browser.close();
  }
})();
