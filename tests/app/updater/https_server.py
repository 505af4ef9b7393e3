#!/usr/bin/env python3
"""Loopback HTTPS server for the updater tests.

Serves the files of one folder. A path that starts with /to-http/ answers with a redirect
to the same path on plain http, which a careful client must refuse to follow.
Prints the port it listens on as its first line of output.
"""
import http.server
import os
import ssl
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/to-http/"):
            self.send_response(302)
            target = "http://127.0.0.1:%d/%s" % (self.server.server_port, self.path[len("/to-http/"):])
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, fmt, *args):
        pass


def main():
    cert, key, root = sys.argv[1:4]
    os.chdir(root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
