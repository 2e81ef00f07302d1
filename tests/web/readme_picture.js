// The README's picture of the page (docs/web-page.png): a mouse session up
// to its first conic with one point moved, in headless Chromium.
//   node readme_picture.js WEB_BUILD OUTPUT.png
'use strict';
const { launch } = require('./browser');
const { serve } = require('./serve');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

(async () => {
  const [webBuild, output] = process.argv.slice(2);
  const server = await serve(webBuild);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1380, height: 620 });
    await page.goto(`${server.url}/index.html`);
    await sleep(300);
    await page.focus('#linha');
    await page.keyboard.press('x');
    await sleep(300);
    const box = await (await page.$('#tela')).boundingBox();
    const s = box.width / 640;
    const click = async (x, y) => {
      await page.mouse.move(box.x + (x + 0.5) * s, box.y + (y + 0.5) * s);
      await page.mouse.down();
      await page.mouse.up();
      await sleep(900);
    };
    for (const [x, y] of [[220, 200], [220, 150], [320, 300], [320, 150], [370, 300], [394, 300], [400, 320]])
      await click(x, y);
    await sleep(1500);
    await page.mouse.move(box.x + 470 * s, box.y + 240 * s);
    await page.evaluate(() => { document.querySelector('details').open = true; });
    await sleep(300);
    await page.screenshot({ path: output });
  } finally {
    await browser.close();
    server.close();
  }
})();
