// The program's calls into the page (page.js holds the page's side). The
// waits suspend the program through Asyncify until the page wakes it (the
// page's build has it; the unit tests, which never wait here, do not).
mergeInto(LibraryManager.library, {
  zantiro_page_wait: function(timeout) {
    return Asyncify.handleSleep(function(wake) {
      Module.page.wait(timeout, wake);
    });
  },
  zantiro_page_yield: function() {
    return Asyncify.handleSleep(function(wake) {
      Module.page.turn(wake);
    });
  },
  zantiro_page_open: function(w, h, rgb) {
    Module.page.open(w, h, HEAPU8.slice(rgb, rgb + 48));
  },
  zantiro_page_close: function() {
    Module.page.close();
  },
  zantiro_page_present: function(indices, width, l, t, r, b) {
    Module.page.present(HEAPU8, indices, width, l, t, r, b);
  },
  zantiro_page_cursor: function(shape, hx, hy) {
    Module.page.cursor(shape ? HEAPU16.slice(shape >> 1, (shape >> 1) + 32) : null, hx, hy);
  },
  zantiro_page_title: function(title) {
    Module.page.title(UTF8ToString(title));
  },
  zantiro_page_event: function(out) {
    var e = Module.page.event();
    if (!e) return 0;
    HEAP32.set(e, out >> 2);
    return 1;
  },
  zantiro_page_raw_mode: function(on) {
    Module.page.rawMode(!!on);
  },
  zantiro_page_terminal_pending: function() {
    return Module.page.keyPending() ? 1 : 0;
  },
  zantiro_page_terminal_key: function() {
    return Module.page.takeKey();
  },
  zantiro_page_picture: function(indices, w, h, name, size) {
    stringToUTF8(Module.page.picture(HEAPU8.slice(indices, indices + w * h), w, h), name, size);
  },
  zantiro_page_name: function(extension, name, size) {
    stringToUTF8(Module.page.nextName(UTF8ToString(extension)), name, size);
  },
  zantiro_page_download__deps: ['$FS'],
  zantiro_page_download: function(path, name) {
    Module.page.download(FS.readFile(UTF8ToString(path)), UTF8ToString(name));
  },

  // Standard input is the text screen: a read waits for a whole line (or
  // the end of input, Ctrl+D on an empty line). Other descriptors read as
  // the file system has them.
  fd_read__deps: ['$SYSCALLS', '$FS'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      try {
        var stream = SYSCALLS.getStreamFromFD(fd);
        HEAP32[pnum >> 2] = SYSCALLS.doReadv(stream, iov, iovcnt);
        return 0;
      } catch (e) {
        if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    return Asyncify.handleSleep(function(wake) {
      Module.page.readLine(function(bytes) {
        var done = 0;
        for (var i = 0; i < iovcnt && done < bytes.length; i++) {
          var ptr = HEAP32[(iov + i * 8) >> 2], len = HEAP32[(iov + i * 8 + 4) >> 2];
          var n = Math.min(len, bytes.length - done);
          HEAPU8.set(bytes.subarray(done, done + n), ptr);
          done += n;
        }
        Module.page.keepUnread(bytes.subarray(done));
        HEAP32[pnum >> 2] = done;
        wake(0);
      });
    });
  },
});
