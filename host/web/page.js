// The page around the program: the canvas, the text screen as its terminal,
// the report and the pictures offered for download, one run after another.
'use strict';

(function () {
  var pagina = document.getElementById('pagina');
  var tela = document.getElementById('tela');
  var titulo = document.getElementById('titulo');
  var parar = document.getElementById('parar');
  var lado = document.getElementById('lado');
  var terminal = document.getElementById('terminal');
  var texto = document.getElementById('texto');
  var linha = document.getElementById('linha');
  var relatorio = document.getElementById('relatorio');
  var link = document.getElementById('link');
  var painel = document.getElementById('relatorio-texto');
  var nova = document.getElementById('nova');
  var context = tela.getContext('2d');
  var frame = context.createImageData(tela.width, tela.height);
  var pixels = new Uint32Array(frame.data.buffer);
  var encoder = new TextEncoder();

  // Waits, turns and timers, for a look at what the page does while idle.
  var counters = { waits: 0, wakes: 0, timers: 0, turns: 0, frames: 0 };
  var pictures = 0;
  var run = null;

  // A pass computing this long without waiting can be stopped.
  var longPassMs = 1000;

  // The program's arguments from the query: ?passo=0.5&espessura=1&teclado,
  // construcao for the construction, eixos for the axes, projetor for the
  // projector's palette, pontos=x,y;x,y;... for five points
  // typed in keyboard mode. A value given empty stays empty (the program
  // judges it); a missing one before a given one takes its default.
  function commandLine(q) {
    var args = [];
    if (q.has('construcao')) args.push('--construcao');
    if (q.has('eixos')) args.push('--eixos');
    if (q.has('projetor')) args.push('--projetor');
    var step = q.has('passo') ? q.get('passo') : null;
    var thick = q.has('espessura') ? q.get('espessura') : null;
    if (q.has('teclado') || q.has('pontos'))
      args.push(step === null ? '0.01' : step, thick === null ? '0' : thick, 'teclado');
    else if (thick !== null) args.push(step === null ? '0.01' : step, thick);
    else if (step !== null) args.push(step);
    return args;
  }
  // The points of a link as the lines of a file fed to standard input:
  // "x,y;x,y" gives "x y" and "x y".
  function linkLines(text) {
    return text.split(';').map(function (p) { return p.split(',').join(' ') + '\n'; });
  }

  // The layout: the canvas at the largest whole scale that fits beside or
  // under a text screen of at least `columns` columns and `rows` rows, a
  // fractional scale when no whole one fits.
  var pad = 8, gap = 8, bar = 36, actions = 64, border = 10;
  var columns = 64, rows = 18, lineHeight = 1.15, largestFont = 14, smallestFont = 8;
  var charWidth = (function () {
    var probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;font:100px monospace;white-space:pre';
    probe.textContent = 'MMMMMMMMMM';
    document.body.appendChild(probe);
    var w = probe.getBoundingClientRect().width / 1000;
    probe.remove();
    return w || 0.6;
  })();
  function textFits(width, height) {
    var font = Math.min(largestFont, (width - border) / (columns * charWidth));
    if (font < smallestFont) return 0;
    return (height - actions - border) / (font * lineHeight) >= rows ? font : 0;
  }
  // The layout at this scale, or null when it does not fit.
  function layoutAt(vw, vh, scale, beside) {
    var cw = tela.width * scale, ch = tela.height * scale;
    var tw = beside ? vw - 2 * pad - gap - cw : vw - 2 * pad;
    var th = beside ? vh - 2 * pad : vh - 2 * pad - bar - ch - gap;
    if (cw > vw - 2 * pad || ch + bar > vh - 2 * pad) return null;
    var font = textFits(tw, th);
    return font ? { scale: scale, beside: beside, font: font, width: tw, height: th } : null;
  }
  function choose(vw, vh) {
    var best = null;
    function better(l) { if (l && (!best || l.scale > best.scale)) best = l; }
    for (var s = 1; s <= 8; s++) { better(layoutAt(vw, vh, s, true)); better(layoutAt(vw, vh, s, false)); }
    // No whole scale fits: the canvas as wide or as high as the page, or
    // the largest fraction in thousandths that fits, beside or under.
    [(vw - 2 * pad) / tela.width, (vh - 2 * pad - bar) / tela.height].forEach(function (f) {
      if (f < 1 && !best) better(layoutAt(vw, vh, f, false));
    });
    for (var f = 999; f >= 100 && !best; f--) {
      better(layoutAt(vw, vh, f / 1000, true));
      better(layoutAt(vw, vh, f / 1000, false));
    }
    if (best) return best;
    // A very small page: the canvas as wide as the page, the text under it
    // in the smallest font, its long lines scrolled sideways.
    var scale = Math.min(1, (vw - 2 * pad) / tela.width);
    return { scale: scale, beside: false, font: smallestFont, width: vw - 2 * pad,
      height: Math.max(100, vh - 2 * pad - bar - gap - tela.height * scale) };
  }
  function fit() {
    var root = document.documentElement;
    var l = choose(root.clientWidth, root.clientHeight);
    tela.style.width = tela.width * l.scale + 'px';
    tela.style.height = tela.height * l.scale + 'px';
    tela.classList.toggle('nitida', l.scale * (devicePixelRatio || 1) >= 1);
    pagina.classList.toggle('sob', !l.beside);
    lado.style.width = l.width + 'px';
    lado.style.height = l.height + 'px';
    lado.style.fontSize = l.font + 'px';
    // The title in two lines of 48 columns at most: the longest guidance.
    var barra = document.getElementById('barra');
    barra.style.width = tela.width * l.scale + 'px';
    barra.style.fontSize = Math.min(largestFont, tela.width * l.scale / (48 * charWidth)) + 'px';
    if (run) { run.scale = l.scale; run.cursorShape = null; }
    window.zantiroPage && (window.zantiroPage.layout = l);
    return l.scale;
  }

  function Run(args, keyboard) {
    this.args = args;
    this.keyboard = keyboard;   // keyboard mode: a tap on the picture is a key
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
    this.typedLines = [];    // every line sent, for the link
    this.reader = null;
    this.pending = [];       // bytes written, not yet decoded
    this.decoder = new TextDecoder('utf-8');
    this.output = '';
    this.shown = '';
    this.reportStamp = '';
    this.cursorShape = null;
    this.busySince = 0;      // when the program began computing without a wait
    this.stopped = false;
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
    this.busySince = 0;
    parar.hidden = true;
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
    var now = performance.now();
    if (!this.busySince) this.busySince = now;
    if (this.longPass() && !this.stopped) parar.hidden = false;
    this.show();
    counters.turns++;
    turnWaiting = wake;
    channel.port2.postMessage(0);
  };
  Run.prototype.longPass = function () {
    return this.opened && this.busySince && performance.now() - this.busySince >= longPassMs;
  };
  // Parar, Esc or a tap during a long pass: the window is closed, as a user
  // closes it natively; the pass ends where it is, then the run.
  Run.prototype.stop = function () {
    this.stopped = true;
    parar.hidden = true;
    this.input([2, 0, 0, 0, 0]);
  };
  Run.prototype.input = function (e) {
    this.events.push(e);
    this.wake(true);
  };
  Run.prototype.event = function () {
    return this.events.length ? this.events.shift() : null;
  };
  // A key is awaited: the banner (raw mode before the canvas opens) or the
  // finished picture of keyboard mode.
  Run.prototype.awaitsKey = function () {
    return !this.ended && this.raw && (!this.opened || this.keyboard);
  };
  Run.prototype.anyKey = function () {
    if (this.opened) this.input([1, 0, 0, 0, 13]);
    else this.typed(new Uint8Array([13]));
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
    tela.focus({ preventScroll: true });
  };
  Run.prototype.close = function () {
    this.opened = false;
    this.events = [];
    tela.style.cursor = '';
    document.body.classList.remove('grafico');
    linha.focus({ preventScroll: true });
  };
  Run.prototype.present = function (heap, at, width, l, t, r, b) {
    var p = this.palette;
    for (var y = t; y <= b; y++) {
      var from = at + y * width, to = y * tela.width;
      for (var x = l; x <= r; x++) pixels[to + x] = p[heap[from + x] & 15];
    }
    context.putImageData(frame, 0, 0, l, t, r - l + 1, b - t + 1);
  };
  // The cursor's masks as a CSS cursor at the canvas's whole scale: white
  // where the cursor mask sets, black where the screen mask clears alone.
  Run.prototype.cursor = function (shape, hx, hy) {
    var s = Math.min(Math.max(1, Math.floor(this.scale)), 8);
    var key = shape ? shape.join(',') + ':' + hx + ',' + hy + ':' + s : 'none';
    if (key === this.cursorShape) return;
    this.cursorShape = key;
    if (!shape) { tela.style.cursor = 'none'; return; }
    var c = document.createElement('canvas');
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
  // The window's title, shown above the canvas as well (the pass's progress).
  Run.prototype.title = function (t) {
    document.title = t;
    titulo.textContent = t;
  };

  // The text screen as a terminal: the bytes written, decoded as UTF-8 as a
  // terminal decodes them.
  Run.prototype.write = function (byte) {
    this.pending.push(byte);
  };
  Run.prototype.show = function () {
    if (this.pending.length) {
      this.output += this.decoder.decode(new Uint8Array(this.pending), { stream: true });
      this.pending = [];
    }
    var text = this.output + (this.raw ? '' : utf8(this.line));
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
    var left = !on && this.raw ? this.keys : [];
    this.raw = on;
    if (!on) {
      // Keys not read in raw mode stay typed, now for the line.
      this.keys = [];
      for (var k = 0; k < left.length; k++) this.typed(left[k]);
    }
    syncLine(this);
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
  // One key's bytes (or one character of inserted text): in raw mode a key;
  // otherwise the line is edited as a terminal edits it and sent at its end.
  // Other control characters are not put on the line.
  Run.prototype.typed = function (bytes) {
    if (this.ended) return;
    if (this.raw) {
      this.keys.push(bytes);
      this.wake(true);
      return;
    }
    if (bytes[0] === 0x7F) {
      // Backspace takes the last character, all its UTF-8 bytes.
      while (this.line.length && (this.line.pop() & 0xC0) === 0x80) { /* continuation */ }
      this.show();
      syncLine(this);
      return;
    }
    if (bytes[0] === 4) {             // Ctrl+D: a line so far, or the end
      if (!this.line.length) this.lines.push(new Uint8Array(0));
      else this.send(false);
    } else if (bytes[0] === 10 || bytes[0] === 13) {
      this.line.push(10);
      this.send(true);
    } else if (bytes[0] >= 0x20 || bytes[0] === 9) {
      for (var i = 0; i < bytes.length; i++) this.line.push(bytes[i]);
    } else return;
    this.show();
    syncLine(this);
    if (this.reader) this.reader();
    this.wake(true);
  };
  Run.prototype.send = function () {
    var bytes = new Uint8Array(this.line);
    this.output += utf8(this.line);
    this.lines.push(bytes);
    this.typedLines.push(utf8(this.line));
    this.line = [];
  };
  // Text inserted at once (a paste, an input method's word): typed character
  // by character, each line end an Enter.
  Run.prototype.insert = function (text) {
    text = text.replace(/\r\n?/g, '\n');
    for (var ch of text) this.typed(ch === '\n' ? new Uint8Array([10]) : encoder.encode(ch));
  };

  // The report file after every record: a download, the panel and the link.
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
    painel.textContent = new TextDecoder('utf-8').decode(bytes);
    var points = /Conica N\./.test(painel.textContent) && this.currentPoints(painel.textContent);
    if (points) {
      link.href = runLink(this.query, points);
      link.hidden = false;
    }
  };
  // The points of the last record: in keyboard mode the values as typed
  // (the record shows only two decimals), in mouse mode as the record shows
  // them (a press is a whole pixel, a fiftieth of a unit: two decimals say
  // it all).
  Run.prototype.currentPoints = function (report) {
    if (this.keyboard) {
      var typed = this.linkPoints || acceptedValues(this.typedLines);
      if (typed) return typed;
    }
    var at = report.lastIndexOf('Conica N.');
    if (at < 0) return null;
    var re = /P\d = \(\s*(\S+),\s*(\S+)\)/g, m, out = [];
    re.lastIndex = at;
    while (out.length < 5 && (m = re.exec(report))) out.push(m[1] + ',' + m[2]);
    return out.length === 5 ? out.join(';') : null;
  };

  // The values a terminal's lines give the program: each blank-separated
  // token a number (sign, digits with one point or comma, an exponent, in
  // the float range); a token that is not ends its line. Ten make the link's
  // five points.
  function acceptedValues(lines) {
    var values = [];
    var number = /^[+-]?(\d+[.,]?\d*|[.,]\d+)([eE][+-]?\d+)?$/;
    for (var i = 0; i < lines.length && values.length < 10; i++) {
      var tokens = lines[i].split(/[ \t\n\v\f\r]+/).filter(Boolean);
      for (var t = 0; t < tokens.length && values.length < 10; t++) {
        var v = tokens[t].replace(',', '.');
        if (!number.test(tokens[t]) || !isFinite(Math.fround(Number(v)))) break;
        values.push(v);
      }
    }
    if (values.length < 10) return null;
    var points = [];
    for (var k = 0; k < 10; k += 2) points.push(values[k] + ',' + values[k + 1]);
    return points.join(';');
  }
  // The page's address with this run's options and these points.
  function runLink(q, points) {
    var parts = [];
    ['construcao', 'eixos', 'projetor'].forEach(function (name) {
      if (q.has(name)) parts.push(name);
    });
    ['passo', 'espessura'].forEach(function (name) {
      if (q.has(name)) parts.push(name + '=' + encodeURIComponent(q.get(name)));
    });
    parts.push('pontos=' + points.split(/([,;])/).map(function (s) {
      return s === ',' || s === ';' ? s : encodeURIComponent(s);
    }).join(''));
    return location.origin + location.pathname + '?' + parts.join('&');
  }

  // Downloads are numbered in one sequence, pictures and animations alike.
  Run.prototype.nextName = function (extension) {
    return 'zantiro-' + String(++pictures).padStart(3, '0') + extension;
  };
  function offer(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
  }
  // A file the program finished (Ctrl+G's animation) as a download.
  Run.prototype.download = function (bytes, name) {
    var blob = new Blob([bytes], { type: /\.gif$/.test(name) ? 'image/gif' : 'application/octet-stream' });
    offer(blob, name);
    window.zantiroPage.lastDownload = { name: name, blob: blob };
  };

  // Print Screen: the frame's indices as a PNG download.
  Run.prototype.picture = function (indices, w, h) {
    var name = this.nextName('.png');
    var c = document.createElement('canvas');
    c.width = w; c.height = h;
    var g = c.getContext('2d'), img = g.createImageData(w, h);
    var out = new Uint32Array(img.data.buffer), p = this.palette;
    for (var i = 0; i < w * h; i++) out[i] = p[indices[i] & 15];
    g.putImageData(img, 0, 0);
    c.toBlob(function (blob) {
      offer(blob, name);
      window.zantiroPage.lastPicture = { name: name, blob: blob };
    }, 'image/png');
    return name;
  };

  // The end: the summary and the report stay until the button is pressed;
  // no key starts a new run (the button is not focused).
  Run.prototype.finish = function (status) {
    this.ended = true;
    this.show();
    this.title('ZANTIRO');
    parar.hidden = true;
    tela.style.cursor = '';
    nova.hidden = false;
    linha.value = '';
    if (document.activeElement && document.activeElement !== document.body)
      document.activeElement.blur();
    window.zantiroPage.status = status;
  };

  function utf8(bytes) {
    return new TextDecoder('utf-8').decode(new Uint8Array(bytes));
  }
  // The input field holds the line being edited, so that input methods and
  // soft keyboards edit it as they edit any field.
  function syncLine(r) {
    var v = r.raw || r.ended ? '' : utf8(r.line);
    if (linha.value !== v && !composing) linha.value = v;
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
    if (sequences[e.key]) return encoder.encode(sequences[e.key]);
    if (e.key.length === 1 || (e.key.length === 2 && e.key.codePointAt(0) > 0xFFFF))
      return encoder.encode(e.key);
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
  var composing = false;
  document.addEventListener('keydown', function (e) {
    if (!run || run.ended) return;
    // An input method's keys go to the field; its text comes as input.
    if (e.isComposing || e.keyCode === 229 || e.key === 'Unidentified' || e.key === 'Process') return;
    if (e.key === 'Escape' && run.longPass()) { e.preventDefault(); run.stop(); return; }
    if (e.key === 'PrintScreen' || e.key === 'F12' || (e.ctrlKey && e.key.toLowerCase() === 's')) {
      printDown = e.key === 'PrintScreen';
      if (run.opened) { e.preventDefault(); if (!e.repeat) screenshot(); }
      return;
    }
    // Ctrl+G: the last construction pass as an animation.
    if (e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === 'g') {
      if (run.opened) { e.preventDefault(); if (!e.repeat) run.input([8, 0, 0, 0, 0]); }
      return;
    }
    var ctrlD = e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === 'd';
    if ((e.ctrlKey || e.altKey || e.metaKey) && !ctrlD) return;
    if (/^F\d+$/.test(e.key)) return;
    var onTerminal = terminal.contains(e.target);
    if (e.target === tela || (!onTerminal && run.opened)) {
      if (/^(Shift|Control|Alt|Meta|CapsLock|NumLock|ScrollLock|AltGraph)$/.test(e.key)) return;
      e.preventDefault();
      run.input([1, 0, 0, 0, windowCode(e)]);
      return;
    }
    if (e.target !== document.body && !onTerminal) return;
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

  // Text that comes without a key of its own: input methods, soft
  // keyboards, dictation. The field then holds the edited line.
  linha.addEventListener('compositionstart', function () { composing = true; });
  linha.addEventListener('compositionend', function () { composing = false; fieldChanged(); });
  linha.addEventListener('input', function (e) { if (!composing && !e.isComposing) fieldChanged(); });
  function fieldChanged() {
    if (!run || run.ended) { linha.value = ''; return; }
    var v = linha.value;
    if (run.raw) {
      linha.value = '';
      run.insert(v);
      return;
    }
    var now = utf8(run.line);
    if (v === now) return;
    if (v.startsWith(now)) { run.insert(v.slice(now.length)); return; }
    // Edited inside the line: the line becomes what the field holds.
    run.line = Array.from(encoder.encode(v.replace(/[\x00-\x08\x0a-\x1f\x7f]/g, '')));
    run.show();
    syncLine(run);
  }
  linha.addEventListener('keydown', function (e) {
    // A soft keyboard's Enter.
    if (e.key === 'Enter' && (e.keyCode === 229 || e.isComposing)) {
      composing = false;
      e.preventDefault();
      fieldChanged();
      if (run && !run.ended) run.typed(new Uint8Array([10]));
    }
  });
  // A paste anywhere on the page but the report: typed as a terminal types
  // it, line by line.
  document.addEventListener('paste', function (e) {
    if (!run || run.ended || e.target === link || painel.contains(e.target)) return;
    var text = e.clipboardData && e.clipboardData.getData('text/plain');
    e.preventDefault();
    // Pasted on the picture it is no key, as in the window.
    if (text && !(run.opened && !terminal.contains(e.target))) run.insert(text);
  });

  // The pointer (mouse, pen, a finger), in frame pixels.
  function framePoint(e) {
    var r = tela.getBoundingClientRect(), sx = r.width / tela.width, sy = r.height / tela.height;
    var x = Math.floor((e.clientX - r.left) / sx), y = Math.floor((e.clientY - r.top) / sy);
    return [Math.min(Math.max(x, 0), tela.width - 1), Math.min(Math.max(y, 0), tela.height - 1)];
  }
  var buttons = { 0: 1, 2: 2, 1: 4 };
  var held = {};
  tela.addEventListener('pointerdown', function (e) {
    if (!run || run.ended) return;
    e.preventDefault();
    tela.focus({ preventScroll: true });
    if (run.longPass()) { run.stop(); return; }
    if (run.awaitsKey()) { run.anyKey(); return; }
    if (!run.opened || !buttons[e.button] || (e.pointerType === 'touch' && !e.isPrimary)) return;
    try { tela.setPointerCapture(e.pointerId); } catch (err) { /* gone already */ }
    held[e.pointerId] = buttons[e.button];
    var p = framePoint(e);
    run.input([3, p[0], p[1], 0, 0]);
    run.input([4, p[0], p[1], buttons[e.button], 0]);
  });
  tela.addEventListener('pointermove', function (e) {
    if (!run || !run.opened) return;
    // A finger moves only while down; a pen also hovers, as a mouse does.
    if (e.pointerType === 'touch' && !held[e.pointerId]) return;
    var p = framePoint(e);
    run.input([3, p[0], p[1], 0, 0]);
    // Another mouse button pressed or released while one is held (the
    // button bits are those of the event's buttons).
    var bit = e.pointerType === 'mouse' && e.button >= 0 ? buttons[e.button] : 0;
    if (bit) run.input([e.buttons & bit ? 4 : 5, p[0], p[1], bit, 0]);
  });
  function release(e) {
    var bit = e.type === 'pointerup' && e.pointerType === 'mouse' ? buttons[e.button] : held[e.pointerId];
    delete held[e.pointerId];
    if (!run || !run.opened || !bit) return;
    var p = framePoint(e);
    run.input([3, p[0], p[1], 0, 0]);
    run.input([5, p[0], p[1], bit, 0]);
  }
  tela.addEventListener('pointerup', release);
  tela.addEventListener('pointercancel', release);
  tela.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // A press on the text screen: a key where one is awaited, otherwise the
  // input line takes the focus (and a phone shows its keyboard). A finger's
  // press makes no mouse press, which would take the focus away again; the
  // mouse's keeps selecting text.
  terminal.addEventListener('pointerdown', function (e) {
    if (!run || run.ended) return;
    if (run.longPass()) { e.preventDefault(); run.stop(); return; }
    if (run.awaitsKey()) { e.preventDefault(); run.anyKey(); return; }
    if (e.pointerType !== 'mouse') e.preventDefault();
  });
  function focusLine(e) {
    if (run && !run.ended && !run.raw && (e.pointerType !== 'mouse') === (e.type === 'pointerup') &&
        getSelection().isCollapsed)
      linha.focus({ preventScroll: true });
  }
  terminal.addEventListener('pointerup', focusLine);
  terminal.addEventListener('click', focusLine);
  parar.addEventListener('click', function () { if (run && !run.ended) run.stop(); });
  link.addEventListener('click', function (e) {
    e.preventDefault();
    var done = function () { link.textContent = 'link copiado'; };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link.href).then(done, function () { prompt('link', link.href); });
    else prompt('link', link.href);
  });
  addEventListener('resize', fit);

  function start() {
    nova.hidden = true;
    link.hidden = true;
    link.textContent = 'copiar link';
    parar.hidden = true;
    texto.firstChild.nodeValue = '';
    linha.value = '';
    titulo.textContent = document.title = 'ZANTIRO';
    var q = new URLSearchParams(location.search);
    var args = commandLine(q);
    var positional = args.filter(function (a) { return a.indexOf('--') !== 0; });
    var r = new Run(args, positional.length >= 3);
    r.query = q;
    run = r;
    r.scale = fit();
    window.zantiroPage.run = r;
    window.zantiroPage.status = undefined;
    var byte = function (c) { if (c !== null && c !== undefined) r.write(c & 255); };
    // The object handed in is the module itself: its FS once it runs.
    r.module = {
      page: r,
      arguments: args,
      stdout: byte,
      stderr: byte,
      onExit: function (status) { r.finish(status); },
      onAbort: function (what) { r.show(); r.output += '\nzantiro: ' + what + '\n'; r.finish(-1); },
    };
    if (q.has('pontos')) {
      // The link's points come as from a file: no terminal behind standard
      // input, the end of input after them.
      r.module.stdin = function () { return null; };
      r.linkPoints = q.get('pontos');
      linkLines(r.linkPoints).forEach(function (l) { r.lines.push(encoder.encode(l)); });
      r.lines.push(new Uint8Array(0));
    }
    createZantiro(r.module);
    linha.focus({ preventScroll: true });
  }
  // exit() ends the program by throwing through the page's turn: not an error.
  addEventListener('error', function (e) {
    if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
  });

  window.zantiroPage = { counters: counters, start: start, bannerAt: 0 };
  nova.addEventListener('click', start);
  start();
})();
