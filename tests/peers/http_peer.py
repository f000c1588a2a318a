#!/usr/bin/python3
"""Loopback HTTP and HTTPS server for tests.

Serves the files below --root (GET, HEAD, PUT, DELETE) and a few fixed
answers below "/_/" that tests of clients need:

  /_/status/<code>[/<reason>]  that status with a short body
  /_/redirect?to=<url>[&code=<3xx>]
  /_/blob/<n>                  n bytes of a fixed pattern (byte i = i*7 % 251)
  /_/nolength/<n>              the same without Content-Length, then close
  /_/truncated/<n>             Content-Length n, but only n/2 bytes, then close
  /_/slow/<n>?chunk=<b>&delay=<s>  the pattern in chunks with a pause between
  /_/echo                      the request as JSON (method, path, headers, body)
  /_/requests                  every request so far as JSON (method, path, headers)

With --user NAME:PASSWORD every other request must carry that login
(Basic); /_/ answers need none. Other peers (the SMS gateway, the Google
endpoints) subclass PeerHandler and add answers of their own in handle_extra.
"""
import base64
import http.server
import json
import os
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402

PATTERN_SIZE = 251 * 1024


def pattern_bytes(start, count):
    """count bytes of the pattern from offset start."""
    base = bytes((i * 7) % 251 for i in range(251))
    pattern = base * 1024 + base
    out = bytearray()
    offset = start % 251
    while count > 0:
        piece = pattern[offset:offset + min(count, PATTERN_SIZE)]
        out += piece
        count -= len(piece)
        offset = 0
    return bytes(out)


class PeerHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    login = None
    requests = []
    lock = threading.Lock()

    def log_message(self, format, *args):  # quiet
        pass

    # -- helpers ---------------------------------------------------------
    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = bytearray()
            while True:
                size = int(self.rfile.readline().strip() or b"0", 16)
                if size == 0:
                    self.rfile.readline()
                    break
                data += self.rfile.read(size)
                self.rfile.readline()
            return bytes(data)
        return self.rfile.read(length) if length > 0 else b""

    def answer(self, code, data=b"", content_type="text/plain; charset=utf-8",
               reason=None, headers=None, send_body=True):
        self.send_response(code, reason)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if send_body and self.command != "HEAD":
            self.wfile.write(data)

    def record(self, body=b""):
        with PeerHandler.lock:
            PeerHandler.requests.append({
                "method": self.command, "path": self.path,
                "headers": {k: v for k, v in self.headers.items()},
                "body": body.decode("utf-8", "replace")})

    def send_pattern(self, total, length_header=True, send=None, chunk=256 * 1024, delay=0.0):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if length_header:
            self.send_header("Content-Length", str(total))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if self.command == "HEAD":
            return
        send = total if send is None else send
        block = pattern_bytes(0, PATTERN_SIZE)
        sent = 0
        while sent < send:
            step = min(chunk, send - sent)
            offset = sent % 251
            if offset + step <= len(block):
                self.wfile.write(block[offset:offset + step])
            else:
                self.wfile.write(pattern_bytes(sent, step))
            sent += step
            if delay:
                self.wfile.flush()
                time.sleep(delay)
        if send < total:
            self.wfile.flush()
            self.close_connection = True

    def local_path(self, path):
        path = urllib.parse.unquote(path.split("?", 1)[0])
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        root = os.path.realpath(self.root)
        if full != root and not full.startswith(root + os.sep):
            return None
        return full

    def authorised(self):
        if not self.login:
            return True
        expected = "Basic " + base64.b64encode(self.login.encode()).decode()
        if self.headers.get("Authorization") == expected:
            return True
        self.answer(401, b"login required", headers={"WWW-Authenticate": 'Basic realm="peer"'})
        return False

    # -- fixed answers -----------------------------------------------------
    def fixed(self, body):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.split("/")[2:]
        query = dict(urllib.parse.parse_qsl(url.query))
        kind = parts[0] if parts else ""
        if kind == "status":
            code = int(parts[1])
            reason = urllib.parse.unquote(parts[2]) if len(parts) > 2 else None
            self.answer(code, ("status %d" % code).encode(), reason=reason)
        elif kind == "redirect":
            self.answer(int(query.get("code", "302")), b"", headers={"Location": query.get("to", "/")})
        elif kind == "blob":
            self.send_pattern(int(parts[1]))
        elif kind == "nolength":
            self.send_pattern(int(parts[1]), length_header=False)
        elif kind == "truncated":
            total = int(parts[1])
            self.send_pattern(total, send=total // 2)
        elif kind == "slow":
            self.send_pattern(int(parts[1]), chunk=int(query.get("chunk", "1024")),
                              delay=float(query.get("delay", "0.05")))
        elif kind == "echo":
            data = json.dumps({"method": self.command, "path": self.path,
                               "headers": {k: v for k, v in self.headers.items()},
                               "body": body.decode("utf-8", "replace")}).encode()
            self.answer(200, data, "application/json")
        elif kind == "requests":
            with PeerHandler.lock:
                data = json.dumps(PeerHandler.requests).encode()
            self.answer(200, data, "application/json")
        else:
            self.answer(404, b"no such answer")

    def handle_extra(self, body):
        """Subclasses answer their own paths here; True when answered."""
        return False

    # -- files -------------------------------------------------------------
    def files(self, body):
        if not self.authorised():
            return
        path = self.local_path(self.path)
        if path is None:
            self.answer(403, b"outside the root")
            return
        if self.command in ("GET", "HEAD"):
            if os.path.isdir(path):
                listing = "\n".join(sorted(os.listdir(path))).encode()
                self.answer(200, listing)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    self.answer(200, f.read(), "application/octet-stream")
            else:
                self.answer(404, b"not found")
        elif self.command == "PUT":
            if not os.path.isdir(os.path.dirname(path)):
                self.answer(409, b"no such folder")
                return
            existed = os.path.exists(path)
            with open(path, "wb") as f:
                f.write(body)
            self.answer(204 if existed else 201)
        elif self.command == "DELETE":
            if os.path.isfile(path):
                os.remove(path)
                self.answer(204)
            else:
                self.answer(404, b"not found")
        else:
            self.answer(405, b"method not allowed")

    def dispatch(self):
        body = self.body() if self.command in ("POST", "PUT", "DELETE", "PATCH") else b""
        self.record(body)
        if self.handle_extra(body):
            return
        if self.path.startswith("/_/"):
            self.fixed(body)
        else:
            self.files(body)

    do_GET = do_HEAD = do_PUT = do_DELETE = do_POST = do_PATCH = dispatch


def run(handler_class, description="loopback HTTP peer", extra_arguments=None):
    parser = peerlib.base_arguments(description)
    parser.add_argument("--root", default=".", help="folder of the served files")
    parser.add_argument("--user", help="NAME:PASSWORD that file requests must carry")
    if extra_arguments:
        extra_arguments(parser)
    args = parser.parse_args()
    handler_class.root = args.root
    handler_class.login = args.user
    handler_class.args = args
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_class)
    server.daemon_threads = True
    context = peerlib.server_tls_context(args)
    if context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    peerlib.end_with_parent(peerlib.hard_exit, args.lifetime)
    peerlib.announce(server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    run(PeerHandler)
