// Plays a session file in the page in headless Chromium and the same session
// on the native build (native_reference), then compares: the picture of
// Print Screen and the canvas at that moment as palette indices, zantiro.txt
// byte for byte, the summary text. Also checks that the page is idle while
// the program waits, and prints the time to the banner and from the last
// click to the finished conic.
//   node session_test.js WEB_BUILD NATIVE_REFERENCE SESSION
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch } = require('./browser');
const { serve } = require('./serve');

const [webBuild, nativeReference, sessionFile] = process.argv.slice(2);
const actions = fs.readFileSync(sessionFile, 'utf8').split('\n')
  .filter((l) => l.trim() && !l.startsWith('#'))
  .map((l) => { const [what, ...rest] = l.trim().split(/\s+/); return { what, rest, line: l.trim() }; });

// The standard 16 colours, for reading pictures back as indices.
const palette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
  '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, test, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

function query(all) {
  const q = all.includes('--construcao') ? ['construcao'] : [];
  const args = all.filter((a) => a !== '--construcao');
  if (args[0] !== undefined) q.push('passo=' + encodeURIComponent(args[0]));
  if (args[1] !== undefined) q.push('espessura=' + encodeURIComponent(args[1]));
  if (args[2] !== undefined) q.push('teclado');
  return q.length ? '?' + q.join('&') : '';
}

// Indices of an RGBA picture (the browser's decoding), or null for a colour
// outside the palette.
function pageIndices(page, pngBase64) {
  return page.evaluate(async (b64, pal) => {
    let data;
    if (b64) {
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      const bmp = await createImageBitmap(blob);
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      data = g.getImageData(0, 0, bmp.width, bmp.height);
    } else {
      const t = document.getElementById('tela');
      data = t.getContext('2d').getImageData(0, 0, t.width, t.height);
    }
    const out = [];
    for (let i = 0; i < data.data.length; i += 4) {
      const hex = [0, 1, 2].map((k) => data.data[i + k].toString(16).padStart(2, '0')).join('');
      const idx = pal.indexOf(hex);
      if (idx < 0) return `colour ${hex} at pixel ${i / 4}`;
      out.push(String.fromCharCode(97 + idx));
    }
    return `${data.width}x${data.height}:` + out.join('');
  }, pngBase64 || '', palette);
}

function firstDifference(a, b) {
  if (a === b) return null;
  const [, w] = /^(\d+)x/.exec(b) || [0, 640];
  const at = a.indexOf(':') + 1;
  for (let i = at; i < Math.max(a.length, b.length); i++)
    if (a[i] !== b[i]) {
      const p = i - at;
      return `pixel (${p % w}, ${Math.floor(p / w)}): ${a[i]} against ${b[i]}`;
    }
  return 'sizes differ';
}

// The summary: from the last heading of the points to the end.
function summary(text) {
  const at = text.lastIndexOf('\nOs 5 pontos');
  assert(at >= 0, 'no summary in:\n' + text);
  return text.slice(at).replace(/\s+$/, '');
}

async function idleCheck(page, phase) {
  const before = await page.evaluate(() => JSON.stringify(zantiroPage.counters));
  await sleep(1000);
  const after = await page.evaluate(() => JSON.stringify(zantiroPage.counters));
  assert.strictEqual(after, before, `the page was not idle ${phase}`);
}

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantiro-web-'));
  const native = path.join(work, 'native');
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(native);
  fs.mkdirSync(downloads);
  execFileSync(nativeReference, [sessionFile, native], { stdio: ['ignore', 'inherit', 'inherit'] });

  const server = await serve(webBuild);
  const browser = await launch();
  let failed = false;
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log('page error:', e.message));
    await page.setViewport({ width: 1400, height: 1000 });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

    const args = (actions.find((a) => a.what === 'args') || { rest: [] }).rest;
    await page.goto(`${server.url}/index.html${query(args)}`);
    await until('the banner', () => page.evaluate(() => zantiroPage.bannerAt));
    const bannerAt = await page.evaluate(() => zantiroPage.bannerAt);
    await idleCheck(page, 'at the banner or the first prompt');

    let canvasAtPicture = null;
    let clickToConic = [];
    for (const a of actions) {
      const box = await (await page.$('#tela')).boundingBox();
      const scale = box.width / 640;
      const at = (x, y) => [box.x + (Number(x) + 0.5) * scale, box.y + (Number(y) + 0.5) * scale];
      switch (a.what) {
      case 'args':
        break;
      case 'type':
        await page.focus('#linha');
        // \b: Backspace, the character before is erased.
        for (const part of a.rest.join(' ').split(/(\\b)/)) {
          if (part === '\\b') await page.keyboard.press('Backspace');
          else await page.keyboard.type(part);
        }
        // The time of the Enter itself, as the page received it.
        await page.evaluate(() => document.getElementById('linha').addEventListener('keydown', (e) => {
          if (e.key === 'Enter') zantiroPage.clickAt = e.timeStamp;
        }, { capture: true }));
        await page.keyboard.press('Enter');
        break;
      case 'termkey':
        await page.focus('#linha');
        await page.keyboard.press(a.rest[0]);
        await sleep(300);
        break;
      case 'click': {
        await until('the canvas', () => page.evaluate(() => zantiroPage.run.opened));
        const [x, y] = at(a.rest[0], a.rest[1]);
        await page.mouse.move(x, y);
        // The time of the press itself (the program acts on the press), as the page received it.
        await page.evaluate(() => document.getElementById('tela').addEventListener('pointerdown', (e) => {
          zantiroPage.clickAt = e.timeStamp;
        }, { capture: true, once: true }));
        await page.mouse.down();
        await page.mouse.up();
        await sleep(800);
        break;
      }
      case 'move': {
        const [x, y] = at(a.rest[0], a.rest[1]);
        await page.mouse.move(x, y);
        await sleep(300);
        break;
      }
      case 'drag': {
        // Pressed, moved with the button down, let go at the second point.
        await until('the canvas', () => page.evaluate(() => zantiroPage.run.opened));
        const [x, y] = at(a.rest[0], a.rest[1]);
        const [toX, toY] = at(a.rest[2], a.rest[3]);
        await page.mouse.move(x, y);
        await page.mouse.down();
        await page.mouse.move(toX, toY, { steps: 5 });
        await page.mouse.up();
        await sleep(800);
        break;
      }
      case 'records': {
        const n = Number(a.rest[0]);
        await until(`record ${n}`, () => page.evaluate((k) =>
          (document.getElementById('relatorio-texto').textContent.match(/Conica N\./g) || []).length >= k, n));
        clickToConic.push(await page.evaluate(() => zantiroPage.reportAt - (zantiroPage.clickAt || 0)));
        await idleCheck(page, `after record ${n}`);
        break;
      }
      case 'screenshot':
        await page.focus('#tela');
        await page.keyboard.press('PrintScreen');
        await until('the picture download', () => fs.existsSync(path.join(downloads, 'zantiro-001.png')));
        canvasAtPicture = await pageIndices(page);
        break;
      case 'key':
        await page.focus('#tela');
        await page.keyboard.press(a.rest[0]);
        break;
      default:
        throw new Error('unknown action: ' + a.line);
      }
    }
    await until('the end of the run', () => page.evaluate(() => zantiroPage.status !== undefined));
    const status = await page.evaluate(() => zantiroPage.status);
    assert.strictEqual(status, 0, 'exit status');
    assert(await page.evaluate(() => !document.getElementById('nova').hidden), 'no button for a new run');

    // zantiro.txt: the file, and what the download link offers.
    const report = Buffer.from(await page.evaluate(async () => {
      const blob = await (await fetch(document.getElementById('relatorio').href)).arrayBuffer();
      return Array.from(new Uint8Array(blob));
    }));
    assert(report.equals(fs.readFileSync(path.join(native, 'zantiro.txt'))), 'zantiro.txt differs');

    const nativePicture = await pageIndices(page, fs.readFileSync(path.join(native, 'zantiro-001.png')).toString('base64'));
    const webPicture = await pageIndices(page, fs.readFileSync(path.join(downloads, 'zantiro-001.png')).toString('base64'));
    assert.strictEqual(firstDifference(webPicture, nativePicture), null, 'the downloaded picture');
    assert.strictEqual(firstDifference(canvasAtPicture, nativePicture), null, 'the canvas');

    const text = await page.evaluate(() => document.getElementById('texto').textContent);
    assert.strictEqual(summary(text), summary(fs.readFileSync(path.join(native, 'out.txt'), 'latin1')),
      'the summary');

    // A new run starts from the button, with the page's text screen cleared.
    await page.click('#nova');
    await until('the new run', () => page.evaluate(() => zantiroPage.status === undefined &&
      /^\s*-+ ZANTIRO\.EXE/.test(document.getElementById('texto').textContent) &&
      document.getElementById('nova').hidden));

    const size = (f) => fs.statSync(path.join(webBuild, f)).size;
    console.log(`ok: ${path.basename(sessionFile)}; banner at ${bannerAt.toFixed(0)} ms after navigation; ` +
      `last click or line to finished conic: ${clickToConic.map((t) => t.toFixed(0) + ' ms').join(', ')}; ` +
      `zantiro.js ${size('zantiro.js')} B, zantiro.wasm ${size('zantiro.wasm')} B`);
  } catch (e) {
    failed = true;
    console.error('FAIL:', e.message);
  } finally {
    await browser.close();
    server.close();
    if (!process.env.KEEP_WEB_TEST) fs.rmSync(work, { recursive: true, force: true });
    else console.log('kept', work);
  }
  process.exit(failed ? 1 : 0);
})();
