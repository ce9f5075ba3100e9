"""A tiny static web server on 127.0.0.1 for the browser tests and benchmarks.

Serves a build folder at / and, optionally, a folder of test files at
/fixtures/, on a free port, in a thread. With gzip=True it compresses
answers for browsers that accept it (what a real web server would do), so
the transferred bytes can be measured.
"""
import gzip
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}


class _Handler(http.server.BaseHTTPRequestHandler):
    server_version = "zq-test"
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _file_for(self, url_path):
        path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path)
        roots = self.server.roots
        for prefix, root in roots:
            if path.startswith(prefix):
                rel = path[len(prefix):] or "index.html"
                full = os.path.realpath(os.path.join(root, rel))
                if os.path.commonpath([full, os.path.realpath(root)]) != os.path.realpath(root):
                    return None
                if os.path.isdir(full):
                    full = os.path.join(full, "index.html")
                return full if os.path.isfile(full) else None
        return None

    def do_GET(self):
        full = self._file_for(self.path)
        if not full:
            self.send_error(404)
            return
        with open(full, "rb") as f:
            body = f.read()
        kind = TYPES.get(os.path.splitext(full)[1], "application/octet-stream")
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Cache-Control", "no-store")
        if self.server.gzip and "gzip" in self.headers.get("Accept-Encoding", ""):
            body = self.server.compressed(full, body)
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A tab closed mid-download resets its connection: nothing to report.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)

    def compressed(self, path, body):
        with self.lock:
            key = (path, len(body))
            if key not in self.cache:
                self.cache[key] = gzip.compress(body, compresslevel=9, mtime=0)
            return self.cache[key]


class StaticServer:
    def __init__(self, root, fixtures=None, gzip=False):
        self.httpd = _Server(("127.0.0.1", 0), _Handler)
        roots = []
        if fixtures:
            roots.append(("/fixtures/", fixtures))
        roots.append(("/", root))
        self.httpd.roots = roots
        self.httpd.gzip = gzip
        self.httpd.cache = {}
        self.httpd.lock = threading.Lock()
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path="/"):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
