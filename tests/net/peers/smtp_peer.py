"""The SMTP peer of the network tests: aiosmtpd on 127.0.0.1 at a free port, taking AUTH LOGIN
("rakupo"/"secret") without TLS. Each message is saved in the sink folder as N.eml (its bytes), N.hdr
(its headers without Date and Message-ID) and N.env (the envelope: "from:" then one "rcpt:" line per recipient, and "auth:" with the login)."""
import argparse
import asyncio
import os

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from port_file import write_port


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        # The headers without the two that change with every run, for the scripts to compare.
        head = envelope.original_content.split(b"\r\n\r\n", 1)[0].split(b"\r\n")
        kept = [line for line in head if not line.startswith((b"Date:", b"Message-ID:"))]
        with open(base + ".hdr", "wb") as f:
            f.write(b"\r\n".join(kept) + b"\r\n")
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else ""
        lines = [f"from:{envelope.mail_from}"] + [f"rcpt:{r}" for r in envelope.rcpt_tos] + [f"auth:{login}"]
        with open(base + ".env", "w") as f:
            f.write("\n".join(lines) + "\n")
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"rakupo" and auth_data.password == b"secret"
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--sink", required=True)
    args = parser.parse_args()
    sink = Sink(args.sink)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(sink, authenticator=authenticate, auth_require_tls=False, enable_SMTPUTF8=False),
        "127.0.0.1", 0)
    write_port(args.port_file, server.sockets[0].getsockname()[1])
    await server.serve_forever()


asyncio.run(main())
