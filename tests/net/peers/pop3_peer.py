"""The POP3 peer of the network tests: asyncio on 127.0.0.1 with two listeners at free ports, a plain
one whose greeting offers no APOP (its port goes to --port-file) and one whose greeting carries an
APOP timestamp (--apop-port-file).

Maildrops: one folder per user under --maildrops, holding "password" and the messages as *.eml
files, listed in name order; a message whose file name holds ".fail." cannot be retrieved. RETR sends
a message with CR LF line ends and its dot-stuffing. DELE marks, RSET unmarks, and only QUIT removes
the marked files (logged as "commit", with their names): a session that ends any other way deletes
nothing.

Each session is logged to --logs/<user>.log as it goes: "connect", then every command with the
answer's "+OK" or "-ERR" (PASS and APOP without their secrets)."""
import argparse
import asyncio
import hashlib
import os

from port_file import write_port


class Session:
    def __init__(self, args, reader, writer, apop):
        self.args = args
        self.reader = reader
        self.writer = writer
        self.timestamp = f"<{os.getpid()}.{id(self)}@rakupo.test>" if apop else None
        self.user = None
        self.pending_log = ["connect"]
        self.messages = None  # the maildrop's file names, once logged in
        self.deleted = set()

    def log(self, line):
        self.pending_log.append(line)
        if self.user is None:
            return
        with open(os.path.join(self.args.logs, f"{self.user}.log"), "a") as f:
            for item in self.pending_log:
                f.write(item + "\n")
        self.pending_log = []

    def folder(self):
        return os.path.join(self.args.maildrops, self.user)

    def password(self):
        try:
            with open(os.path.join(self.folder(), "password")) as f:
                return f.read().strip()
        except (OSError, TypeError):
            return None

    def message_bytes(self, name):
        with open(os.path.join(self.folder(), name), "rb") as f:
            data = f.read()
        return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")

    def number(self, argument):
        try:
            n = int(argument)
        except ValueError:
            return None
        if 1 <= n <= len(self.messages) and n not in self.deleted:
            return n
        return None

    async def send(self, line):
        self.writer.write(line.encode() + b"\r\n")
        await self.writer.drain()

    async def answer(self, logged, ok, text):
        self.log(f"{logged} {'+OK' if ok else '-ERR'}")
        await self.send(f"{'+OK' if ok else '-ERR'} {text}")

    def log_in(self):
        self.messages = sorted(n for n in os.listdir(self.folder()) if n.endswith(".eml"))

    async def run(self):
        greeting = "+OK rakupo test POP3 ready"
        if self.timestamp:
            greeting += " " + self.timestamp
        await self.send(greeting)
        while True:
            raw = await self.reader.readline()
            if not raw:
                break
            words = raw.decode("utf-8", "replace").rstrip("\r\n").split(" ")
            if await self.command(words[0].upper(), words[1:]):
                break
        self.writer.close()

    async def command(self, command, arguments):
        if command == "CAPA":
            self.log("CAPA +OK")
            await self.send("+OK capabilities follow\r\nUSER\r\n.")
        elif command == "QUIT":
            if self.messages is not None:
                gone = [self.messages[n - 1] for n in sorted(self.deleted)]
                for name in gone:
                    os.remove(os.path.join(self.folder(), name))
                self.log("commit " + " ".join(gone) if gone else "commit nothing")
            await self.answer("QUIT", True, "bye")
            return True
        elif self.messages is None:
            await self.authorization(command, arguments)
        else:
            await self.transaction(command, arguments)
        return False

    async def authorization(self, command, arguments):
        if command == "USER" and len(arguments) == 1:
            self.user = arguments[0]
            await self.answer(f"USER {self.user}", True, "send PASS")
        elif command == "PASS" and self.user is not None:
            ok = self.password() is not None and " ".join(arguments) == self.password()
            if ok:
                self.log_in()
            await self.answer("PASS", ok, "logged in" if ok else "invalid password")
        elif command == "APOP" and len(arguments) == 2:
            self.user = arguments[0]
            password = self.password()
            expected = hashlib.md5((self.timestamp + password).encode()).hexdigest() if self.timestamp and password else None
            ok = expected is not None and arguments[1].lower() == expected
            if ok:
                self.log_in()
            await self.answer(f"APOP {self.user}", ok, "logged in" if ok else "authentication failed")
        else:
            await self.answer(command, False, "not now")

    async def transaction(self, command, arguments):
        live = [n for n in range(1, len(self.messages) + 1) if n not in self.deleted]
        size = lambda n: len(self.message_bytes(self.messages[n - 1]))
        if command == "STAT":
            await self.answer("STAT", True, f"{len(live)} {sum(size(n) for n in live)}")
        elif command == "LIST" and not arguments:
            self.log("LIST +OK")
            await self.send(f"+OK {len(live)} messages\r\n" + "".join(f"{n} {size(n)}\r\n" for n in live) + ".")
        elif command == "LIST":
            n = self.number(arguments[0])
            await self.answer(f"LIST {arguments[0]}", n is not None, f"{n} {size(n)}" if n else "no such message")
        elif command == "RETR" and len(arguments) == 1:
            n = self.number(arguments[0])
            if n is None or ".fail." in self.messages[n - 1]:
                await self.answer(f"RETR {arguments[0]}", False, "cannot read that message")
                return
            data = self.message_bytes(self.messages[n - 1])
            if not data.endswith(b"\r\n"):
                data += b"\r\n"
            stuffed = b"".join(b"." + line if line.startswith(b".") else line for line in data.splitlines(True))
            self.log(f"RETR {n} +OK")
            self.writer.write(f"+OK {len(data)} octets\r\n".encode() + stuffed + b".\r\n")
            await self.writer.drain()
        elif command == "DELE" and len(arguments) == 1:
            n = self.number(arguments[0])
            if n is not None:
                self.deleted.add(n)
            await self.answer(f"DELE {arguments[0]}", n is not None, "marked" if n else "no such message")
        elif command == "RSET":
            self.deleted.clear()
            await self.answer("RSET", True, "unmarked")
        elif command == "NOOP":
            await self.answer("NOOP", True, "")
        else:
            await self.answer(command, False, "unknown command")


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--apop-port-file", required=True)
    parser.add_argument("--maildrops", required=True)
    parser.add_argument("--logs", required=True)
    args = parser.parse_args()

    def listener(apop):
        async def serve(reader, writer):
            await Session(args, reader, writer, apop).run()
        return serve

    apop_server = await asyncio.start_server(listener(True), "127.0.0.1", 0)
    plain_server = await asyncio.start_server(listener(False), "127.0.0.1", 0)
    # The plain port is written last: once it is there, both listen.
    write_port(args.apop_port_file, apop_server.sockets[0].getsockname()[1])
    write_port(args.port_file, plain_server.sockets[0].getsockname()[1])
    await asyncio.gather(apop_server.serve_forever(), plain_server.serve_forever())


asyncio.run(main())
