#!/usr/bin/env python3
"""A stand-in for the VAT register's REST service, for tests on loopback only.

  fake_register.py certs DIR            make the test certificates in DIR (openssl CLI)
  fake_register.py serve [CERT KEY [--old-tls]]
                                        listen on 127.0.0.1, random port; plain HTTP without CERT

`serve` prints {"port": N} on stdout, then reads one JSON command per line on stdin and answers
each with one JSON line:
  {"cmd": "push", "reply": R}      queue a reply (served in order)        -> {"ok": true}
  {"cmd": "route", "path": P, "reply": R}
                                   the reply for every request of path P when the queue is empty
  {"cmd": "default", "reply": R}   the reply served when the queue is empty and no route matches
  {"cmd": "pace", "seconds": S}    from the next connection on, every byte to the client (a TLS
                                   handshake included) goes out in pieces of 64 bytes, S seconds
                                   apart; 0 ends it                      -> {"ok": true}
  {"cmd": "requests"}              every request head received so far
                                   -> {"requests": [{"raw": b64, "connection": n}, ...]}
  {"cmd": "quit"}                  stop                                  -> {"ok": true}
A reply R: status, reason, version, headers [[name_b64, value_b64], ...], body_b64,
coding ("none"|"gzip"|"deflate"), chunked, chunk_size, stall_before_headers,
stall_after_headers (seconds), close_mid_headers, close_without_reply, transfer_encoding (value, sent as is),
keep_alive (honour a keep-alive request), trailers [[name_b64, value_b64], ...] (after a chunked body),
damage ("truncate"|"no_trailer"|"bad_crc": spoils the coded body), members (a gzip body as that many
gzip members), pattern_b64 and repeat (the body goes on with the pattern repeated that many times, -1 for
ever; made while sending, never held whole; no Content-Length: chunked or ended by closing), drip
(seconds between the bytes of the header block), raw_b64 (sent instead of the whole reply, followed by
the pattern, uncoded, if one is given; then the connection is closed), chatter (after the reply, one
byte every that many seconds on the idle connection, until the client closes it).
"""

import base64
import gzip
import itertools
import json
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import warnings
import zlib

HEAD_LIMIT = 64 * 1024

DEFAULT_REPLY = {
    "status": 404,
    "reason": "Not Found",
    "headers": [[base64.b64encode(b"Content-Type").decode(),
                 base64.b64encode(b"application/json; charset=UTF-8").decode()]],
    "body_b64": base64.b64encode(b'{"code":"WL-404","message":"Not queued"}').decode(),
}


class Script:
    """The replies to serve and the requests seen, shared by the connection threads."""

    def __init__(self):
        self.lock = threading.Lock()
        self.queue = []
        self.default = DEFAULT_REPLY
        self.routes = {}
        self.requests = []
        self.pace = 0
        self.connection_ids = itertools.count(1)

    def next_reply(self, head):
        target = head.split(b"\r\n", 1)[0].split(b" ")
        path = target[1].decode("latin-1") if len(target) > 1 else ""
        with self.lock:
            if self.queue:
                return self.queue.pop(0)
            return self.routes.get(path, self.default)

    def record(self, head, connection):
        with self.lock:
            self.requests.append({"raw": base64.b64encode(head).decode(), "connection": connection})


def read_head(sock, pending):
    """Returns (head including the blank line, bytes after it), or (None, b"") at end of stream."""
    while b"\r\n\r\n" not in pending:
        if len(pending) > HEAD_LIMIT:
            return None, b""
        data = sock.recv(65536)
        if not data:
            return None, b""
        pending += data
    end = pending.index(b"\r\n\r\n") + 4
    return pending[:end], pending[end:]


def asks_keep_alive(head):
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"connection" and value.strip().lower() == b"keep-alive":
            return True
    return False


def gzip_members(body, count):
    """The body cut into `count` pieces, each compressed as a gzip member of its own."""
    size = -(-len(body) // count) if body else 0
    return b"".join(gzip.compress(body[i * size:(i + 1) * size]) for i in range(count))


def encoded_body(reply):
    body = base64.b64decode(reply.get("body_b64", ""))
    coding = reply.get("coding", "none")
    if coding == "gzip":
        return gzip_members(body, max(1, int(reply.get("members", 1))))
    if coding == "deflate":
        return zlib.compress(body)
    return body


def damaged(body, damage):
    if damage == "truncate":
        return body[: len(body) // 2]
    if damage == "no_trailer":
        return body[:-8]
    if damage == "bad_crc":
        return body[:-8] + bytes([body[-8] ^ 0xFF]) + body[-7:]
    return body


def coder(coding):
    if coding == "gzip":
        return zlib.compressobj(wbits=31)
    if coding == "deflate":
        return zlib.compressobj(wbits=15)
    return None


def repeated(reply):
    """The pattern repeated `repeat` times (-1: for ever), in pieces of about 64 KiB."""
    pattern = base64.b64decode(reply["pattern_b64"])
    copies_per_piece = max(1, 65536 // len(pattern))
    piece = pattern * copies_per_piece
    left = int(reply.get("repeat", -1))
    while left != 0:
        copies = copies_per_piece if left < 0 else min(left, copies_per_piece)
        yield piece if copies == copies_per_piece else pattern * copies
        if left > 0:
            left -= copies


def streamed_body(reply):
    """The body, then the pattern repeated, coded piece by piece as it is sent."""
    compressor = coder(reply.get("coding", "none"))

    def coded(data):
        return compressor.compress(data) if compressor else data

    yield coded(base64.b64decode(reply.get("body_b64", "")))
    for piece in repeated(reply):
        yield coded(piece)
    if compressor:
        yield compressor.flush()


def chunk(data):
    return b"%x\r\n%s\r\n" % (len(data), data) if data else b""


def send_streamed(sock, reply, chunked, trailer_block):
    for piece in streamed_body(reply):
        sock.sendall(chunk(piece) if chunked else piece)
    if chunked:
        sock.sendall(b"0\r\n" + trailer_block + b"\r\n")


def send_dripping(sock, data, interval):
    for i in range(len(data)):
        sock.sendall(data[i:i + 1])
        time.sleep(interval)


def has_header(headers, name):
    return any(n.lower() == name.lower() for n, _ in headers)


def send_reply(sock, head, reply):
    """Sends one reply; returns whether the connection stays open."""
    time.sleep(reply.get("stall_before_headers", 0))
    if reply.get("close_without_reply", False):
        return False
    if reply.get("raw_b64"):
        sock.sendall(base64.b64decode(reply["raw_b64"]))
        if reply.get("pattern_b64"):
            for piece in repeated(reply):
                sock.sendall(piece)
        return False
    status = int(reply.get("status", 200))
    headers = [(base64.b64decode(n), base64.b64decode(v)) for n, v in reply.get("headers", [])]
    streamed = bool(reply.get("pattern_b64"))
    body = b"" if streamed else damaged(encoded_body(reply), reply.get("damage", ""))
    no_body = status in (204, 304) or 100 <= status < 200
    coding = reply.get("coding", "none")
    if coding != "none" and not has_header(headers, b"Content-Encoding"):
        headers.append((b"Content-Encoding", coding.encode()))
    unknown_coding = reply.get("transfer_encoding", "")
    chunked = reply.get("chunked", False)
    if unknown_coding:
        headers.append((b"Transfer-Encoding", unknown_coding.encode()))
    elif chunked:
        headers.append((b"Transfer-Encoding", b"chunked"))
    elif not no_body and not streamed and not has_header(headers, b"Content-Length"):
        headers.append((b"Content-Length", str(len(body)).encode()))
    ends_by_closing = streamed and not chunked
    keep = asks_keep_alive(head) and reply.get("keep_alive", True) and not unknown_coding and not ends_by_closing
    if not has_header(headers, b"Connection"):
        headers.append((b"Connection", b"keep-alive" if keep else b"close"))

    status_line = b"%s %d %s\r\n" % (reply.get("version", "HTTP/1.1").encode(), status,
                                     reply.get("reason", "OK").encode("latin-1"))
    header_block = status_line + b"".join(n + b": " + v + b"\r\n" for n, v in headers)
    if reply.get("close_mid_headers", False):
        sock.sendall(header_block[: max(1, len(header_block) // 2)])
        return False
    trailer_block = b"".join(base64.b64decode(n) + b": " + base64.b64decode(v) + b"\r\n"
                             for n, v in reply.get("trailers", []))
    if no_body:
        body = b""
    elif chunked and not unknown_coding and not streamed:
        size = max(1, int(reply.get("chunk_size", 100)))
        body = b"".join(chunk(body[i:i + size]) for i in range(0, len(body), size)) + b"0\r\n" + trailer_block + b"\r\n"
    stall = reply.get("stall_after_headers", 0)
    drip = reply.get("drip", 0)
    if drip:
        send_dripping(sock, header_block + b"\r\n", drip)
        sock.sendall(body)
    elif streamed:
        sock.sendall(header_block + b"\r\n")
        time.sleep(stall)
        send_streamed(sock, reply, chunked and not unknown_coding, trailer_block)
    elif stall:
        sock.sendall(header_block + b"\r\n")
        time.sleep(stall)
        sock.sendall(body)
    else:
        sock.sendall(header_block + b"\r\n" + body)
    return keep


def send_chatter(sock, interval):
    """One byte now and then on a connection that has no request to answer."""
    while True:
        time.sleep(interval)
        sock.sendall(b"\n")


def paced(sock, interval):
    """A socket to serve on instead of `sock`: what is written to it reaches the client in pieces of
    64 bytes, `interval` seconds apart; what the client sends passes at once."""
    inner, outer = socket.socketpair()

    def pump(source, target, pause):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                for i in range(0, len(data), 64):
                    target.sendall(data[i:i + 64])
                    time.sleep(pause)
        except OSError:
            pass
        finally:
            try:
                target.shutdown(socket.SHUT_WR)
            except OSError:
                pass

    threading.Thread(target=pump, args=(sock, outer, 0), daemon=True).start()
    threading.Thread(target=pump, args=(outer, sock, interval), daemon=True).start()
    return inner


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)  # no 40 ms Nagle waits in benchmarks
        pace = self.server.script.pace
        if pace:
            sock = paced(sock, pace)
        if self.server.tls is not None:
            try:
                sock = self.server.tls.wrap_socket(sock, server_side=True)
            except (ssl.SSLError, OSError):
                return  # a refused handshake is the client's answer, not a server fault
        connection = next(self.server.script.connection_ids)
        pending = b""
        try:
            while True:
                head, pending = read_head(sock, pending)
                if head is None:
                    break
                self.server.script.record(head, connection)
                reply = self.server.script.next_reply(head)
                keep = send_reply(sock, head, reply)
                if reply.get("chatter", 0):
                    send_chatter(sock, float(reply["chatter"]))
                if not keep:
                    break
        except (OSError, ssl.SSLError):
            pass  # the client went away (time-out tests do that on purpose)
        finally:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def tls_context(cert, key, old_tls):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    if old_tls:
        warnings.simplefilter("ignore", DeprecationWarning)  # obsolete on purpose
        context.set_ciphers("DEFAULT:@SECLEVEL=0")
        context.minimum_version = ssl.TLSVersion.TLSv1
        context.maximum_version = ssl.TLSVersion.TLSv1_1
    return context


def answer(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def serve(args):
    server = Server(("127.0.0.1", 0), Handler)
    server.script = Script()
    server.tls = tls_context(args[0], args[1], "--old-tls" in args) if len(args) >= 2 else None
    threading.Thread(target=server.serve_forever, args=(0.05,), daemon=True).start()
    answer({"port": server.server_address[1]})
    script = server.script
    for line in sys.stdin:
        command = json.loads(line)
        kind = command.get("cmd")
        if kind == "push":
            with script.lock:
                script.queue.append(command["reply"])
            answer({"ok": True})
        elif kind == "route":
            with script.lock:
                script.routes[command["path"]] = command["reply"]
            answer({"ok": True})
        elif kind == "default":
            with script.lock:
                script.default = command["reply"]
            answer({"ok": True})
        elif kind == "pace":
            with script.lock:
                script.pace = float(command["seconds"])
            answer({"ok": True})
        elif kind == "requests":
            with script.lock:
                answer({"requests": list(script.requests)})
        elif kind == "quit":
            answer({"ok": True})
            break
        else:
            answer({"error": "unknown command"})
    server.shutdown()


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def write(path, text):
    with open(path, "w", encoding="ascii") as f:
        f.write(text)


CA_CONFIG = """[ca]
default_ca = testca
[testca]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = anything
unique_subject = no
copy_extensions = none
[anything]
commonName = supplied
[root]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[intermediate]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[localhost]
basicConstraints = CA:FALSE
subjectAltName = DNS:localhost, IP:127.0.0.1
extendedKeyUsage = serverAuth
[otherhost]
basicConstraints = CA:FALSE
subjectAltName = DNS:register.invalid
extendedKeyUsage = serverAuth
"""


def make_certs(folder):
    """Root CA -> intermediate -> server certificates; plus a self-signed one."""
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "ca.cnf"), CA_CONFIG)
    write(os.path.join(folder, "index.txt"), "")
    write(os.path.join(folder, "serial"), "1000\n")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]

    def request(name, subject):
        openssl("req", "-new", *ec, "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", subject, cwd=folder)

    def sign(name, issuer, section, *dates):
        openssl("ca", "-batch", "-config", "ca.cnf", "-notext", "-cert", issuer + ".pem",
                "-keyfile", issuer + ".key", "-extensions", section, "-in", name + ".csr",
                "-out", name + ".pem", *dates, cwd=folder)

    openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "3650",
            "-subj", "/CN=Zentrovaks Test Root CA", "-config", "ca.cnf", "-extensions", "root",
            cwd=folder)
    request("intermediate", "/CN=Zentrovaks Test Intermediate CA")
    sign("intermediate", "ca", "intermediate", "-days", "3650")
    for name, section, dates in (
            ("localhost", "localhost", ["-days", "3650"]),
            ("expired", "localhost", ["-startdate", "20200101000000Z", "-enddate", "20200201000000Z"]),
            ("otherhost", "otherhost", ["-days", "3650"])):
        request(name, "/CN=" + name)
        sign(name, "intermediate", section, *dates)
        with open(os.path.join(folder, name + ".pem"), "a", encoding="ascii") as chain, \
                open(os.path.join(folder, "intermediate.pem"), encoding="ascii") as issuer:
            chain.write(issuer.read())  # the server sends its chain up to the root
    openssl("req", "-x509", *ec, "-keyout", "selfsigned.key", "-out", "selfsigned.pem",
            "-days", "3650", "-subj", "/CN=localhost", "-addext",
            "subjectAltName=DNS:localhost,IP:127.0.0.1", cwd=folder)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "certs":
        make_certs(sys.argv[2])
    elif len(sys.argv) >= 2 and sys.argv[1] == "serve":
        serve(sys.argv[2:])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
