#!/usr/bin/python3
"""An HTTP server on loopback for the tests of the update downloader.

  /files/NAME      the file NAME of --root (or of a subfolder of it: DIR/NAME),
                   with its length
  /status/CODE     an empty answer with that status
  /short/NAME      the file NAME, announcing ten bytes more than it sends,
                   then closing
  /nolength/NAME   the file NAME without a length, ended by closing
  /                the file index.txt of --root

Every request's path goes into requests.log of --root, one a line. The port
is written to --ready once the server accepts connections; the server ends
by itself after --lifetime seconds, so a test that dies never leaves it
behind.
"""

import argparse
import http.server
import os
import threading


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--ready", required=True)
    p.add_argument("--root", required=True)
    p.add_argument("--lifetime", type=float, default=600)
    a = p.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def body(self, name):
            # NAME may lie in a subfolder of --root, never above it.
            parts = [p for p in name.split("/") if p not in ("", ".", "..")]
            if not parts:
                return None
            path = os.path.join(a.root, *parts)
            if not os.path.isfile(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        def do_GET(self):
            # As a proxy it is asked for the whole address.
            if self.path.startswith("http://"):
                self.path = "/" + self.path.split("/", 3)[3]
            with open(os.path.join(a.root, "requests.log"), "a") as log:
                log.write(self.path + " " + self.headers.get("Proxy-Authorization", "-") + "\n")
            parts = self.path.split("/", 2)
            kind = parts[1] if len(parts) > 1 else ""
            name = parts[2] if len(parts) > 2 else ""
            if self.path == "/":
                kind, name = "files", "index.txt"
            if kind == "status":
                self.send_response(int(name))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            data = self.body(name)
            if data is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(200)
            if kind == "short":
                self.send_header("Content-Length", str(len(data) + 10))
                self.send_header("Connection", "close")
            elif kind == "nolength":
                self.send_header("Connection", "close")
            else:
                self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            if kind in ("short", "nolength"):
                self.close_connection = True

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Timer(a.lifetime, server.shutdown).start()
    tmp = a.ready + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, a.ready)
    server.serve_forever()


if __name__ == "__main__":
    main()
