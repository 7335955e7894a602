"""Holds a port bound on 127.0.0.1 without listening: a connect there is refused."""
import argparse
import signal
import socket

from port_file import write_port

parser = argparse.ArgumentParser()
parser.add_argument("--port-file", required=True)
args = parser.parse_args()
held = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
held.bind(("127.0.0.1", 0))
write_port(args.port_file, held.getsockname()[1])
signal.pause()
