// The page around the program: the canvas, the text screen as its terminal,
// the report and the pictures offered for download, one run after another.
'use strict';

(function () {
  var tela = document.getElementById('tela');
  var texto = document.getElementById('texto');
  var relatorio = document.getElementById('relatorio');
  var painel = document.getElementById('relatorio-texto');
  var nova = document.getElementById('nova');
  var context = tela.getContext('2d');
  var frame = context.createImageData(tela.width, tela.height);
  var pixels = new Uint32Array(frame.data.buffer);

  // Waits, turns and timers, for a look at what the page does while idle.
  var counters = { waits: 0, wakes: 0, timers: 0, turns: 0, frames: 0 };
  var pictures = 0;
  var run = null;

  // The program's arguments from the query: ?passo=0.5&espessura=1&teclado,
  // construcao for the construction, eixos for the axes, projetor for the
  // projector's palette.
  function commandLine() {
    var q = new URLSearchParams(location.search);
    var args = [];
    if (q.has('construcao')) args.push('--construcao');
    if (q.has('eixos')) args.push('--eixos');
    if (q.has('projetor')) args.push('--projetor');
    var step = q.get('passo'), thick = q.get('espessura');
    if (q.has('teclado')) args.push(step || '0.01', thick || '0', 'teclado');
    else if (thick !== null) args.push(step || '0.01', thick);
    else if (step !== null) args.push(step);
    return args;
  }

  // The largest whole scale at which the 640 x 480 frame fits the page.
  function fit() {
    var s = Math.max(1, Math.floor(Math.min((innerWidth - 16) / tela.width,
                                            (innerHeight - 16) / tela.height)));
    tela.style.width = tela.width * s + 'px';
    tela.style.height = tela.height * s + 'px';
    if (run) run.scale = s;
    return s;
  }

  function Run() {
    this.scale = 1;
    this.events = [];
    this.waker = null;
    this.timer = 0;
    this.opened = false;
    this.palette = null;
    this.raw = false;
    this.keys = [];          // raw mode: each key's bytes
    this.line = [];          // the line being edited
    this.lines = [];         // whole lines (or the end of input) not yet read
    this.reader = null;
    this.output = '';
    this.shown = '';
    this.reportStamp = '';
    this.cursorShape = null;
    this.ended = false;
  }

  // Waking the program: new input, or the time of its wait is up.
  Run.prototype.wake = function (woken) {
    var w = this.waker;
    if (!w) return;
    this.waker = null;
    if (this.timer) clearTimeout(this.timer);
    this.timer = 0;
    counters.wakes++;
    w(woken ? 1 : 0);
  };
  Run.prototype.wait = function (timeout, wake) {
    this.show();
    counters.waits++;
    this.waker = wake;
    if (timeout >= 0) {
      counters.timers++;
      var self = this;
      this.timer = setTimeout(function () { self.timer = 0; self.wake(false); }, timeout);
    }
  };
  var channel = new MessageChannel();
  var turnWaiting = null;
  channel.port1.onmessage = function () { var w = turnWaiting; turnWaiting = null; if (w) w(); };
  Run.prototype.turn = function (wake) {
    this.show();
    counters.turns++;
    turnWaiting = wake;
    channel.port2.postMessage(0);
  };
  Run.prototype.input = function (e) {
    this.events.push(e);
    this.wake(true);
  };
  Run.prototype.event = function () {
    return this.events.length ? this.events.shift() : null;
  };

  // The canvas.
  Run.prototype.open = function (w, h, rgb) {
    this.palette = new Uint32Array(16);
    var bytes = new Uint8Array(this.palette.buffer);
    for (var i = 0; i < 16; i++) {
      bytes[4 * i] = rgb[3 * i]; bytes[4 * i + 1] = rgb[3 * i + 1];
      bytes[4 * i + 2] = rgb[3 * i + 2]; bytes[4 * i + 3] = 255;
    }
    if (tela.height !== h) {
      tela.height = h;
      frame = context.createImageData(tela.width, h);
      pixels = new Uint32Array(frame.data.buffer);
      fit();
    }
    this.events = [];
    this.opened = true;
    document.body.classList.add('grafico');
    tela.focus();
  };
  Run.prototype.close = function () {
    this.opened = false;
    this.events = [];
    tela.style.cursor = '';
    document.body.classList.remove('grafico');
    texto.focus();
  };
  Run.prototype.present = function (heap, at, width, l, t, r, b) {
    var p = this.palette;
    for (var y = t; y <= b; y++) {
      var from = at + y * width, to = y * tela.width;
      for (var x = l; x <= r; x++) pixels[to + x] = p[heap[from + x] & 15];
    }
    context.putImageData(frame, 0, 0, l, t, r - l + 1, b - t + 1);
  };
  // The cursor's masks as a CSS cursor at the canvas's scale: white where
  // the cursor mask sets, black where the screen mask clears alone.
  Run.prototype.cursor = function (shape, hx, hy) {
    var key = shape ? shape.join(',') + ':' + hx + ',' + hy + ':' + this.scale : 'none';
    if (key === this.cursorShape) return;
    this.cursorShape = key;
    if (!shape) { tela.style.cursor = 'none'; return; }
    var s = Math.min(this.scale, 8), c = document.createElement('canvas');
    c.width = c.height = 16 * s;
    var g = c.getContext('2d');
    for (var row = 0; row < 16; row++)
      for (var col = 0; col < 16; col++) {
        var bit = 0x8000 >> col, keep = shape[row] & bit, set = shape[16 + row] & bit;
        if (keep && !set) continue;
        g.fillStyle = set ? '#fff' : '#000';
        g.fillRect(col * s, row * s, s, s);
      }
    tela.style.cursor = 'url(' + c.toDataURL() + ') ' + hx * s + ' ' + hy * s + ', crosshair';
  };
  Run.prototype.title = function (t) { document.title = t; };

  // The text screen as a terminal.
  Run.prototype.write = function (byte) {
    this.output += String.fromCharCode(byte);
  };
  Run.prototype.show = function () {
    var text = this.output + (this.raw ? '' : latin(this.line));
    if (text !== this.shown) {
      this.shown = text;
      texto.firstChild.nodeValue = text;
      texto.scrollTop = texto.scrollHeight;
      if (!window.zantiroPage.bannerAt && this.output.length)
        window.zantiroPage.bannerAt = performance.now();
    }
    this.checkReport();
  };
  Run.prototype.rawMode = function (on) {
    if (on && !this.raw && this.line.length) {
      // What was typed on the line is read as keys now.
      for (var i = 0; i < this.line.length; i++) this.keys.push([this.line[i]]);
      this.line = [];
    }
    this.raw = on;
  };
  Run.prototype.keyPending = function () { return this.keys.length > 0; };
  Run.prototype.takeKey = function () { return this.keys.length ? this.keys.shift()[0] : -1; };
  Run.prototype.readLine = function (give) {
    this.show();
    var self = this;
    this.reader = function () {
      if (!self.lines.length) return false;
      self.reader = null;
      give(self.lines.shift());
      return true;
    };
    this.reader();
  };
  Run.prototype.keepUnread = function (rest) {
    if (rest.length) this.lines.unshift(rest);
  };
  Run.prototype.typed = function (bytes) {
    if (this.raw) {
      this.keys.push(bytes);
      this.wake(true);
      return;
    }
    if (bytes[0] === 0x7F) { this.line.pop(); this.show(); return; }
    if (bytes[0] === 4) {             // Ctrl+D: a line so far, or the end
      if (!this.line.length) this.lines.push(new Uint8Array(0));
      else { this.lines.push(new Uint8Array(this.line)); this.output += latin(this.line); }
      this.line = [];
    } else if (bytes[0] === 10) {
      this.line.push(10);
      this.output += latin(this.line);
      this.lines.push(new Uint8Array(this.line));
      this.line = [];
    } else if (bytes[0] >= 0x20 || bytes[0] === 9) {
      for (var i = 0; i < bytes.length; i++) this.line.push(bytes[i]);
    } else return;
    this.show();
    if (this.reader) this.reader();
    this.wake(true);
  };

  // The report file after every record: a download and the panel.
  Run.prototype.checkReport = function () {
    var FS = this.module && this.module.FS;
    if (!FS) return;
    var path = FS.cwd().replace(/\/$/, '') + '/zantiro.txt', st;
    try { st = FS.stat(path); } catch (e) { return; }
    var stamp = st.size + ':' + st.mtime.getTime();
    if (stamp === this.reportStamp) return;
    this.reportStamp = stamp;
    window.zantiroPage.reportAt = performance.now();
    var bytes = FS.readFile(path);
    if (relatorio.href.indexOf('blob:') === 0) URL.revokeObjectURL(relatorio.href);
    relatorio.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    relatorio.hidden = false;
    painel.textContent = latin(bytes);
  };

  // Print Screen: the frame's indices as a PNG download.
  Run.prototype.picture = function (indices, w, h) {
    var name = 'zantiro-' + String(++pictures).padStart(3, '0') + '.png';
    var c = document.createElement('canvas');
    c.width = w; c.height = h;
    var g = c.getContext('2d'), img = g.createImageData(w, h);
    var out = new Uint32Array(img.data.buffer), p = this.palette;
    for (var i = 0; i < w * h; i++) out[i] = p[indices[i] & 15];
    g.putImageData(img, 0, 0);
    c.toBlob(function (blob) {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      window.zantiroPage.lastPicture = { name: name, blob: blob };
    }, 'image/png');
    return name;
  };

  Run.prototype.finish = function (status) {
    this.ended = true;
    this.show();
    tela.style.cursor = '';
    nova.hidden = false;
    window.zantiroPage.status = status;
    nova.focus();
  };

  function latin(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
    return s;
  }

  // Keys: the text screen's bytes as a terminal sends them, the canvas's
  // codes as the window's. The browser's own keys are left alone.
  var sequences = {
    ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
    Home: '\x1b[H', End: '\x1b[F', Insert: '\x1b[2~', Delete: '\x1b[3~',
    PageUp: '\x1b[5~', PageDown: '\x1b[6~', Enter: '\n', Tab: '\t', Escape: '\x1b',
    Backspace: '\x7f',
  };
  var windowCodes = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9, Delete: 127,
    ArrowRight: 0x4000004F, ArrowLeft: 0x40000050, ArrowDown: 0x40000051, ArrowUp: 0x40000052 };

  function terminalBytes(e) {
    if (sequences[e.key]) return new TextEncoder().encode(sequences[e.key]);
    if (e.key.length === 1 || (e.key.length === 2 && e.key.codePointAt(0) > 0xFFFF))
      return new TextEncoder().encode(e.key);
    return null;
  }
  function windowCode(e) {
    if (windowCodes[e.key]) return windowCodes[e.key];
    if (e.key.length === 1) return e.key.toLowerCase().charCodeAt(0);
    return 0x40000000 | e.keyCode;
  }

  var printDown = false;
  function screenshot() {
    if (run && run.opened) run.input([6, 0, 0, 0, 0]);
  }
  document.addEventListener('keydown', function (e) {
    if (!run || run.ended) return;
    if (e.key === 'PrintScreen' || e.key === 'F12' || (e.ctrlKey && e.key.toLowerCase() === 's')) {
      printDown = e.key === 'PrintScreen';
      if (run.opened) { e.preventDefault(); if (!e.repeat) screenshot(); }
      return;
    }
    var ctrlD = e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === 'd';
    if ((e.ctrlKey || e.altKey || e.metaKey) && !ctrlD) return;
    if (/^F\d+$/.test(e.key)) return;
    var onCanvas = e.target === tela || (e.target !== texto && run.opened);
    if (onCanvas) {
      if (/^(Shift|Control|Alt|Meta|CapsLock|NumLock|ScrollLock|AltGraph)$/.test(e.key)) return;
      e.preventDefault();
      run.input([1, 0, 0, 0, windowCode(e)]);
      return;
    }
    var bytes = ctrlD ? new Uint8Array([4]) : terminalBytes(e);
    if (!bytes) return;
    e.preventDefault();
    run.typed(bytes);
  });
  // Some systems give Print Screen only on its release.
  document.addEventListener('keyup', function (e) {
    if (e.key !== 'PrintScreen') return;
    if (!printDown && run && run.opened) { e.preventDefault(); screenshot(); }
    printDown = false;
  });

  // The pointer, in frame pixels.
  function framePoint(e) {
    var r = tela.getBoundingClientRect(), s = r.width / tela.width;
    return [Math.trunc((e.clientX - r.left) / s), Math.trunc((e.clientY - r.top) / s)];
  }
  var buttons = { 0: 1, 2: 2, 1: 4 };
  tela.addEventListener('mousemove', function (e) {
    if (!run || !run.opened) return;
    var p = framePoint(e);
    run.input([3, p[0], p[1], 0, 0]);
  });
  tela.addEventListener('mousedown', function (e) {
    if (!run || !run.opened || !buttons[e.button]) return;
    e.preventDefault();
    tela.focus();
    var p = framePoint(e);
    run.input([4, p[0], p[1], buttons[e.button], 0]);
  });
  addEventListener('mouseup', function (e) {
    if (!run || !run.opened || !buttons[e.button]) return;
    var p = framePoint(e);
    run.input([5, p[0], p[1], buttons[e.button], 0]);
  });
  tela.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  addEventListener('resize', function () { fit(); if (run && run.opened) run.cursorShape = null; });

  function start() {
    nova.hidden = true;
    texto.firstChild.nodeValue = '';
    document.title = 'ZANTIRO';
    var r = new Run();
    run = r;
    r.scale = fit();
    window.zantiroPage.run = r;
    window.zantiroPage.status = undefined;
    var byte = function (c) { if (c !== null && c !== undefined) r.write(c & 255); };
    // The object handed in is the module itself: its FS once it runs.
    r.module = {
      page: r,
      arguments: commandLine(),
      stdout: byte,
      stderr: byte,
      onExit: function (status) { r.finish(status); },
      onAbort: function (what) { r.output += '\nzantiro: ' + what + '\n'; r.finish(-1); },
    };
    createZantiro(r.module);
    texto.focus();
  }
  // exit() ends the program by throwing through the page's turn: not an error.
  addEventListener('error', function (e) {
    if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
  });

  window.zantiroPage = { counters: counters, start: start, bannerAt: 0 };
  nova.addEventListener('click', start);
  start();
})();
