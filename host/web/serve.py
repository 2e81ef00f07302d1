#!/usr/bin/env python3
"""Serves the page's own files from a web build folder on 127.0.0.1; every
other path (the build's cache, its object folders, archives) is 404.
   serve.py FOLDER PORT"""
import http.server
import os
import sys

PAGE_FILES = {
    '/': 'index.html',
    '/index.html': 'index.html',
    '/page.js': 'page.js',
    '/page.css': 'page.css',
    '/zantiro.js': 'zantiro.js',
    '/zantiro.wasm': 'zantiro.wasm',
}
TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
         '.wasm': 'application/wasm'}


def handler(folder):
    class PageHandler(http.server.BaseHTTPRequestHandler):
        def send_page_file(self, with_body):
            name = PAGE_FILES.get(self.path.split('?', 1)[0].split('#', 1)[0])
            path = os.path.join(folder, name) if name else None
            if path is None or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, 'rb') as f:
                body = f.read()
            self.send_response(200)
            self.send_header('Content-Type', TYPES[os.path.splitext(name)[1]])
            self.send_header('Content-Length', str(len(body)))
            self.send_header('Cache-Control', 'no-cache')
            self.end_headers()
            if with_body:
                self.wfile.write(body)

        def do_GET(self):
            self.send_page_file(True)

        def do_HEAD(self):
            self.send_page_file(False)

    return PageHandler


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: serve.py FOLDER PORT')
    folder, port = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler(folder))
    print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
