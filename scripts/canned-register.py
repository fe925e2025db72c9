#!/usr/bin/env python3
"""A stand-in for the register on 127.0.0.1: answers every GET with one canned JSON reply.

Usage: canned-register.py <port> <reply.json>
"""
import http.server
import sys


def main():
    port, reply_file = int(sys.argv[1]), sys.argv[2]
    with open(reply_file, "rb") as f:
        reply = f.read()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "application/json; charset=UTF-8")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *args):
            pass

    http.server.HTTPServer(("127.0.0.1", port), Handler).serve_forever()


if __name__ == "__main__":
    main()
