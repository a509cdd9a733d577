// What both browser test files share: a local server for the built site and the calls a test
// makes on a page of the game (its console, frames, taps).
'use strict';

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const net = require('node:net');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Serves `site` on 127.0.0.1: through web/serve.py (the precompressed files, as --serve gives
// them) or, with plain, python3's http.server. Resolves to { url, server } once it answers.
async function serve(site, { plain = false } = {}) {
  const port = await freePort();
  const args = plain ? ['-m', 'http.server', String(port)]
                     : [path.join(root, 'web', 'serve.py'), String(port)];
  const server = spawn('python3', [...args, '--bind', '127.0.0.1', '--directory', site],
                       { stdio: 'ignore' });
  const url = 'http://127.0.0.1:' + port + '/';
  const deadline = Date.now() + 10000;
  for (;;) {
    try {
      if ((await fetch(url + 'index.html')).ok) {
        return { url, server };
      }
    } catch (e) {
      // not listening yet
    }
    if (Date.now() > deadline) {
      server.kill();
      throw new Error('the local server did not answer at ' + url);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Gives `game` (holding its page) the console and the player's finger.
function addGameCalls(game) {
  const { page } = game;
  game.command = async (line) => {
    const text = await page.evaluate((l) => Module.console(l), line);
    const answers = text.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
    const answer = answers[answers.length - 1];
    assert.ok(answer && answer.ok, line + ' => ' + text);
    return answer;
  };
  // Waits for the browser to draw n more frames.
  game.frames = (n) => page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
  game.until = async (what, check, seconds) => {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const value = await check();
      if (value) {
        return value;
      }
      assert.ok(Date.now() < deadline, 'timed out waiting for ' + what);
      await game.frames(2);
    }
  };
  game.rect = (objectPath) => game.command('rect ' + JSON.stringify(objectPath));
  game.text = async (objectPath) => (await game.command('text ' + JSON.stringify(objectPath))).text;
  // Taps the middle of a UI object as a finger would: touch events on the canvas.
  game.tap = async (objectPath) => {
    const r = await game.rect(objectPath);
    assert.ok(r.active, objectPath + ' is not shown');
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
    await game.frames(3);
  };
  return game;
}

module.exports = { addGameCalls, serve };
