"""A second TCP client for the scripts' own server: connects to 127.0.0.1:PORT and stays until the
server closes the connection (at most 10 seconds)."""
import socket
import sys

client = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10)
try:
    while client.recv(4096):
        pass
except OSError:
    pass
