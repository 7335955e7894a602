"""The HTTP peer of the network tests, on 127.0.0.1 at a free port.

GET /hello          a Shift-JIS text with CR LF line ends (the bytes must arrive unchanged)
GET /status/N       the status N
POST /echo          the request body back; a POST elsewhere answers as a GET
GET /cookie/set     sets the cookie flavour=salt
GET /cookie/show    the Cookie header the client sent, or "(none)"
GET /redirect       302 to /hello
GET /cut            promises 100 bytes, sends 10, closes
GET /slow           sends a byte a second for a minute
GET /agent          the User-Agent and Accept headers
"""
import argparse
import http.server
import time

from port_file import write_port

HELLO = "こんにちは\r\nworld\r\n".encode("cp932")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        if path == "/hello":
            self.reply(200, HELLO)
        elif path.startswith("/status/"):
            status = int(path[len("/status/"):])
            self.reply(status, f"status {status}".encode())
        elif path == "/cookie/set":
            self.reply(200, b"set", [("Set-Cookie", "flavour=salt; Path=/")])
        elif path == "/cookie/show":
            self.reply(200, (self.headers.get("Cookie") or "(none)").encode())
        elif path == "/redirect":
            self.reply(302, b"moved", [("Location", "/hello")])
        elif path == "/agent":
            text = f"{self.headers.get('User-Agent')}|{self.headers.get('Accept')}"
            self.reply(200, text.encode())
        elif path == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
        elif path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "60")
            self.end_headers()
            for _ in range(60):
                self.wfile.write(b".")
                self.wfile.flush()
                time.sleep(1)
        else:
            self.reply(404, b"not found")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length)
        if self.path == "/echo":
            self.reply(200, body, [("X-Content-Type", self.headers.get("Content-Type") or "")])
        else:
            self.do_GET()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    write_port(args.port_file, server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
