// The page's server (host/web/serve.py, as make serve runs it) on a free
// port of 127.0.0.1, for the tests.
'use strict';
const { spawn } = require('child_process');
const path = require('path');

const script = path.join(__dirname, '..', '..', 'host', 'web', 'serve.py');

function serve(dir) {
  const child = spawn('python3', [script, dir, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`serve.py ended with status ${code}`)));
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^(http:\/\/127\.0\.0\.1:\d+)\//m.exec(out);
      if (!m) return;
      child.stdout.removeAllListeners('data');
      resolve({ url: m[1], close: () => child.kill('SIGTERM') });
    });
  });
}

module.exports = { serve };
