// The construction steered on the page as in the window: Space holds the
// angle, the arrows step it and come back, + and - change the pace and come
// back, Enter finishes; the record is the one of a run without the option.
// Then the axes and the projector's palette.
//   node construction_keys.js WEB_BUILD
'use strict';
const assert = require('assert');
const { launch } = require('./browser');
const { serve } = require('./serve');

const webBuild = process.argv[2];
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
const keysTitle = 'ZANTIRO - Espaco pausa e continua; setas: um passo; + e -: ritmo; Enter termina';

// The status bar's two fields on the canvas, as a string of its pixels.
const statusBar = (page) => page.evaluate(() => {
  const t = document.getElementById('tela');
  return Array.from(t.getContext('2d').getImageData(1, 455, 298, 24).data).join(',');
});

async function typedRun(page, url) {
  await page.goto(url);
  await until('the banner', () => page.evaluate(() => zantiroPage.bannerAt));
  await page.focus('#texto');
  await page.keyboard.press('x');
  for (const line of ['-2 0', '-2 1', '0 -2', '0 1', '1 -2']) {
    await sleep(100);
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
}

async function report(page) {
  return page.evaluate(async () => {
    const blob = await (await fetch(document.getElementById('relatorio').href)).arrayBuffer();
    return Array.from(new Uint8Array(blob)).join(',');
  });
}

(async () => {
  const server = await serve(webBuild);
  const browser = await launch();
  let failed = false;
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log('page error:', e.message));
    await page.setViewport({ width: 1400, height: 1000 });

    await typedRun(page, `${server.url}/index.html?passo=0.1&espessura=0&teclado`);
    await until('the kind in the title', () => page.evaluate(() => document.title === 'ZANTIRO - Elipse; uma tecla termina'));
    await page.focus('#tela');
    await page.keyboard.press('q');
    await until('the end of the plain run', () => page.evaluate(() => zantiroPage.status !== undefined));
    const plain = await report(page);

    await typedRun(page, `${server.url}/index.html?construcao&passo=0.1&espessura=0&teclado`);
    await until('the keys in the title', () => page.evaluate((t) => document.title === t, keysTitle));
    await page.focus('#tela');
    await page.keyboard.press('Space');
    await sleep(300);
    const paused = await statusBar(page);
    await sleep(1000);
    assert.strictEqual(await statusBar(page), paused, 'the angle moved while paused');
    const changed = async (from, what) => until(what, async () => {
      const now = await statusBar(page);
      return now !== from ? now : null;
    }, 5000);
    await page.keyboard.press('ArrowRight');
    const ahead = await changed(paused, 'a step on');
    await page.keyboard.press('ArrowLeft');
    assert.strictEqual(await changed(ahead, 'a step back'), paused, 'a step on and one back');
    await page.keyboard.press('+');
    const faster = await changed(paused, 'a faster pace');
    await page.keyboard.press('-');
    assert.strictEqual(await changed(faster, 'a slower pace'), paused, 'twice the pace and half of it');
    assert.strictEqual(await page.evaluate(() => document.title), keysTitle, 'the title during the pause');
    await page.keyboard.press('Enter');
    await until('the pass finished', () => page.evaluate(() => document.title === 'ZANTIRO - Elipse; uma tecla termina'), 5000);
    await page.keyboard.press('q');
    await until('the end of the run', () => page.evaluate(() => zantiroPage.status !== undefined));
    assert.strictEqual(await page.evaluate(() => zantiroPage.status), 0, 'exit status');
    assert.strictEqual(await report(page), plain, 'zantiro.txt differs from the run without the option');

    // The classroom's options: the light palette's white background, the
    // axes in its dark grey, the record unchanged.
    await typedRun(page, `${server.url}/index.html?eixos&projetor&passo=0.1&espessura=0&teclado`);
    await until('the picture', () => page.evaluate(() => document.title === 'ZANTIRO - Elipse; uma tecla termina'));
    const pixel = (x, y) => page.evaluate((px, py) => Array.from(document.getElementById('tela')
      .getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3)).join(','), x, y);
    // The title comes before the frame that shows the picture.
    await until('the white background', async () => await pixel(5, 5) === '255,255,255', 5000);
    assert.strictEqual(await pixel(10, 200), '51,51,51', 'the x axis');
    assert.strictEqual(await pixel(320, 440), '51,51,51', 'the y axis');
    await page.focus('#tela');
    await page.keyboard.press('q');
    await until('the end of the classroom run', () => page.evaluate(() => zantiroPage.status !== undefined));
    assert.strictEqual(await report(page), plain, 'zantiro.txt of the classroom run');
    console.log('ok: the construction\'s keys and the classroom\'s options on the page');
  } catch (e) {
    failed = true;
    console.error('FAIL:', e.message);
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
})();
