#!/usr/bin/env node
// Plays the web build in Debian's headless chromium as a player would (make test-web):
//   node tests/web/run_web.js --web build/web --solve BUILD/tests/zelvan_solve [--case NAME]
// The page is served on 127.0.0.1; every case runs in a browser profile of its own, so its
// IndexedDB starts empty. The game counts its frames on the console ("?bench") and keeps its
// log ("?log"); the cases wait in frames, as the desktop's end-to-end run does.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const INTRO_FRAMES = 101 + 251 + 10;  // logo, title, a few frames of the main menu
const PICK_FRAMES = 14;               // one tile's flight and landing, with room to spare
const STALL_MS = 60000;               // a page that counts no frame for this long is stuck
const SAVE_DIR = '/home/web_user/.local/share/Orvenhall/Zelvan/';
const WIDTH = 1280, HEIGHT = 720;

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

class CaseFailed extends Error {}
function check(ok, what) {
  if (!ok) throw new CaseFailed(what);
}

// Serves the folder as a static host would, with the wasm's own type. Under /nodata/ the
// same page is served without its asset archive, as from a host missing that upload.
function serve(root) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const withoutData = name.startsWith('/nodata/');
    if (withoutData) name = name.slice('/nodata'.length);
    if (name === '/') name = '/index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root) || (withoutData && name === '/Zelvan.data')) {
      res.writeHead(403);
      res.end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      res.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

class Solver {
  constructor(tool, width, height) {
    this.tool = tool;
    this.width = width;
    this.height = height;
    this.buttons = {};
    for (const line of this.run(['buttons', width, height]).split('\n')) {
      const [name, x, y] = line.split(' ');
      if (name) this.buttons[name] = [Number(x), Number(y)];
    }
  }
  run(args) {
    return childProcess.execFileSync(this.tool, args.map(String), {encoding: 'utf8'});
  }
  picks(how, level) {
    return this.run([how, level, this.width, this.height]).split('\n').filter(l => l)
        .map(l => l.split(' ').map(Number));
  }
}

// One page of the game, its console read for the frame counts and the game's own lines.
class GamePage {
  constructor(browser, url, scale) {
    this.browser = browser;
    this.url = url;
    this.scale = scale;
    this.lines = [];
    this.ticks = 0;
    this.firstFrameAt = null;
  }
  async open() {
    this.page = await this.browser.newPage();
    await this.page.setViewport({width: WIDTH, height: HEIGHT, deviceScaleFactor: this.scale});
    this.page.on('console', message => this.note(message.text()));
    this.page.on('pageerror', error => this.note('pageerror: ' + error.message));
    await this.load();
  }
  note(text) {
    this.lines.push(text);
    const tick = /^zelvan-bench tick (\d+)/.exec(text);
    if (tick) this.ticks = Number(tick[1]);
    if (text.startsWith('zelvan-bench first-frame') && this.firstFrameAt === null)
      this.firstFrameAt = Date.now();
  }
  async load() {
    this.ticks = 0;
    this.firstFrameAt = null;
    this.lines = [];
    this.navigatedAt = Date.now();
    await this.page.goto(this.url);
  }
  async reload() {
    this.ticks = 0;
    this.firstFrameAt = null;
    this.lines = [];
    await this.page.reload();
  }
  async waitUntilFrame(frame) {
    let mark = this.ticks, since = Date.now();
    while (this.ticks < frame) {
      if (this.lines.some(l => l.startsWith('pageerror')))
        throw new CaseFailed('the page failed: ' + this.lines.filter(l => l.startsWith('pageerror')));
      if (await this.messageShown()) return;
      if (this.ticks !== mark) {
        mark = this.ticks;
        since = Date.now();
      }
      check(Date.now() - since < STALL_MS, 'the page counted no frame for 60 s (at frame ' +
            this.ticks + ')\n' + this.lines.slice(-10).join('\n'));
      await new Promise(r => setTimeout(r, 20));
    }
  }
  async waitFrames(count) {
    await this.waitUntilFrame(this.ticks + count + 5);
  }
  async toMainMenu() {
    await this.waitUntilFrame(INTRO_FRAMES);
    check(!(await this.messageShown()), 'the page shows: ' + (await this.message()));
  }
  // A click at a point of the game's own pixels, which the page lays out in CSS pixels.
  async clickAt(x, y) {
    const mouse = this.page.mouse;
    await mouse.move(x / this.scale, y / this.scale);
    await this.waitFrames(2);
    await mouse.down();
    await this.waitFrames(2);
    await mouse.up();
    await this.waitFrames(2);
  }
  async key(name) {
    await this.page.keyboard.down(name);
    await this.waitFrames(2);
    await this.page.keyboard.up(name);
    await this.waitFrames(2);
  }
  async messageShown() {
    return this.page.evaluate(() => !document.getElementById('message').hidden);
  }
  async message() {
    return this.page.evaluate(() => document.getElementById('message').innerText);
  }
  // A file of the save folder as the game sees it, null when missing.
  async saved(name) {
    return this.page.evaluate((file) => {
      try {
        return new TextDecoder('latin1').decode(Module.FS.readFile(file));
      } catch (e) {
        return null;
      }
    }, SAVE_DIR + name);
  }
  async savedNames() {
    return this.page.evaluate((dir) => {
      try {
        return Module.FS.readdir(dir).filter(n => n !== '.' && n !== '..');
      } catch (e) {
        return [];
      }
    }, SAVE_DIR);
  }
  // Waits until the page has copied its save folder to IndexedDB.
  async flushed() {
    await this.page.evaluate(() => new Promise((resolve, reject) =>
      Module.FS.syncfs(false, error => (error ? reject(error) : resolve()))));
  }
  async log() {
    // The run's own: the names hold the date and time.
    const logs = (await this.savedNames()).filter(n => /^Log .*\.log$/.test(n)).sort();
    return logs.length ? (await this.saved(logs[logs.length - 1])).split('\r\n') : [];
  }
  async canvasSize() {
    return this.page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth,
                                      canvas.clientHeight]);
  }
}

async function withBrowser(args, flags, body) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-web-'));
  const browser = await puppeteer.launch({
    executablePath: args.chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--autoplay-policy=no-user-gesture-required', ...flags],
  });
  try {
    return await body(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const CASES = {
  // The menu at the page's size, in the screen's pixels: crisp on a HiDPI screen.
  async main_menu(args) {
    for (const scale of [1, 2]) {
      await withBrowser(args, [], async browser => {
        const game = new GamePage(browser, args.url, scale);
        await game.open();
        await game.toMainMenu();
        const [w, h, cssW, cssH] = await game.canvasSize();
        check(w === WIDTH * scale && h === HEIGHT * scale,
              `scale ${scale}: the canvas is ${w}x${h}, not ${WIDTH * scale}x${HEIGHT * scale}`);
        check(cssW === WIDTH && cssH === HEIGHT,
              `scale ${scale}: the canvas covers ${cssW}x${cssH} of the page`);
        const log = await game.log();
        for (const line of [`Screenwidth:\t\t${WIDTH * scale}`, `Screenheight:\t\t${HEIGHT * scale}`,
                            'InitSprite:\t\tOK', 'InitSound:\t\tOK'])
          check(log.includes(line), `scale ${scale}: the log lacks ${JSON.stringify(line)}:\n${log.join("\n")}`);
        check(game.lines.some(l => /^zelvan-bench renderer opengles2/.test(l)),
              'not drawn with WebGL: ' + game.lines.filter(l => /renderer/.test(l)));
      });
    }
  },

  // A page made smaller, on a screen of another devicePixelRatio, is laid out afresh for its
  // new size once the size holds still: the canvas in the new screen's pixels, the buttons
  // where a menu of that size has them.
  async page_resize(args) {
    await withBrowser(args, [], async browser => {
      const game = new GamePage(browser, args.url, 1);
      await game.open();
      await game.toMainMenu();
      const size = 800, scale = 2;
      await game.page.setViewport({width: size, height: size, deviceScaleFactor: scale});
      const until = Date.now() + STALL_MS;
      let seen;
      for (;;) {
        seen = await game.canvasSize();
        if (seen[0] === size * scale && seen[1] === size * scale) break;
        check(Date.now() < until, `the canvas stayed ${seen} after a resize to ${size}x${size}`);
        await new Promise(r => setTimeout(r, 50));
      }
      check(seen[2] === size && seen[3] === size, `after the resize the canvas covers ${seen}`);
      game.scale = scale;
      await game.waitFrames(10);
      const log = await game.log();
      check(log.includes(`Screenwidth:\t\t${size * scale}`),
            'the log after the resize:\n' + log.join('\n'));
      const solver = new Solver(args.solve, size * scale, size * scale);
      await game.clickAt(...solver.buttons['main.5']);  // quit, at its new place
      await game.waitFrames(10);
      await game.clickAt(...solver.buttons['quit.1']);  // yes
      while (!(await game.messageShown())) {
        check(Date.now() < until, 'the buttons did not answer at their new places');
        await new Promise(r => setTimeout(r, 100));
      }
      check(/ended/.test(await game.message()), 'the page says: ' + (await game.message()));
    });
  },

  // Level 1 won by clicks; the progress is kept when the page is loaded again.
  async win_level(args) {
    await withBrowser(args, [], async browser => {
      const solver = new Solver(args.solve, WIDTH, HEIGHT);
      const game = new GamePage(browser, args.url, 1);
      await game.open();
      await game.toMainMenu();
      await game.clickAt(...solver.buttons['main.1']);   // start menu
      await game.clickAt(...solver.buttons['start.1']);  // slot 1: level 1
      await game.waitFrames(30);
      for (const [x, y] of solver.picks('win', 1)) {
        await game.clickAt(x, y);
        await game.waitFrames(PICK_FRAMES);
      }
      await game.waitFrames(60);
      const save = await game.saved('Zelvan.save');
      check(save === '2\r\n1\r\n1\r\n1\r\n', 'Zelvan.save after the win holds ' + JSON.stringify(save));
      await game.clickAt(...solver.buttons['finished.2']);  // back to the menu
      await game.waitFrames(20);
      await game.flushed();
      await game.reload();
      await game.toMainMenu();
      const kept = await game.saved('Zelvan.save');
      check(kept === save, 'Zelvan.save after a reload holds ' + JSON.stringify(kept));
    });
  },

  // M turns the music off; the setting is stored and read again after a reload.
  async music_key(args) {
    await withBrowser(args, [], async browser => {
      const game = new GamePage(browser, args.url, 1);
      await game.open();
      await game.toMainMenu();
      const before = await game.saved('Zelvan.prefs');
      await game.key('m');
      await game.waitFrames(10);
      const after = await game.saved('Zelvan.prefs');
      check(after && /\r\nMusic = 0\r\n/.test(after), 'Zelvan.prefs after M: ' + JSON.stringify(after));
      check(before === null || /\r\nMusic = 1\r\n/.test(before), 'music was off before M');
      // The change reaches IndexedDB by itself, without the page going away.
      await new Promise(r => setTimeout(r, 1000));
      await game.reload();
      await game.toMainMenu();
      const kept = await game.saved('Zelvan.prefs');
      check(kept === after, 'Zelvan.prefs after a reload: ' + JSON.stringify(kept));
      const log = await game.log();
      check(log.includes('Music:\t\tOff'), 'the log after a reload lacks "Music:\\t\\tOff":\n' + log.join('\n'));
    });
  },

  // The page offers full screen and itself, never a window size; full screen asks the
  // browser, which grants it on the player's next click.
  async screen_modes(args) {
    await withBrowser(args, [], async browser => {
      const solver = new Solver(args.solve, WIDTH, HEIGHT);
      const game = new GamePage(browser, args.url, 1);
      await game.open();
      await game.toMainMenu();
      const mode = async () => /\r\nGameScreen = (\d)\r\n/.exec((await game.saved('Zelvan.prefs')) || '');
      await game.clickAt(...solver.buttons['main.2']);      // settings
      await game.waitFrames(12);
      await game.clickAt(...solver.buttons['settings.4']);  // the page -> full screen
      await game.clickAt(...solver.buttons['settings.4']);  // full screen -> the page again
      await game.clickAt(...solver.buttons['settings.6']);  // OK: nothing to change
      await game.waitFrames(20);
      let stored = await mode();
      check(!stored || stored[1] === '2', 'the screen mode stepped to ' + (stored && stored[1]));
      check(!(await game.log()).some(l => l.startsWith('Opening screen (Windowed)')),
            'the page opened a window of a set size');
      await game.clickAt(...solver.buttons['main.2']);
      await game.waitFrames(12);
      await game.clickAt(...solver.buttons['settings.4']);  // the page -> full screen
      await game.clickAt(...solver.buttons['settings.6']);  // OK: reopen full screen
      await game.waitFrames(30);
      stored = await mode();
      check(stored && stored[1] === '0', 'Zelvan.prefs after choosing full screen: ' + (stored && stored[1]));
      const [x, y] = solver.buttons['main.2'];
      await game.clickAt(x, y + 400);  // a click on the backdrop lets the browser go full screen
      await game.waitFrames(10);
      check(await game.page.evaluate(() => document.fullscreenElement === canvas),
            'the browser was not asked for full screen');
    });
  },

  // F2 keeps the picture in the save folder and offers it as a download.
  async screenshot(args) {
    await withBrowser(args, [], async browser => {
      const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-web-downloads-'));
      try {
        const session = await browser.target().createCDPSession();
        await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
        const game = new GamePage(browser, args.url, 1);
        await game.open();
        await game.toMainMenu();
        await game.key('F2');
        const kept = (await game.savedNames()).filter(n => /^Zelvan .*\.bmp$/.test(n));
        check(kept.length === 1, 'the save folder holds ' + kept);
        const until = Date.now() + 10000;
        while (!fs.readdirSync(downloads).includes(kept[0])) {
          check(Date.now() < until, 'no download of ' + kept[0] + ': ' + fs.readdirSync(downloads));
          await new Promise(r => setTimeout(r, 100));
        }
        const bytes = fs.readFileSync(path.join(downloads, kept[0]));
        check(bytes.slice(0, 2).toString() === 'BM' && bytes.readInt32LE(18) === WIDTH &&
              Math.abs(bytes.readInt32LE(22)) === HEIGHT,
              'the download is no ' + WIDTH + 'x' + HEIGHT + ' BMP');
      } finally {
        fs.rmSync(downloads, {recursive: true, force: true});
      }
    });
  },

  // A second tab of the same site gets the running-game message, the first plays on.
  async second_tab(args) {
    await withBrowser(args, [], async browser => {
      const first = new GamePage(browser, args.url, 1);
      await first.open();
      await first.toMainMenu();
      const second = new GamePage(browser, args.url, 1);
      await second.open();
      const until = Date.now() + STALL_MS;
      while (!(await second.messageShown())) {
        check(Date.now() < until, 'the second tab shows no message');
        await new Promise(r => setTimeout(r, 100));
      }
      const text = await second.message();
      check(/already|running/i.test(text), 'the second tab says: ' + JSON.stringify(text));
      const ticks = first.ticks;
      await first.page.bringToFront();
      await first.waitUntilFrame(ticks + 30);
      check(!(await first.messageShown()), 'the first tab stopped: ' + (await first.message()));
      await second.page.close();
    });
  },

  // Quitting from the menu saves and leaves a word in the page where the game was.
  async quit(args) {
    await withBrowser(args, [], async browser => {
      const solver = new Solver(args.solve, WIDTH, HEIGHT);
      const game = new GamePage(browser, args.url, 1);
      await game.open();
      await game.toMainMenu();
      await game.clickAt(...solver.buttons['main.5']);  // quit
      await game.waitFrames(10);
      await game.clickAt(...solver.buttons['quit.1']);  // yes
      const ticks = game.ticks;
      const until = Date.now() + STALL_MS;
      while (!(await game.messageShown())) {
        check(Date.now() < until, 'the page shows nothing after quitting (frame ' + game.ticks + ')');
        await new Promise(r => setTimeout(r, 100));
      }
      check(/ended/.test(await game.message()), 'the page says: ' + (await game.message()));
      check(await game.page.evaluate(() => Module.zelvanStatus === 0), 'the game ended with a failure');
      await new Promise(r => setTimeout(r, 500));
      check(game.ticks <= ticks + 30, 'frames still run after quitting');
      check((await game.saved('Zelvan.prefs')) !== null, 'no Zelvan.prefs after quitting');
    });
  },

  // A fatal error shows the game's own message in the page, not a blank canvas.
  async missing_data(args) {
    await withBrowser(args, [], async browser => {
      const game = new GamePage(browser, args.url.replace('/?', '/nodata/?'), 1);
      await game.open();
      const until = Date.now() + STALL_MS;
      while (!(await game.messageShown())) {
        check(Date.now() < until, 'no message in the page');
        await new Promise(r => setTimeout(r, 100));
      }
      const text = await game.message();
      check(/^Zelvan::/.test(text) && /missing or damaged/.test(text), 'the page says: ' + JSON.stringify(text));
      check(await game.page.evaluate(() => canvas.style.display === 'none'),
            'the canvas still shows beside the message');
    });
  },

  // Without WebGL the game draws with SDL's software renderer on a 2D canvas.
  async no_webgl(args) {
    await withBrowser(args, ['--disable-webgl'], async browser => {
      const game = new GamePage(browser, args.url, 1);
      await game.open();
      await game.toMainMenu();
      check(game.lines.some(l => /^zelvan-bench renderer software/.test(l)),
            'renderer: ' + game.lines.filter(l => /renderer/.test(l)));
      const [w, h] = await game.canvasSize();
      check(w === WIDTH && h === HEIGHT, `the canvas is ${w}x${h}`);
      check((await game.log()).includes('InitSprite:\t\tOK'), 'the log lacks "InitSprite:\\t\\tOK"');
    });
  },
};

async function main() {
  const web = path.resolve(option('web', 'build/web'));
  const args = {
    solve: path.resolve(option('solve', 'build/test/tests/zelvan_solve')),
    chromium: option('chromium', '/usr/bin/chromium'),
  };
  const only = option('case', null);
  const server = await serve(web);
  args.url = `http://127.0.0.1:${server.address().port}/?bench&log`;
  let failed = 0;
  for (const [name, run] of Object.entries(CASES)) {
    if (only && only !== name) continue;
    const start = Date.now();
    try {
      await run(args);
      console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (error) {
      failed += 1;
      console.log(`FAIL ${name}: ${error instanceof CaseFailed ? error.message : error.stack}`);
    }
  }
  server.close();
  process.exit(failed ? 1 : 0);
}

main();
