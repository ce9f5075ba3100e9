"""A tiny static web server on 127.0.0.1 for the browser tests and benchmarks.

Serves a build folder at / and, optionally, a folder of test files at
/fixtures/, on a free port, in a thread. With gzip=True it compresses
answers for browsers that accept it (what a real web server would do), so
the transferred bytes can be measured; a file's brotli or gzip copy beside
it (the build's) is sent as it is. A test can hold answers back (`hold`:
a path fragment and seconds) or fail them (`fail`: a path fragment and how
many times), and sees every path asked for, in order (`requests`).
"""
import gzip
import http.server
import os
import sys
import threading
import time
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
        path = urllib.parse.urlsplit(self.path).path
        with self.server.lock:
            self.server.requests.append(path)
            held = [s for frag, s in self.server.hold.items() if frag in path]
            failing = [frag for frag, n in self.server.fail.items() if frag in path and n > 0]
            for frag in failing:
                self.server.fail[frag] -= 1
        if held:
            time.sleep(max(held))
        if failing:
            self.send_error(503)
            return
        full = self._file_for(self.path)
        if not full:
            self.send_error(404)
            return
        kind = TYPES.get(os.path.splitext(full)[1], "application/octet-stream")
        accepts = self.headers.get("Accept-Encoding", "")
        encoding = None
        if self.server.gzip and "br" in accepts and os.path.isfile(full + ".br"):
            full, encoding = full + ".br", "br"
        elif self.server.gzip and "gzip" in accepts and os.path.isfile(full + ".gz"):
            full, encoding = full + ".gz", "gzip"
        with open(full, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Cache-Control", "no-store")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        elif self.server.gzip and "gzip" in accepts:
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
        self.httpd.requests = []
        self.httpd.hold = {}
        self.httpd.fail = {}
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def requests(self):
        with self.httpd.lock:
            return list(self.httpd.requests)

    def hold(self, fragment, seconds):
        """Answers to paths containing fragment wait this long (0: no more)."""
        with self.httpd.lock:
            if seconds:
                self.httpd.hold[fragment] = seconds
            else:
                self.httpd.hold.pop(fragment, None)

    def fail(self, fragment, times):
        """The next `times` answers to paths containing fragment are 503."""
        with self.httpd.lock:
            self.httpd.fail[fragment] = times

    def url(self, path="/"):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
