#!/usr/bin/env python3
"""Serves the browser build's site on this machine only (127.0.0.1).

    tools/serve.py SITE [PORT]      (PORT 8080 by default; 0 picks a free one, printed)

With SHUTTERBID_SERVE_LOG=1 in the environment every answer is logged to standard error as one
line: METHOD PATH STATUS BODY-BYTES CODING (what went over the wire, for the browser test).

A file is sent as its precompressed copy beside it (NAME.br, else NAME.gz, as tools/web.sh makes
them) when the browser accepts that encoding, with the matching Content-Encoding and the type of
NAME. Only files under SITE are served: a path that names a parent folder, leaves SITE through a
link, or is not a plain file is refused (404). Nothing but GET and HEAD is answered.
"""
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".css": "text/css; charset=utf-8",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    result = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        if not fields[0]:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            result.add(fields[0].lower())
    return result


def resolve(root, url_path):
    """The real path of a plain file under root that url_path names, or None."""
    path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path, errors="strict")
    if "\0" in path or "\\" in path:
        return None
    parts = [p for p in path.split("/") if p]
    if any(p in (".", "..") for p in parts):
        return None
    name = posixpath.join(*parts) if parts else "index.html"
    if path.endswith("/"):
        name = posixpath.join(name, "index.html") if parts else "index.html"
    full = os.path.realpath(os.path.join(root, name))
    if os.path.commonpath([root, full]) != root or not os.path.isfile(full):
        return None
    return full


class Handler(http.server.BaseHTTPRequestHandler):
    root = ""
    protocol_version = "HTTP/1.1"
    server_version = "shutterbid-site"
    sys_version = ""

    def send_file(self, body):
        try:
            full = resolve(self.root, self.path)
        except (UnicodeDecodeError, ValueError):
            full = None
        if full is None:
            self.send_error(404)
            self.record(404, 0, "-")
            return
        want = accepted(self.headers.get("Accept-Encoding"))
        chosen, coding = full, None
        for name, suffix in ENCODINGS:
            if name in want and os.path.isfile(full + suffix):
                chosen, coding = full + suffix, name
                break
        ext = os.path.splitext(full)[1].lower()
        with open(chosen, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        # Every file is checked again on each visit (the service worker keeps the copies that
        # play offline and picks up a new build by its revisions); the check is a short answer.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            self.wfile.write(data)
        self.record(200, len(data) if body else 0, coding or "identity")

    def record(self, status, size, coding):
        if os.environ.get("SHUTTERBID_SERVE_LOG"):
            sys.stderr.write(f"{self.command} {self.path} {status} {size} {coding}\n")
            sys.stderr.flush()

    def do_GET(self):
        self.send_file(True)

    def do_HEAD(self):
        self.send_file(False)

    def log_message(self, format, *args):
        pass  # the answers are logged by record()


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and not sys.argv[2].isdigit()):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root = os.path.realpath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    if not os.path.isdir(root) or port > 65535:
        print("serve.py: no site folder " + sys.argv[1] + " or no such port", file=sys.stderr)
        return 2
    Handler.root = root
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
