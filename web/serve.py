#!/usr/bin/env python3
"""Serves the browser build (build/web/site) as a web host should: each file's precompressed
copy (NAME.br, else NAME.gz, made by scripts/web-build) to a browser that accepts it, with
Content-Encoding, the real Content-Type (application/wasm for the program) and Vary. The page,
the manifest and the service worker are revalidated on every visit, so a new build is seen at
once; the rest carries the build's version through the service worker's cache.

    python3 web/serve.py [--bind ADDRESS] [--directory DIR] PORT
"""
import argparse
import email.utils
import http.server
import mimetypes
import os
import posixpath
import urllib.parse

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".json": "application/json"}
FRESH = {"index.html", "sw.js", "manifest.webmanifest", ""}


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # quiet: the test runs many requests
        pass

    def local_path(self):
        path = urllib.parse.urlsplit(self.path).path
        parts = [p for p in posixpath.normpath(urllib.parse.unquote(path)).split("/")
                 if p and p not in (".", "..")]
        name = "/".join(parts) or "index.html"
        full = os.path.realpath(os.path.join(self.root, *name.split("/")))
        if not full.startswith(os.path.realpath(self.root) + os.sep):
            return None, name
        return full, name

    def do_HEAD(self):
        self.respond(body=False)

    def do_GET(self):
        self.respond(body=True)

    def respond(self, body):
        full, name = self.local_path()
        if full is None or not os.path.isfile(full) or full.endswith((".gz", ".br")):
            self.send_error(404)
            return
        accepted = {e.split(";")[0].strip() for e in
                    self.headers.get("Accept-Encoding", "").split(",")}
        send, encoding = full, None
        for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(full + suffix) and \
                    os.path.getmtime(full + suffix) >= os.path.getmtime(full):
                send, encoding = full + suffix, enc
                break
        ext = os.path.splitext(full)[1]
        modified = int(os.path.getmtime(full))
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(email.utils.parsedate_to_datetime(since).timestamp()) >= modified:
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return
            except (TypeError, ValueError):
                pass  # an unreadable date: the whole file
        size = os.path.getsize(send)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext) or mimetypes.guess_type(full)[0] or
                         "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
            # The plain size, so the loading bar can show progress over compressed bytes.
            self.send_header("X-Decoded-Length", str(os.path.getsize(full)))
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        self.send_header("Cache-Control", "no-cache" if os.path.basename(name) in FRESH or
                         name in FRESH else "public, max-age=0, must-revalidate")
        if name == "sw.js":
            self.send_header("Service-Worker-Allowed", "/")
        self.end_headers()
        if body:
            with open(send, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int, nargs="?", default=8080)
    parser.add_argument("--bind", default="")
    parser.add_argument("--directory", default=".")
    args = parser.parse_args()
    Handler.root = args.directory
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
