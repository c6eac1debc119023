// The browser build played as a player plays it, in headless Chromium: the page serves from a
// folder of its own, the game is clicked into, walked, fired, saved, reloaded, paused and quit,
// and the page's messages are checked for the ways it can fail. Pictures are checked with the
// same regions and thresholds as the end-to-end tests under X (tests/e2e/lib.sh), on the game's
// 800 x 600 picture taken back out of the scaled canvas.
//
//   VORLIX_WEB_BUILD=build-web node --test page_test.js     (or: node page_test.js build-web)
//
// Chromium is Debian's (/usr/bin/chromium, or VORLIX_CHROMIUM). VORLIX_E2E_KEEP=<folder> keeps
// every picture checked; a failing test always leaves a screenshot of the page behind and says
// where. Load time, download size and frame rate are printed, never held to a limit.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');

const buildDir = path.resolve(process.argv[2] || process.env.VORLIX_WEB_BUILD || '.');
const pageFiles = ['index.html', 'page.js', 'vorlix.js', 'vorlix.wasm', 'vorlix.data', 'icon.png'];
const keepDir = process.env.VORLIX_E2E_KEEP || '';
let failDir = keepDir;  // made on the first failure when no folder was given

// The player's files in the browser, under the folder the page keeps in IndexedDB.
const home = '/home/web_user';
const saveFile = `${home}/.local/share/vorlix/auto.vsf`;

// ---------------------------------------------------------------------------------------------
// The pictures

// The pixels of a PNG as Chromium writes them: 8 bits a channel, RGB or RGBA, not interlaced.
function decodePng(png) {
  assert.equal(png.readUInt32BE(12), 0x49484452, 'not a PNG');
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const depth = png[24];
  const colour = png[25];
  assert.ok(depth === 8 && (colour === 2 || colour === 6) && png[28] === 0,
            `a PNG of depth ${depth}, colour type ${colour}, interlace ${png[28]}`);
  const channels = colour === 6 ? 4 : 3;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? data[out + i - channels] : 0;
      const b = y > 0 ? data[out - stride + i] : 0;
      const c = y > 0 && i >= channels ? data[out - stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      data[out + i] = value & 255;
    }
  }
  return { width, height, channels, data };
}

// The game's 800 x 600 picture, sampled back (nearest pixel, so colours stay as drawn) out of a
// screenshot of the canvas at whatever size the page shows it.
class Picture {
  constructor(png) {
    const shot = decodePng(png);
    this.rgb = Buffer.alloc(800 * 600 * 3);
    for (let y = 0; y < 600; y++) {
      const sy = Math.min(shot.height - 1, Math.floor((y + 0.5) * shot.height / 600));
      for (let x = 0; x < 800; x++) {
        const sx = Math.min(shot.width - 1, Math.floor((x + 0.5) * shot.width / 800));
        const from = (sy * shot.width + sx) * shot.channels;
        shot.data.copy(this.rgb, (y * 800 + x) * 3, from, from + 3);
      }
    }
  }
  px(x, y) {
    const i = (y * 800 + x) * 3;
    return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
  }
  count(x0, y0, x1, y1, pred) {
    let n = 0;
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (pred(...this.px(x, y))) n++;
    return n;
  }
  // The centre of the player's white minimap dot, or null.
  minimapDot() {
    let n = 0, sx = 0, sy = 0;
    for (let y = 405; y < 597; y++) {
      for (let x = 3; x < 195; x++) {
        if (Math.min(...this.px(x, y)) > 240) { n++; sx += x; sy += y; }
      }
    }
    return n ? [Math.round(sx / n), Math.round(sy / n)] : null;
  }
}

// What the game's screens show (tests/e2e/lib.sh checks the same regions on the same picture).
const see = {
  menuTitle: p => p.count(272, 100, 528, 175, (r, g, b) => r > 150 && g > 150 && b > 150) > 500,
  newGameRed: p => p.count(272, 185, 528, 220, (r, g, b) => r > 150 && g < 60 && b < 60) > 200,
  hud: p => p.count(202, 500, 420, 545, (r, g, b) => r > 200 && g < 40 && b < 40) > 150,
  minimapFrame: p => [...Array(8).keys()].every(i => {
    const [r, g] = p.px(5 + 20 * i, 403);
    return Math.abs(r - 136) < 12 && g < 12;
  }),
  soldier: p => p.count(385, 285, 415, 315, (r, g, b) => r > g + 25 && r > b + 25) > 40,
  ground: p => p.count(600, 50, 780, 200, (r, g, b) => r > 60 && g > 50) > 10000,
  groundHidden: p => p.count(600, 50, 780, 200, (r, g, b) => r > 60 && g > 50) < 100,
  pauseText: p => p.count(300, 250, 500, 350, (r, g, b) => g > 100) > 300,
  // A player bullet (red 132) between the soldier and the cursor down at the left.
  playerBullet: p => p.count(100, 300, 400, 560, (r, g, b) => r > 110 && r < 150 && g < 20 && b < 20) > 0,
};
function dotNear(p, [x, y]) {
  const dot = p.minimapDot();
  return dot !== null && (dot[0] - x) ** 2 + (dot[1] - y) ** 2 <= 4;
}

// ---------------------------------------------------------------------------------------------
// Saved games, as tests/e2e/lib.sh writes them: the player's hit points, the rough patches
// ("x y depth pattern" each), the trees (the same) and the enemies ("hp x y" each, standing,
// facing 0) on a 2304 x 2304 map, the player standing at (400, 400).
function savedGame(hp, rough, trees, enemies) {
  const ints = [2304, 2304, hp, 400, 400, -1, -1, rough.length / 4, ...rough, trees.length / 4, ...trees,
                enemies.length / 3];
  for (let i = 0; i < enemies.length; i += 3) ints.push(...enemies.slice(i, i + 3), -1, -1, 0, 0);
  const data = Buffer.alloc(ints.length * 4);
  ints.forEach((v, i) => data.writeInt32LE(v, i * 4));
  const size = Buffer.alloc(4);
  size.writeUInt32LE(data.length);
  return Buffer.concat([size, zlib.deflateSync(data, { level: 9 })]);
}
// A calm world: two rough patches and two trees nearby and one enemy far away in the opposite
// corner, so nothing shoots while a test walks and fires. Loaded, the player's minimap dot is at
// 3 + 400 * 192 / 2304 = 36 across and 438 down.
const calmSave = savedGame(284, [150, 575, 4, 3, 600, 690, 4, 9], [512, 128, 24, 1, 768, 512, 24, 7],
                           [1000, 2200, 2200]);
const calmDot = [36, 438];
// A busy one: twenty-four enemies around a player who lives through their fire for a while.
const busySave = savedGame(1000000, [], [], [...Array(24).keys()].flatMap(i => {
  const angle = i * Math.PI / 12;
  return [284, Math.round(400 + 260 * Math.cos(angle)), Math.round(400 + 260 * Math.sin(angle))];
}));

// ---------------------------------------------------------------------------------------------
// The page, served from the build folder by a server of the test's own

function serve(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.png': 'image/png', '.data': 'application/octet-stream' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Content-Length': fs.statSync(file).size });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let browser;
let siteUrl;

before(async () => {
  for (const file of pageFiles) {
    assert.ok(fs.existsSync(path.join(buildDir, file)), `${buildDir} has no ${file}: not a browser build`);
  }
  server = await serve(buildDir);
  siteUrl = `http://127.0.0.1:${server.address().port}/`;
  // A fresh profile of its own for every launch; WebGL drawn by SwiftShader, as no GPU is here.
  browser = await chromium.launch({
    executablePath: process.env.VORLIX_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Polls CHECK (an async function) every tenth of a second until it gives something true, for up
// to SECONDS; fails with MESSAGE (a string, or a function making one) if it never does.
async function until(seconds, check, message) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > deadline) assert.fail(typeof message === 'function' ? await message() : message);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

// A player at one page: the game's picture in its coordinates, the mouse moved in small steps
// (held by pointer lock, it moves the game's cursor by how far it goes), keys, and the page's
// own covers and messages.
class Player {
  constructor(context, page, name) {
    this.context = context;
    this.page = page;
    this.name = name;
    this.console = [];
    page.on('console', m => this.console.push(m.text()));
    page.on('pageerror', e => this.console.push(`page error: ${e.message}`));
    this.mouse = null;  // where the page's mouse is, in page pixels
    this.shots = 0;
  }

  async open(url = siteUrl) {
    await this.page.goto(url);
    this.mouse = null;
  }
  async reload() {
    await this.page.reload();
    this.mouse = null;
  }

  // The page's covers, their text, and whether the page holds the mouse.
  state() {
    return this.page.evaluate(() => ({
      start: !document.getElementById('start').hidden,
      startText: document.getElementById('start').innerText,
      message: !document.getElementById('message').hidden,
      messageTitle: document.getElementById('message-title').textContent,
      messageText: document.getElementById('message-text').textContent,
      banner: document.getElementById('banner').hidden ? '' : document.getElementById('banner').textContent,
      locked: document.pointerLockElement === document.getElementById('canvas'),
    }));
  }

  // The page position of a point of the game's picture.
  async at(x, y) {
    const box = await this.page.locator('#canvas').boundingBox();
    return [box.x + x * box.width / 800, box.y + y * box.height / 600];
  }
  async move(x, y) {
    const [px, py] = await this.at(x, y);
    await this.page.mouse.move(px, py, { steps: this.mouse ? 5 : 1 });
    this.mouse = [px, py];
  }
  async click(x, y, button = 'left') {
    await this.move(x, y);
    await this.page.mouse.down({ button });
    await this.page.waitForTimeout(50);
    await this.page.mouse.up({ button });
  }
  async key(key) {
    await this.page.keyboard.press(key, { delay: 50 });
  }

  // "Click to play" (or "Click to go on") pressed at the point (X, Y) of the picture, where the
  // game's cursor then starts; waits until the page holds the mouse.
  async clickToPlay(x = 400, y = 300) {
    await until(60, async () => {
      const s = await this.state();
      return s.start && /Click to (play|go on)/.test(s.startText);
    }, async () => `no "Click to play": ${JSON.stringify(await this.state())}\n${this.console.join('\n')}`);
    await this.click(x, y);
    await until(5, async () => (await this.state()).locked, 'the page did not take the mouse after the click');
  }

  // The game's picture, the page's covers left out (they are checked by what they say).
  async shot(name) {
    const png = await this.page.locator('#canvas').screenshot({
      style: '#start, #banner, #full, #message { display: none !important; }' });
    if (keepDir) fs.writeFileSync(path.join(keepDir, `web-${this.name}-${++this.shots}-${name}.png`), png);
    return new Picture(png);
  }
  // Takes the picture again until CHECK holds over it, for up to SECONDS.
  async waitFor(name, check, message, seconds = 5) {
    let last;
    await until(seconds, async () => check(last = await this.shot(name)) && last, message);
    return last;
  }

  async menu() {
    await this.clickToPlay();
    return this.waitFor('menu', p => see.menuTitle(p) && see.newGameRed(p), 'no menu (title and NEW GAME)', 20);
  }
  async newGame() {
    await this.click(400, 200);
    return this.waitFor('game', see.hud, 'NEW GAME did not start a game (no red HP text)', 10);
  }

  // A saved game written where F2 writes it, then loaded with F3; waits until the player's
  // minimap dot is at DOT.
  async quickLoad(save, dot) {
    await this.page.evaluate(([file, bytes]) => {
      const FS = Module.FS;
      let folder = '';
      for (const part of file.split('/').slice(1, -1)) {
        folder += '/' + part;
        if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
      }
      FS.writeFile(file, new Uint8Array(bytes));
    }, [saveFile, [...save]]);
    return this.f3Loads(dot);
  }
  async f3Loads(dot) {
    await this.key('F3');
    let last;
    await until(5, async () => dotNear(last = await this.shot('loaded'), dot),
                () => `F3 did not load the save: the minimap dot at ${last && last.minimapDot()}, not ${dot}`);
    return last;
  }

  // After a click far to the player's right: the picture once his minimap dot has left X0 and
  // come to rest (twice in the same place).
  async walkRightToRest(x0) {
    await this.click(700, 300);
    let prev = null, dot = null;
    await until(10, async () => {
      dot = (await this.shot('walking')).minimapDot();
      const rested = dot && dot[0] > x0 + 5 && prev && dot[0] === prev[0] && dot[1] === prev[1];
      prev = dot;
      return rested;
    }, () => `the player did not walk right from x ${x0} and come to rest (last at ${dot})`);
    return dot;
  }

  // The quick save in the browser's storage (IndexedDB, as the page last stored it), or null.
  storedSave() {
    return this.page.evaluate(([db, file]) => new Promise((resolve, reject) => {
      const open = indexedDB.open(db);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const connection = open.result;
        if (!connection.objectStoreNames.contains('FILE_DATA')) { connection.close(); resolve(null); return; }
        const get = connection.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
        get.onsuccess = () => {
          connection.close();
          const contents = get.result && get.result.contents;  // kept as an Int8Array
          resolve(contents ? Array.from(new Uint8Array(contents.buffer, contents.byteOffset, contents.length)) : null);
        };
        get.onerror = () => reject(get.error);
      };
    }), [home, saveFile]);
  }
  fileInGame() {
    return this.page.evaluate(file => Module.FS.analyzePath(file).exists ? Array.from(Module.FS.readFile(file)) : null,
                              saveFile);
  }
  // F2 (with no auto.vsf before it); waits until the game has written one and the page has
  // stored it.
  async quickSaveStored() {
    await this.page.evaluate(file => { if (Module.FS.analyzePath(file).exists) Module.FS.unlink(file); }, saveFile);
    await this.key('F2');
    let written;
    await until(5, async () => (written = JSON.stringify(await this.fileInGame())) !== 'null', 'F2 wrote no auto.vsf');
    await until(5, async () => JSON.stringify(await this.storedSave()) === written,
                'the page did not store the new auto.vsf in IndexedDB');
  }
}

// Runs BODY with a player at a page of a fresh browser context (its own storage); a failure
// leaves a screenshot of the page and what the page said on its console.
function playTest(name, body, setup = async () => {}) {
  test(name, async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const slug = name.split(/[^a-z0-9]+/i).filter(Boolean).slice(0, 4).join('-');
    const player = new Player(context, await context.newPage(), slug);
    try {
      await setup(context);
      await body(player);
    } catch (e) {
      if (!failDir) failDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlix-web-'));
      const file = path.join(failDir, `web-${player.name}-failed.png`);
      await player.page.screenshot({ path: file }).catch(() => {});
      fs.writeFileSync(path.join(failDir, `web-${player.name}-console.txt`), player.console.join('\n'));
      e.message += `\n(screenshot of the page: ${file})`;
      throw e;
    } finally {
      await context.close();
    }
  });
}

// ---------------------------------------------------------------------------------------------
// The tests

playTest('the menu after "Click to play"; NEW GAME plays: HUD, ground, walking and firing', async player => {
  await player.open();
  await player.menu();
  const game = await player.newGame();
  assert.ok(see.minimapFrame(game), 'no minimap frame');
  assert.ok(see.soldier(game), 'no soldier at the centre');
  await player.move(400, 100);
  await player.waitFor('ground', see.ground, 'no ground drawn');

  // The rest in a calm world: a fresh map may put enemies next to the player.
  await player.quickLoad(calmSave, calmDot);
  await player.click(700, 300);
  let dot;
  await until(5, async () => (dot = (await player.shot('walked')).minimapDot()) && dot[0] > calmDot[0] + 5,
              () => `the player did not walk right (minimap dot ${dot})`);
  assert.ok(Math.abs(dot[1] - calmDot[1]) <= 2, `the player did not walk straight right (${calmDot} -> ${dot})`);

  // The right button fires towards the cursor; a bullet flies only briefly, so fire until one
  // is seen.
  await player.move(100, 550);
  await until(5, async () => {
    await player.click(100, 550, 'right');
    return see.playerBullet(await player.shot('fired'));
  }, 'no player bullet after right clicks');
});

playTest('a quick save is kept in the browser across a reload', async player => {
  await player.open();
  await player.menu();
  await player.newGame();
  await player.quickLoad(calmSave, calmDot);
  const saved = await player.walkRightToRest(calmDot[0]);
  await player.quickSaveStored();

  await player.reload();
  await player.menu();
  await player.newGame();
  await player.f3Loads(saved);
});

playTest('Escape lets go of the mouse and pauses the game; a click goes on', async player => {
  await player.open();
  await player.menu();
  await player.newGame();
  await player.quickLoad(calmSave, calmDot);
  await player.key('Escape');
  await until(5, async () => !(await player.state()).locked, 'Escape did not let go of the mouse');
  // Paused, and not sent to the menu (which would end the game).
  await player.waitFor('paused', p => see.pauseText(p) && see.groundHidden(p) && !see.menuTitle(p),
                       'no pause (its text, the game hidden beneath, no menu)');
  const cover = await player.state();
  assert.ok(cover.start && /Paused/.test(cover.startText) && /Click to go on/.test(cover.startText),
            `the page does not say "Paused, click to go on": ${JSON.stringify(cover)}`);
  await player.clickToPlay(400, 100);
  await player.waitFor('resumed', see.ground, 'the click did not resume the game (no ground)');
  assert.equal((await player.state()).start, false, 'the cover stayed after the click');
});

playTest('QUIT ends the program with a thank-you', async player => {
  await player.open();
  await player.menu();
  await player.click(400, 310);
  const s = await until(10, async () => { const s = await player.state(); return s.message && s; },
                        'QUIT showed no message');
  assert.equal(s.messageTitle, 'Thanks for playing Vorlix');
  assert.equal(s.locked, false, 'the page still holds the mouse after the game ended');
});

playTest('storage that refuses a save says so, and the save before it is kept', async player => {
  await player.open();
  await player.menu();
  await player.newGame();
  await player.quickLoad(calmSave, calmDot);
  await player.quickSaveStored();

  // From here on the browser refuses to store the quick save, as when its storage is full (the
  // game's other files, such as the recording of the game in progress, still go in: the banner
  // then comes from F2 alone).
  await player.context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (String(key).endsWith('/auto.vsf')) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.apply(this, arguments);
    };
  });
  await player.reload();
  await player.menu();
  await player.newGame();
  await player.f3Loads(calmDot);
  await player.walkRightToRest(calmDot[0]);
  assert.equal((await player.state()).banner, '', 'a banner before anything was refused');
  await player.key('F2');
  await until(5, async () => /refused to store/.test((await player.state()).banner),
              'no banner after a refused store');

  await player.reload();
  await player.menu();
  await player.newGame();
  await player.f3Loads(calmDot);
});

// A page that cannot run the game says why instead of staying blank.
for (const [name, setup, expected] of [
  ['a browser without WebAssembly', context => context.addInitScript(() => { delete window.WebAssembly; }),
   /WebAssembly/],
  ['a game file that does not load', context => context.route('**/vorlix.data',
                                                              route => route.fulfill({ status: 404, body: 'gone' })),
   /could not be loaded/],
]) {
  playTest(`${name}: a message, not a blank page`, async player => {
    await player.open();
    const s = await until(30, async () => { const s = await player.state(); return s.message && s; },
                          'no message');
    assert.match(`${s.messageTitle}\n${s.messageText}`, expected);
    assert.equal(s.start, false, 'the "Click to play" cover is still shown');
  }, setup);
}

// How long the page takes to show the menu, how much it downloads, and how fast a busy game
// runs here: printed, not held to a limit (this machine's software WebGL is no player's GPU).
playTest('measurements', async player => {
  let gzipped = 0;
  const sizes = pageFiles.map(file => {
    const bytes = fs.readFileSync(path.join(buildDir, file));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    gzipped += packed;
    return `${file} ${(packed / 1024).toFixed(0)} KiB`;
  });
  console.log(`download, gzip-compressed: ${(gzipped / 1048576).toFixed(2)} MiB (${sizes.join(', ')})`);

  const start = Date.now();
  await player.open();
  let title;
  await until(60, async () => {
    const s = await player.state();
    if (!title && s.start && /Click to play/.test(s.startText)) title = Date.now();
    return see.menuTitle(await player.shot('first-menu'));
  }, 'the menu never drew');
  console.log(`first menu frame ${((Date.now() - start) / 1000).toFixed(2)} s after the page was asked for` +
              (title ? ` ("Click to play" at ${((title - start) / 1000).toFixed(2)} s)` : ''));

  await player.menu();
  await player.newGame();
  await player.quickLoad(busySave, calmDot);
  await player.move(600, 300);
  await player.page.mouse.down({ button: 'right' });
  const frames = await player.page.evaluate(seconds => new Promise(resolve => {
    let count = 0;
    const startTime = performance.now();
    const frame = now => {
      if (now - startTime < seconds * 1000) {
        count++;
        requestAnimationFrame(frame);
      } else {
        resolve(count / ((now - startTime) / 1000));
      }
    };
    requestAnimationFrame(frame);
  }), 4);
  await player.page.mouse.up({ button: 'right' });
  const busy = await player.shot('busy');
  console.log(`frame rate in a busy game (24 enemies around, firing): ${frames.toFixed(1)} frames a second` +
              (see.hud(busy) ? '' : ' (the game was no longer shown at the end)'));
});
