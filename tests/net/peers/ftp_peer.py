"""The FTP peer of the network tests: pyftpdlib with one user ("rakupo", password "secret") who may
do everything in a temporary root, on 127.0.0.1 at a free port."""
import argparse
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

from port_file import write_port

parser = argparse.ArgumentParser()
parser.add_argument("--port-file", required=True)
parser.add_argument("--root", required=True)
args = parser.parse_args()
logging.basicConfig(level=logging.WARNING)

authorizer = DummyAuthorizer()
authorizer.add_user("rakupo", "secret", args.root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
handler.permit_foreign_addresses = False
server = FTPServer(("127.0.0.1", 0), handler)
write_port(args.port_file, server.socket.getsockname()[1])
server.serve_forever()
