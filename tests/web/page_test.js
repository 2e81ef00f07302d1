// The page on the devices of a classroom, in headless Chromium: its server,
// the layout at four screen sizes, touch, text from anywhere, links with
// points, stopping a long pass. Records and texts are compared with the
// native build: native_reference playing the same session, or the native
// program itself.
//   node page_test.js WEB_BUILD NATIVE_REFERENCE ZANTIRO CASE
// KEEP_WEB_TEST=1 keeps the screenshots of the layout (the folder is printed).
'use strict';
const assert = require('assert');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { launch } = require('./browser');
const { serve } = require('./serve');

const [webBuild, nativeReference, nativeProgram, which] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantiro-page-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const workedExample = '-2,0;-2,1;0,-2;0,1;1,-2';

async function until(what, test, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// The native program playing a session (lines as in the .session files):
// its zantiro.txt and standard output.
let sessions = 0;
function native(lines) {
  const dir = path.join(work, `native-${++sessions}`);
  fs.mkdirSync(dir);
  const file = path.join(dir, 'session');
  fs.writeFileSync(file, lines.join('\n') + '\n');
  execFileSync(nativeReference, [file, dir], { stdio: ['ignore', 'ignore', 'inherit'] });
  const frame = path.join(dir, 'frame.raw');
  return { report: fs.readFileSync(path.join(dir, 'zantiro.txt')),
    out: fs.readFileSync(path.join(dir, 'out.txt'), 'utf8'),
    frame: fs.existsSync(frame) ? fs.readFileSync(frame) : null };
}

// The native program itself, without a terminal or a window, input piped.
function nativeRun(args, input) {
  const dir = path.join(work, `run-${++sessions}`);
  fs.mkdirSync(dir);
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const r = spawnSync('setsid', ['-w', path.resolve(nativeProgram), ...args], { cwd: dir, env, input });
  return { out: r.stdout.toString('utf8') + r.stderr.toString('utf8'), status: r.status };
}

const summary = (text) => text.slice(text.lastIndexOf('\nOs 5 pontos')).replace(/\s+$/, '');
const screenText = (page) => page.evaluate(() => document.getElementById('texto').textContent);
const status = (page) => page.evaluate(() => zantiroPage.status);
const records = (page) => page.evaluate(() =>
  (document.getElementById('relatorio-texto').textContent.match(/Conica N\./g) || []).length);
async function report(page) {
  return Buffer.from(await page.evaluate(async () => {
    const r = await fetch(document.getElementById('relatorio').href);
    return Array.from(new Uint8Array(await r.arrayBuffer()));
  }));
}
const ended = (page) => until('the end of the run', async () => (await status(page)) !== undefined);
const banner = (page) => until('the banner', () => page.evaluate(() =>
  /Pressione uma tecla/.test(document.getElementById('texto').textContent)));

// The page's clock (performance.now, which the program reads) can be held
// still and moved on by the test, so that a finger held for a few steps
// stays within the program's pause after a press however slow the machine.
function heldClock() {
  const real = performance.now.bind(performance);
  let offset = 0, stopped = null;
  performance.now = () => (stopped === null ? real() - offset : stopped);
  window.zantiroClock = {
    stop() { stopped = performance.now(); },
    advance(ms) { stopped += ms; },
    go() { offset = real() - stopped; stopped = null; },
  };
}

async function open(browser, server, query, view) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.evaluateOnNewDocument(heldClock);
  await page.setViewport(view);
  await page.goto(`${server.url}/index.html${query}`);
  await until('the page', () => page.evaluate(() => window.zantiroPage && !!zantiroPage.run));
  return page;
}

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const tablet = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const desktop = { width: 1366, height: 768 };

// A finger on the page at CSS pixel (x, y), through the browser's own
// touch input.
async function touch(page, type, x, y) {
  const cdp = page._zantiroCdp || (page._zantiroCdp = await page.createCDPSession());
  await cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}
async function tap(page, x, y) {
  await touch(page, 'touchStart', x, y);
  await touch(page, 'touchEnd', x, y);
}

// The canvas as colour indices, one letter each ('a' + index), against
// the run's palette; a frame of indices from native_reference the same way.
const canvasIndices = (page) => page.evaluate(() => {
  const t = document.getElementById('tela');
  const rgba = new Uint32Array(t.getContext('2d').getImageData(0, 0, t.width, t.height).data.buffer);
  const pal = Array.from(zantiroPage.run.palette);
  let out = '';
  for (const c of rgba) out += String.fromCharCode(97 + pal.indexOf(c));
  return out;
});
const frameIndices = (raw) => Array.from(raw, (i) => String.fromCharCode(97 + i)).join('');
function firstDifference(a, b) {
  if (a === b) return null;
  for (let i = 0; i < Math.max(a.length, b.length); i++)
    if (a[i] !== b[i]) return `pixel (${i % 640}, ${Math.floor(i / 640)}): ${a[i]} against ${b[i]}`;
  return null;
}

// Where a finger lands to press framebuffer pixel (x, y) of the canvas at
// its scale: a whole CSS pixel, so also the pixel it presses in fact.
async function fingerAt(page, x, y) {
  const box = await (await page.$('#tela')).boundingBox();
  const s = box.width / 640;
  const cx = Math.round(box.x + (x + 0.5) * s), cy = Math.round(box.y + (y + 0.5) * s);
  return { cx, cy, px: Math.floor((cx - box.x) / s), py: Math.floor((cy - box.y) / s) };
}

const cases = {
  // make serve's server gives the page's files and nothing else.
  async serve() {
    const server = await serve(webBuild);
    try {
      const get = (p) => new Promise((resolve, reject) => {
        http.get(server.url + p, (res) => { res.resume(); resolve([res.statusCode, res.headers['content-type']]); })
          .on('error', reject);
      });
      assert(fs.existsSync(path.join(webBuild, 'CMakeCache.txt')), 'the build has its cache');
      for (const [p, code, type] of [['/', 200, /text\/html/], ['/index.html', 200, /text\/html/],
        ['/page.js', 200, /javascript/], ['/page.css', 200, /text\/css/], ['/zantiro.js', 200, /javascript/],
        ['/zantiro.wasm', 200, /application\/wasm/], ['/index.html?passo=1', 200, /text\/html/],
        ['/CMakeCache.txt', 404], ['/CMakeFiles/', 404], ['/libzantiro_app.a', 404],
        ['/../Makefile', 404], ['/%2e%2e/CMakeCache.txt', 404], ['/googletest/', 404]]) {
        const [got, gotType] = await get(p);
        assert.strictEqual(got, code, `${p}: status`);
        if (type) assert.match(gotType, type, `${p}: type`);
      }
    } finally { server.close(); }
  },

  // Canvas, text screen, buttons and the summary fit without scrolling, the
  // canvas at the largest whole scale that fits (a fraction on a phone).
  async layout(browser, server) {
    const shots = path.join(work, 'layout');
    fs.mkdirSync(shots);
    for (const [view, scale, beside] of [
      [{ width: 1920, height: 1080 }, 2, true], [{ width: 1366, height: 768 }, 1, true],
      [{ width: 1280, height: 800 }, 1, true], [phone, 374 / 640, false], [tablet, 1, false]]) {
      const name = `${view.width}x${view.height}`;
      const page = await open(browser, server, `?pontos=${workedExample}`, view);
      page.on('console', (m) => console.log(name, m.text()));
      await banner(page);
      await page.keyboard.press('x');
      await until('the record', async () => (await records(page)) === 1);
      await page.evaluate(() => { document.querySelector('details').open = true; });
      await page.focus('#tela');
      await page.keyboard.press('q');
      await ended(page);
      const m = await page.evaluate(() => {
        const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        const t = document.getElementById('texto');
        return { scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
          vw: innerWidth, vh: innerHeight, tela: rect('tela'), texto: rect('texto'), nova: rect('nova'),
          lineCut: t.scrollWidth > t.clientWidth, layout: zantiroPage.layout };
      });
      await page.screenshot({ path: path.join(shots, name + '.png') });
      assert(m.scrollW <= m.vw && m.scrollH <= m.vh, `${name}: the page scrolls (${m.scrollW}x${m.scrollH})`);
      for (const id of ['tela', 'texto', 'nova'])
        assert(m[id].left >= 0 && m[id].top >= 0 && m[id].right <= m.vw && m[id].bottom <= m.vh,
          `${name}: #${id} off the viewport: ${JSON.stringify(m[id])}`);
      assert(Math.abs(m.tela.width - 640 * scale) < 0.01, `${name}: canvas ${m.tela.width} px wide`);
      assert.strictEqual(m.tela.right < m.texto.left, beside, `${name}: text screen beside the canvas`);
      assert(!m.lineCut, `${name}: a line of the summary is cut`);
      await page.close();
    }
    if (process.env.KEEP_WEB_TEST) console.log('screenshots in', shots);
  },

  // On a phone and a tablet: a tap passes the banner, taps place five points
  // and move one, a finger drags another, a tap away from all ends the run;
  // the records and the summary are those of the native program given the
  // presses at the pixels under the finger. While the finger is down the
  // canvas shows the conic through it, the native program's frame at that
  // moment, and no record is written.
  async touch(browser, server) {
    for (const view of [phone, tablet]) {
      const page = await open(browser, server, '', view);
      await banner(page);
      const first = await fingerAt(page, 320, 240);
      await tap(page, first.cx, first.cy);
      await until('the canvas', () => page.evaluate(() => zantiroPage.run.opened));
      const session = [];
      const act = async (what, x, y) => {
        const f = await fingerAt(page, x, y);
        await tap(page, f.cx, f.cy);
        session.push(`${what} ${f.px} ${f.py}`);
        await sleep(1000);
      };
      for (const [x, y] of [[220, 200], [220, 150], [320, 300], [320, 150], [370, 300]]) await act('click', x, y);
      await until('record 1', async () => (await records(page)) === 1);
      session.push('records 1');
      await act('click', 394, 300);
      await act('click', 400, 320);
      await until('record 2', async () => (await records(page)) === 2);
      session.push('records 2');
      await act('click', 221, 151);
      await act('click', 250, 120);
      await until('record 3', async () => (await records(page)) === 3);
      session.push('records 3');
      // P1 dragged by a finger, the page's clock moved 20 ms a step.
      const before = await canvasIndices(page);
      const clock = (how, ms) => page.evaluate((h, m) => zantiroClock[h](m), how, ms);
      let f = await fingerAt(page, 220, 200);
      await clock('stop');
      await touch(page, 'touchStart', f.cx, f.cy);
      session.push(`press ${f.px} ${f.py}`);
      for (const [x, y] of [[230, 210], [245, 222], [262, 236]]) {
        await clock('advance', 20);
        f = await fingerAt(page, x, y);
        await touch(page, 'touchMove', f.cx, f.cy);
        session.push(`motion ${f.px} ${f.py}`);
      }
      await clock('advance', 20);
      session.push('frame');
      const held = native([...session, `lift ${f.px} ${f.py}`]).frame;
      assert(held && held.length === 640 * 480 && frameIndices(held) !== before, 'the native frame while held');
      await until('the canvas of the held point', async () => (await canvasIndices(page)) === frameIndices(held), 10000)
        .catch(async (e) => { throw new Error(`${e.message}: ${firstDifference(await canvasIndices(page), frameIndices(held))}`); });
      assert.strictEqual(await records(page), 3, 'a record written while the finger is down');
      await clock('advance', 20);
      await touch(page, 'touchEnd', f.cx, f.cy);
      session.push(`lift ${f.px} ${f.py}`);
      await clock('go');
      await sleep(1000);
      await until('record 4', async () => (await records(page)) === 4);
      session.push('records 4');
      await act('click', 600, 40);
      await ended(page);
      const expected = native(session);
      assert.strictEqual(await status(page), 0, 'status');
      assert((await report(page)).equals(expected.report),
        `${view.width}x${view.height}: zantiro.txt differs from the native one for\n${session.join('\n')}`);
      assert.strictEqual(summary(await screenText(page)), summary(expected.out), 'the summary');
      // The link offered after the last record opens the same points.
      const offered = await page.evaluate(() => document.getElementById('link').href);
      const pointsOf = (r) => r.toString('latin1').split('Conica N.').pop().match(/P\d = .*/g).join('\n');
      await page.goto(offered);
      await banner(page);
      await tap(page, first.cx, first.cy);
      await until('the record of the link', async () => (await records(page)) === 1);
      assert.strictEqual(pointsOf(await report(page)), pointsOf(expected.report), 'the link\'s points');
      await page.close();
    }
  },

  // Text without key presses of its own (an input method's characters, a
  // paste) reaches the program; refused values are asked again and shift
  // nothing; after the end no key, line or tap starts a new run.
  async text(browser, server) {
    const page = await open(browser, server, '?teclado', { ...desktop, hasTouch: true });
    await banner(page);
    await page.evaluate(() => document.activeElement.blur());
    // A tap on the text screen is the banner's key; the next one gives the
    // input line the focus (a phone's keyboard comes up).
    const screen = await (await page.$('#texto')).boundingBox();
    await tap(page, screen.x + 100, screen.y + 100);
    await until('the first prompt', async () => /Abscissa: $/.test(await screenText(page)));
    await tap(page, screen.x + 100, screen.y + 100);
    await sleep(300);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName), 'linha', 'the input line has the focus');
    for (const refused of ['１ ２', 'é 1']) {
      await page.keyboard.sendCharacter(refused);
      await page.keyboard.press('Enter');
    }
    await until('the prompt asked twice again', async () =>
      ((await screenText(page)).match(/Abscissa:/g) || []).length === 3);
    // A block of lines pasted at once, with a CR LF between two of them.
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '-2 0\n-2 1\r\n0 -2\n0 1\n1 -2\n');
      document.getElementById('linha').dispatchEvent(new ClipboardEvent('paste',
        { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await until('the record', async () => (await records(page)) === 1);
    const expected = native(['args 0.01 0 teclado', ...['-2 0', '-2 1', '0 -2', '0 1', '1 -2'].map((l) => 'type ' + l)]);
    assert((await report(page)).equals(expected.report), 'zantiro.txt differs');
    const text = await screenText(page);
    assert(text.includes('Abscissa: １ ２\n') && text.includes('é 1\n'), 'the refused lines echoed as typed');
    assert.strictEqual(await page.evaluate(() => new URL(document.getElementById('link').href).searchParams.get('pontos')),
      workedExample, 'the link carries the typed points');
    await page.focus('#tela');
    await page.keyboard.press('q');
    await ended(page);

    const after = { text: await screenText(page), report: await report(page) };
    assert(await page.evaluate(() => !document.getElementById('nova').hidden &&
      document.activeElement !== document.getElementById('nova')), 'the button is shown, not focused');
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
    await page.keyboard.type('1 2\n');
    const box = await (await page.$('#tela')).boundingBox();
    await page.mouse.click(box.x + 100, box.y + 100);
    await page.mouse.click(box.x + box.width + 50, box.y + 50);
    await sleep(500);
    assert.strictEqual(await screenText(page), after.text, 'the summary stays');
    assert((await report(page)).equals(after.report) && (await status(page)) === 0, 'the report stays');
    await page.click('#nova');
    await until('a new run', async () => (await status(page)) === undefined &&
      /^\s*-+ ZANTIRO\.EXE/.test(await screenText(page)));
    await page.close();
  },

  // A link with points: the native record; its own link; bad values refused
  // with the native program's texts and statuses.
  async link(browser, server) {
    const page = await open(browser, server, `?pontos=${workedExample}&espessura=1`, desktop);
    await banner(page);
    await page.keyboard.press('x');
    await until('the record', async () => (await records(page)) === 1);
    const expected = native(['args 0.01 1 teclado', ...workedExample.split(';').map((p) => 'type ' + p.replace(',', ' '))]);
    assert((await report(page)).equals(expected.report), 'zantiro.txt differs');
    const offered = new URL(await page.evaluate(() => document.getElementById('link').href));
    assert.strictEqual(offered.searchParams.get('pontos'), workedExample);
    assert.strictEqual(offered.searchParams.get('espessura'), '1');
    await page.focus('#tela');
    await page.keyboard.press('q');
    await ended(page);
    assert.strictEqual(summary(await screenText(page)), summary(expected.out), 'the summary');
    await page.close();

    for (const [query, args, input] of [
      ['?teclado&passo=', ['', '0', 'teclado'], ''],
      ['?passo=', [''], ''],
      ['?passo=%C3%A9%E2%82%AC', ['é€'], ''],
      ['?construcao&passo=0&espessura=1', ['--construcao', '0', '1'], ''],
      ['?pontos=1,2;3', ['0.01', '0', 'teclado'], '1 2\n3\n'],
      ['?pontos=-2,0;abc,1', ['0.01', '0', 'teclado'], '-2 0\nabc 1\n'],
      ['?pontos=-2,0;1e39,1', ['0.01', '0', 'teclado'], '-2 0\n1e39 1\n']]) {
      const want = nativeRun(args, input);
      const p = await open(browser, server, query, desktop);
      await until('the banner or the end', async () => (await status(p)) !== undefined ||
        /Pressione uma tecla/.test(await screenText(p)));
      if ((await status(p)) === undefined) {
        await p.keyboard.press('x');
        await ended(p);
      }
      assert.strictEqual(await screenText(p), want.out, `${query}: the text`);
      assert.strictEqual(await status(p), want.status, `${query}: the status`);
      await p.close();
    }
  },

  // A very long pass stops on Parar, Esc or a tap, as on closing the
  // window: the pass ends, its record is written, the run ends as usual;
  // the progress is on the page and the title is cleared at the end.
  async stop(browser, server) {
    const expected = native(['args 0.01 0 teclado', ...workedExample.split(';').map((p) => 'type ' + p.replace(',', ' '))]);
    for (const how of ['Parar', 'Escape', 'tap']) {
      const page = await open(browser, server, `?pontos=${workedExample}&passo=1e-9`,
        { width: 1366, height: 768, hasTouch: true });
      await banner(page);
      await page.keyboard.press('x');
      await until('the stop button', () => page.evaluate(() => !document.getElementById('parar').hidden));
      assert.match(await page.evaluate(() => document.getElementById('titulo').textContent),
        /^ZANTIRO - tracando \d+ %$/, 'the progress above the canvas');
      if (how === 'Parar') await page.click('#parar');
      else if (how === 'Escape') await page.keyboard.press('Escape');
      else { const f = await fingerAt(page, 100, 100); await tap(page, f.cx, f.cy); }
      await ended(page);
      assert.strictEqual(await status(page), 0, `${how}: status`);
      assert((await report(page)).equals(expected.report), `${how}: zantiro.txt differs`);
      assert.strictEqual(summary(await screenText(page)), summary(expected.out), `${how}: the summary`);
      assert.deepStrictEqual(await page.evaluate(() => [document.title, document.getElementById('titulo').textContent]),
        ['ZANTIRO', 'ZANTIRO'], `${how}: the title at the end`);
      await page.close();
    }
  },
};

(async () => {
  let failed = false;
  const server = which === 'serve' ? null : await serve(webBuild);
  const browser = which === 'serve' ? null : await launch();
  try {
    if (!cases[which]) throw new Error('unknown case: ' + which);
    await cases[which](browser, server);
    console.log(`ok: ${which}`);
  } catch (e) {
    failed = true;
    console.error('FAIL:', e.message);
  } finally {
    if (browser) await browser.close();
    if (server) server.close();
    if (!process.env.KEEP_WEB_TEST) fs.rmSync(work, { recursive: true, force: true });
    else console.log('kept', work);
  }
  process.exit(failed ? 1 : 0);
})();
