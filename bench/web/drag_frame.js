// The page's preview frame in headless Chromium, printed: a point held
// (picked by a click in place) at step 0.01, the mouse moved to a new pixel
// every 100 ms, the time from each pointer event to the last canvas update
// it brings (the conic through the pointer and the equation line).
//   node bench/web/drag_frame.js WEB_BUILD [MOVES]
'use strict';
const path = require('path');
const { launch } = require(path.join(__dirname, '..', '..', 'tests', 'web', 'browser'));
const { serve } = require(path.join(__dirname, '..', '..', 'tests', 'web', 'serve'));

const [webBuild, movesArg] = process.argv.slice(2);
const moves = Number(movesArg || 50);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, test, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await test()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

(async () => {
  const server = await serve(webBuild);
  const browser = await launch();
  let failed = false;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1366, height: 768 });
    await page.goto(`${server.url}/index.html`);
    await until('the banner', () => page.evaluate(() => window.zantiroPage && zantiroPage.bannerAt));
    await page.focus('#linha');
    await page.keyboard.press('x');
    await until('the canvas', () => page.evaluate(() => zantiroPage.run && zantiroPage.run.opened));
    const box = await (await page.$('#tela')).boundingBox();
    const s = box.width / 640;
    const at = (x, y) => [box.x + (x + 0.5) * s, box.y + (y + 0.5) * s];
    const click = async (x, y) => {
      await page.mouse.move(...at(x, y));
      await page.mouse.down();
      await page.mouse.up();
      await sleep(800);
    };
    for (const [x, y] of [[220, 200], [220, 150], [320, 300], [320, 150], [370, 300]]) await click(x, y);
    await until('the record', () => page.evaluate(() => /Conica N\./.test(document.getElementById('relatorio-texto').textContent)));
    await sleep(800);
    await click(370, 300);

    // Each pointer event's time as the page received it, and when the
    // canvas was last written.
    await page.evaluate(() => {
      const tela = document.getElementById('tela');
      window.dragBench = { moveAt: 0, presentAt: 0 };
      tela.addEventListener('pointermove', (e) => { dragBench.moveAt = e.timeStamp; }, { capture: true });
      const context = tela.getContext('2d');
      const put = context.putImageData.bind(context);
      context.putImageData = (...a) => { put(...a); dragBench.presentAt = performance.now(); };
    });
    const times = [];
    let missing = 0;
    for (let i = 0; i < moves; i++) {
      const a = (2 * Math.PI * i) / moves;
      await page.mouse.move(...at(Math.round(400 + 50 * Math.cos(a)), Math.round(320 + 40 * Math.sin(a))));
      await sleep(100);
      const t = await page.evaluate(() => dragBench.presentAt - dragBench.moveAt);
      if (t > 0) times.push(t);
      else missing++;
    }
    times.sort((x, y) => x - y);
    const q = (f) => times[Math.min(times.length - 1, Math.floor(f * times.length))].toFixed(1);
    console.log(`page: a held point's preview frame at step 0.01, pointer event to canvas: median ${q(0.5)} ms, ` +
      `90th percentile ${q(0.9)} ms, largest ${q(1)} ms over ${times.length} moves` +
      (missing ? ` (${missing} moves without a frame)` : '') + ' (target at most 12 ms)');
  } catch (e) {
    failed = true;
    console.error('drag_frame:', e.message);
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
})();
