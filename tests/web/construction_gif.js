// Ctrl+G on the page: after a construction pass in mouse mode the pass is
// downloaded as zantiro-001.gif, numbered with the pictures (Print Screen
// then gives zantiro-002.png). The GIF is decoded here, by a reader of its
// own: every frame whole and of the standard palette, kept ten a second, the
// pass's frames as long as the paced half, the last frame held 3 s and equal to the
// picture the native program shows after the same session (native_reference)
// and to the page's own picture. The other frames' count and delays follow
// the browser's clock: only bounds that no load can break are checked.
//   node construction_gif.js WEB_BUILD NATIVE_REFERENCE
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch } = require('./browser');
const { serve } = require('./serve');

const [webBuild, nativeReference] = process.argv.slice(2);
const sessionFile = path.join(__dirname, 'construction.session');
const clicks = fs.readFileSync(sessionFile, 'utf8').split('\n')
  .filter((l) => l.startsWith('click ')).map((l) => l.split(/\s+/).slice(1).map(Number));

const palette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
  '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];
// The shortest the paced half can be shown, in hundredths of a second.
const pacedHalfCs = 600;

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

// Codes of LZW-compressed data, LSB first, the table growing as the GIF
// decoder's does: count indices, or an exception on a code out of place.
function lzw(data, minSize, count) {
  const clear = 1 << minSize, end = clear + 1;
  const prefix = new Int32Array(4096), suffix = new Uint8Array(4096);
  const length = new Int32Array(4096), first = new Uint8Array(4096);
  for (let i = 0; i < clear; i++) { suffix[i] = first[i] = i; length[i] = 1; }
  const out = new Uint8Array(count);
  let size = minSize + 1, next = end + 1, prev = -1, pos = 0, bits = 0, acc = 0, at = 0;
  for (;;) {
    while (bits < size) {
      if (at >= data.length) throw new Error('the image data ends without its end code');
      acc |= data[at++] << bits; bits += 8;
    }
    const code = acc & ((1 << size) - 1);
    acc >>>= size; bits -= size;
    if (code === clear) { size = minSize + 1; next = end + 1; prev = -1; continue; }
    if (code === end) break;
    if (prev < 0) {
      if (code >= clear) throw new Error(`code ${code} after a clear`);
      out[pos++] = code; prev = code; continue;
    }
    if (code > next || (code === next && next >= 4096)) throw new Error(`code ${code} beyond ${next}`);
    if (next < 4096) {
      prefix[next] = prev; suffix[next] = first[code === next ? prev : code];
      first[next] = first[prev]; length[next] = length[prev] + 1;
      next++;
    }
    if (pos + length[code] > count) throw new Error('more pixels than the frame holds');
    for (let c = code, k = length[code] - 1; k >= 0; k--, c = prefix[c]) out[pos + k] = suffix[c];
    pos += length[code];
    prev = code;
    if (next === 1 << size && size < 12) size++;
  }
  if (pos !== count) throw new Error(`${pos} pixels of ${count}`);
  return out;
}

// The frames of a GIF: { width, height, palette, loops, frames: [{ delay, pixels }] }.
function readGif(b) {
  assert.strictEqual(b.subarray(0, 6).toString('latin1'), 'GIF89a', 'signature');
  const width = b.readUInt16LE(6), height = b.readUInt16LE(8), packed = b[10];
  assert(packed & 0x80, 'no global colour table');
  const colours = 2 << (packed & 7);
  const table = [];
  for (let i = 0; i < colours; i++) table.push(b.subarray(13 + 3 * i, 16 + 3 * i).toString('hex'));
  let at = 13 + 3 * colours, delay = null, loops = false;
  const frames = [];
  const blocks = () => {
    const parts = [];
    for (let n; (n = b[at++]) !== 0;) { parts.push(b.subarray(at, at + n)); at += n; }
    return Buffer.concat(parts);
  };
  for (;;) {
    const kind = b[at++];
    if (kind === 0x3B) break;
    if (kind === 0x21) {
      const label = b[at++];
      const body = blocks();
      if (label === 0xF9) delay = body.readUInt16LE(1);
      if (label === 0xFF && body.subarray(0, 11).toString('latin1') === 'NETSCAPE2.0') loops = true;
    } else if (kind === 0x2C) {
      const [x, y, w, h] = [0, 2, 4, 6].map((k) => b.readUInt16LE(at + k));
      const flags = b[at + 8];
      at += 9;
      assert.deepStrictEqual([x, y, w, h, flags & 0xC0], [0, 0, width, height, 0],
        `frame ${frames.length} is not a whole frame on the global colours`);
      const minSize = b[at++];
      assert(delay !== null, `frame ${frames.length} without a delay`);
      frames.push({ delay, pixels: lzw(blocks(), minSize, w * h) });
      delay = null;
    } else {
      throw new Error(`block 0x${kind.toString(16)} at byte ${at - 1}`);
    }
  }
  assert.strictEqual(at, b.length, 'bytes after the trailer');
  return { width, height, palette: table.slice(0, 16), loops, frames };
}

// A PNG (base64) as palette indices, decoded by the browser.
function pngIndices(page, b64) {
  return page.evaluate(async (data, pal) => {
    const blob = await (await fetch('data:image/png;base64,' + data)).blob();
    const bmp = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    const g = c.getContext('2d');
    g.drawImage(bmp, 0, 0);
    const d = g.getImageData(0, 0, bmp.width, bmp.height).data;
    const out = [];
    for (let i = 0; i < d.length; i += 4) {
      const hex = [0, 1, 2].map((k) => d[i + k].toString(16).padStart(2, '0')).join('');
      out.push(pal.indexOf(hex));
    }
    return out;
  }, b64, palette);
}

function firstDifference(a, b, width) {
  for (let i = 0; i < Math.max(a.length, b.length); i++)
    if (a[i] !== b[i]) return `pixel (${i % width}, ${Math.floor(i / width)}): ${a[i]} against ${b[i]}`;
  return null;
}

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantiro-web-gif-'));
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

    await page.goto(`${server.url}/index.html?construcao`);
    await until('the banner', () => page.evaluate(() => zantiroPage.bannerAt));
    await page.focus('#linha');
    await page.keyboard.press('x');
    await until('the canvas', () => page.evaluate(() => zantiroPage.run.opened));
    let lastClickAt = 0;
    for (const [x, y] of clicks) {
      lastClickAt = Date.now();
      const box = await (await page.$('#tela')).boundingBox();
      const scale = box.width / 640;
      await page.mouse.click(box.x + (x + 0.5) * scale, box.y + (y + 0.5) * scale);
      await sleep(800);
    }
    await until('the record', () => page.evaluate(() =>
      /Conica N\./.test(document.getElementById('relatorio-texto').textContent)));
    // The pass is over when the page rests: nothing shown for a second.
    await until('the end of the pass', async () => {
      const before = await page.evaluate(() => zantiroPage.counters.turns + ',' + zantiroPage.counters.waits);
      await sleep(1000);
      return before === await page.evaluate(() => zantiroPage.counters.turns + ',' + zantiroPage.counters.waits);
    });

    await page.focus('#tela');
    await page.keyboard.down('Control');
    await page.keyboard.press('g');
    await page.keyboard.up('Control');
    const gifFile = path.join(downloads, 'zantiro-001.gif');
    await until('the animation download', () => fs.existsSync(gifFile) && fs.statSync(gifFile).size > 0);
    const downloadedAt = Date.now();
    await until('its name in the title', () => page.evaluate(() => document.title === 'ZANTIRO - zantiro-001.gif'), 5000);
    await page.keyboard.press('PrintScreen');
    const pngFile = path.join(downloads, 'zantiro-002.png');
    await until('the picture download, numbered after the animation', () => fs.existsSync(pngFile));
    await sleep(300);

    assert.deepStrictEqual(fs.readdirSync(downloads).sort(), ['zantiro-001.gif', 'zantiro-002.png'],
      'the downloads');
    // Nothing is left behind in the program's folder (the page's memory).
    const files = await page.evaluate(() => zantiroPage.run.module.FS.readdir('.')
      .filter((f) => /zantiro/.test(f)).join(' '));
    assert.strictEqual(files, 'zantiro.txt', 'the program\'s files');
    const gif = readGif(fs.readFileSync(gifFile));
    assert.deepStrictEqual([gif.width, gif.height], [640, 480], 'the animation\'s size');
    assert.deepStrictEqual(gif.palette, palette, 'the animation\'s colours');
    assert(gif.loops, 'the animation does not play on and on');
    const n = gif.frames.length;
    assert(n >= 3, `${n} frames`);
    const last = gif.frames[n - 1];
    assert.strictEqual(last.delay, 300, 'the final picture\'s time');
    const shown = gif.frames.slice(0, -1).reduce((s, f) => s + f.delay, 0);
    // No sooner than the pace allows (less the first picture's composing),
    // and within the time that passed from the last click to the download.
    assert(shown >= pacedHalfCs - 50 && shown * 10 <= downloadedAt - lastClickAt,
      `the pass shown in ${shown} hundredths of a second, ${downloadedAt - lastClickAt} ms after the last click`);
    // Kept ten a second while the pass runs: the frames between the first
    // and the end of the pass at least 100 ms apart.
    for (let i = 1; i < n - 2; i++)
      assert(gif.frames[i].delay >= 10, `frame ${i} shown for ${gif.frames[i].delay} hundredths`);
    for (let i = 1; i < n - 1; i++)
      assert(!gif.frames[i].pixels.every((v, k) => v === gif.frames[i - 1].pixels[k]),
        `frame ${i} repeats the one before`);

    const nativePicture = await pngIndices(page, fs.readFileSync(path.join(native, 'zantiro-001.png')).toString('base64'));
    const pagePicture = await pngIndices(page, fs.readFileSync(pngFile).toString('base64'));
    const lastPixels = Array.from(last.pixels);
    assert.strictEqual(firstDifference(lastPixels, nativePicture, 640), null,
      'the final frame differs from the native program\'s picture');
    assert.strictEqual(firstDifference(lastPixels, pagePicture, 640), null,
      'the final frame differs from the page\'s picture');
    console.log(`ok: Ctrl+G on the page: ${n} frames, the pass shown in ${shown / 100} s, the final picture the native one`);
  } catch (e) {
    failed = true;
    console.error('FAIL:', e.message);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
})();
