#!/usr/bin/env python3
"""Serves the web build (build/web) on 127.0.0.1 only.

Sends a file's brotli or gzip copy (file.br, file.gz, written by the build)
with its Content-Encoding to browsers that accept it, gives .wasm its MIME type
(browsers compile it while it downloads only then), and asks browsers to
check for a newer build on every load.

With --api URL it also stands in for a site's reverse proxy to the game
service: requests under /api/ go to URL (/api/v1/save to URL/v1/save), and
config.json says {"online": "/api/"}, so the page signs in to that service.
"""
import argparse
import email.utils
import http.client
import http.server
import json
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}


MAX_API_BODY = 64 * 1024
API_HEADERS = ("Authorization", "Content-Type", "Accept")
API_ANSWER_HEADERS = ("Content-Type", "Retry-After", "Cache-Control")


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.api_request():
            return
        if self.server.api and urllib.parse.urlsplit(self.path).path == "/config.json":
            body = json.dumps({"online": "/api/"}).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def do_HEAD(self):
        if not self.api_request():
            super().do_HEAD()

    def do_POST(self):
        if not self.api_request():
            self.send_error(405)

    do_PUT = do_POST
    do_DELETE = do_POST

    def api_request(self):
        """Forwards a request under /api/ to the game service; False for any other path."""
        api = self.server.api
        if not api or not self.path.startswith("/api/"):
            return False
        length = int(self.headers.get("Content-Length") or 0)
        if length > MAX_API_BODY:
            self.send_error(413)
            return True
        body = self.rfile.read(length) if length else None
        headers = {h: self.headers[h] for h in API_HEADERS if self.headers.get(h)}
        conn_type = http.client.HTTPSConnection if api.scheme == "https" else http.client.HTTPConnection
        conn = conn_type(api.hostname, api.port, timeout=20)
        try:
            conn.request(self.command, api.path.rstrip("/") + self.path[len("/api"):], body=body, headers=headers)
            answer = conn.getresponse()
            data = answer.read()
        except OSError as e:
            self.send_error(502, f"the game service cannot be reached: {e}")
            return True
        finally:
            conn.close()
        self.send_response(answer.status)
        for h in API_ANSWER_HEADERS:
            if answer.getheader(h):
                self.send_header(h, answer.getheader(h))
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)
        return True

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()  # the redirect to the slashed address
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        accepts = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        encoding = None
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            copy = path + suffix
            if name in accepts and os.path.isfile(copy) and os.path.getmtime(copy) >= os.path.getmtime(path):
                encoding = name
                break
        try:
            f = open(path + (".br" if encoding == "br" else ".gz") if encoding else path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        modified = os.path.getmtime(path)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(modified) <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(modified))
        self.end_headers()
        return f


def main():
    parser = argparse.ArgumentParser(description="Serve the web build on 127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("--api", metavar="URL", help="the game service that /api/ forwards to")
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        parser.error("--port takes 0 to 65535")
    site = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"serve: {site} has no index.html (build it with ./scripts/web --build-only)")

    def handler(*a, **kw):
        return Handler(*a, directory=site, **kw)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.verbose = args.verbose
    server.api = None
    if args.api:
        api = urllib.parse.urlsplit(args.api)
        if api.scheme not in ("http", "https") or not api.hostname:
            parser.error("--api takes an http:// or https:// address")
        server.api = api
    host, port = server.server_address[:2]
    print(f"serving {site} at http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
