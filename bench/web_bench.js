#!/usr/bin/env node
// Figures of the web build (bench/RESULTS.md): the sizes a host serves (and gzipped), the
// time from navigation to the first drawn frame on 127.0.0.1, and the CPU the browser's
// renderer and GPU processes take while the main menu idles.
//   node bench/web_bench.js --web build/web [--runs 5] [--idle-seconds 10]
// puppeteer-core comes from tests/web (make test-web installs it).
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const web = path.resolve(option('web', 'build/web'));
const runs = Number(option('runs', 5));
const idleSeconds = Number(option('idle-seconds', 10));

function serve(root) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((req, res) => {
    let name = new URL(req.url, 'http://x').pathname;
    if (name === '/') name = '/index.html';
    fs.readFile(path.join(root, path.normalize(name)), (error, data) => {
      res.writeHead(error ? 404 : 200,
                    {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
      res.end(error ? undefined : data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// user + system clock ticks of a process and its threads.
function cpuTicks(pid) {
  try {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch (e) {
    return 0;
  }
}

function browserProcesses(rootPid) {
  const out = childProcess.execFileSync('ps', ['-e', '-o', 'pid=,ppid=,args='], {encoding: 'utf8'});
  const rows = out.split('\n').filter(l => l.trim()).map(l => {
    const m = /^\s*(\d+)\s+(\d+)\s+(.*)$/.exec(l);
    return {pid: Number(m[1]), ppid: Number(m[2]), args: m[3]};
  });
  const family = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const r of rows)
      if (family.has(r.ppid) && !family.has(r.pid)) {
        family.add(r.pid);
        grew = true;
      }
  }
  const kind = r => (/--type=renderer/.test(r.args) ? 'renderer' : /--type=gpu-process/.test(r.args) ? 'gpu' : null);
  return rows.filter(r => family.has(r.pid) && kind(r)).map(r => ({pid: r.pid, kind: kind(r)}));
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function main() {
  const sizes = {};
  for (const name of ['zelvan.wasm', 'zelvan.js', 'Zelvan.data', 'Zelvan.languages', 'index.html']) {
    const bytes = fs.readFileSync(path.join(web, name));
    sizes[name] = [bytes.length, zlib.gzipSync(bytes, {level: 9}).length];
  }
  const server = await serve(web);
  const url = `http://127.0.0.1:${server.address().port}/?bench`;
  const firstFrames = [], idle = {renderer: [], gpu: [], rendererSilent: [], gpuSilent: []};
  let renderer = '';
  for (let run = 0; run < runs; ++run) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-web-bench-'));
    const browser = await puppeteer.launch({
      executablePath: option('chromium', '/usr/bin/chromium'), headless: true, userDataDir: profile,
      args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
             '--autoplay-policy=no-user-gesture-required'],
    });
    const page = await browser.newPage();
    await page.setViewport({width: 1920, height: 1080});
    // The page's own clock at the game's first drawn frame, counted from navigation.
    await page.evaluateOnNewDocument(() => {
      const warn = console.warn.bind(console);
      console.warn = (...a) => {
        const text = String(a[0]);
        if (text.startsWith('zelvan-bench first-frame') && window.zelvanFirstFrame === undefined)
          window.zelvanFirstFrame = performance.now();
        if (text.startsWith('zelvan-bench tick ')) window.zelvanTicks = Number(text.split(' ')[2]);
        if (text.startsWith('zelvan-bench renderer ')) window.zelvanRenderer = text.slice(22);
        warn(...a);
      };
    });
    await page.goto(url);
    await page.waitForFunction(() => (window.zelvanTicks || 0) >= 400, {timeout: 120000, polling: 100});
    firstFrames.push(await page.evaluate(() => window.zelvanFirstFrame));
    renderer = await page.evaluate(() => window.zelvanRenderer);
    // The menu at rest; the frame counts would keep the loop awake, so idle is measured
    // in a second page load without them.
    await page.goto(url.replace('?bench', ''));
    // The intro (6 s), then the main menu's fruit, which drift for 20 s before they rest.
    await new Promise(r => setTimeout(r, 29000));
    const procs = browserProcesses(browser.process().pid);
    const measure = async () => {
      const before = procs.map(p => cpuTicks(p.pid));
      await new Promise(r => setTimeout(r, idleSeconds * 1000));
      const hz = 100;  // clock ticks a second
      const share = {renderer: 0, gpu: 0};
      procs.forEach((p, i) => { share[p.kind] += (cpuTicks(p.pid) - before[i]) / hz / idleSeconds * 100; });
      return share;
    };
    const playing = await measure();
    idle.renderer.push(playing.renderer);
    idle.gpu.push(playing.gpu);
    // M: the music fades out; what is left is the page at rest.
    await page.keyboard.press('m');
    await new Promise(r => setTimeout(r, 2000));
    const silent = await measure();
    idle.rendererSilent.push(silent.renderer);
    idle.gpuSilent.push(silent.gpu);
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  server.close();
  const mb = n => (n / 1048576).toFixed(2) + ' MB';
  console.log('| file | size | gzipped |');
  console.log('| --- | --- | --- |');
  for (const [name, [raw, gz]] of Object.entries(sizes)) console.log(`| ${name} | ${mb(raw)} | ${mb(gz)} |`);
  console.log('');
  console.log(`renderer: ${renderer}; ${runs} runs at 1920x1080`);
  console.log(`navigation -> first drawn frame: median ${median(firstFrames).toFixed(0)} ms ` +
              `(${Math.min(...firstFrames).toFixed(0)}-${Math.max(...firstFrames).toFixed(0)} ms)`);
  const pct = v => v.toFixed(1) + ' %';
  const figure = (label, values) =>
    console.log(`${label}: median ${pct(median(values))} of a core ` +
                `(${pct(Math.min(...values))}-${pct(Math.max(...values))})`);
  figure('idle main menu, music playing, renderer process', idle.renderer);
  figure('idle main menu, music playing, GPU process', idle.gpu);
  figure('idle main menu, music off (M), renderer process', idle.rendererSilent);
  figure('idle main menu, music off (M), GPU process', idle.gpuSilent);
}

main().catch(e => {
  console.error(e);
  process.exit(1);
});
