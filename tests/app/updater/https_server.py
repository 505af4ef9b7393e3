#!/usr/bin/env python3
"""Loopback HTTPS server for the updater tests.

Serves the files of one folder. A path that starts with /to-http/ answers with a redirect
to the same path on plain http, which a careful client must refuse to follow. A path that
starts with /drip/ serves the file named by the rest one byte every half second, so that
the transfer never falls silent for long and never ends in a test's time.
Prints the port it listens on as its first line of output.
"""
import http.server
import os
import ssl
import sys
import time

DRIP_INTERVAL_SECONDS = 0.5


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/to-http/"):
            self.send_response(302)
            target = "http://127.0.0.1:%d/%s" % (self.server.server_port, self.path[len("/to-http/"):])
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/drip/"):
            self.drip(self.path[len("/drip/"):])
            return
        super().do_GET()

    def drip(self, name):
        with open(name, "rb") as served:
            body = served.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for index in range(len(body)):
                self.wfile.write(body[index:index + 1])
                self.wfile.flush()
                time.sleep(DRIP_INTERVAL_SECONDS)
        except OSError:
            pass  # the client gave up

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
