// The page's build of pass_timing.cpp run in headless Chromium, its output
// printed as it is under node, for bench/pass_bench.cpp:
//   node bench/web/pass_browser.js WEB_BUILD/zantiro_web_pass_timing.js
// Served from 127.0.0.1 with only its own two files. Without Chromium or
// puppeteer-core (tests/web, npm ci) it prints why on stderr and nothing
// on stdout, and ends with status 0: the bench then has no figure.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const script = process.argv[2];
let launch;
try {
  ({ launch } = require(path.join(__dirname, '..', '..', 'tests', 'web', 'browser')));
} catch (e) {
  console.error(`pass_browser: no puppeteer-core (${e.message.split('\n')[0]})`);
  process.exit(0);
}

// The page: Module.print gathers the program's lines, onExit marks the end.
const page = `<!doctype html><meta charset="utf-8"><pre id="out"></pre><script>
var Module = {
  print: (line) => { document.getElementById('out').textContent += line + '\\n'; },
  printErr: () => {},
  onExit: (status) => { window.exitStatus = status; },
};
</script><script src="/pass.js"></script>`;

const files = {
  '/': ['text/html; charset=utf-8', () => page],
  '/pass.js': ['text/javascript', () => fs.readFileSync(script)],
  '/zantiro_web_pass_timing.wasm': ['application/wasm', () => fs.readFileSync(script.replace(/\.js$/, '.wasm'))],
};

function serve() {
  const server = http.createServer((request, response) => {
    const file = files[request.url.split('?')[0]];
    if (!file) {
      response.writeHead(404);
      response.end();
      return;
    }
    // Cross-origin isolated, so that performance.now() is not coarsened to
    // 0.1 ms (the timing batches passes as well, for a page that is not).
    response.writeHead(200, {
      'Content-Type': file[0],
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cache-Control': 'no-cache',
    });
    response.end(file[1]());
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

(async () => {
  if (!script || !fs.existsSync(script)) {
    console.error(`pass_browser: no ${script}`);
    return;
  }
  let browser;
  try {
    browser = await launch();
  } catch (e) {
    console.error(`pass_browser: no Chromium (${e.message.split('\n')[0]})`);
    return;
  }
  const server = await serve();
  try {
    const tab = await browser.newPage();
    await tab.goto(`http://127.0.0.1:${server.address().port}/`);
    await tab.waitForFunction(() => window.exitStatus !== undefined, { timeout: 120000, polling: 200 });
    const { status, out, isolated } = await tab.evaluate(() => ({
      status: window.exitStatus,
      out: document.getElementById('out').textContent,
      isolated: window.crossOriginIsolated,
    }));
    process.stdout.write(out);
    console.log(`browser ${await browser.version()} isolated ${isolated ? 1 : 0}`);
    if (status !== 0) console.error(`pass_browser: the timing ended with status ${status}`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(`pass_browser: ${e.message}`);
});
