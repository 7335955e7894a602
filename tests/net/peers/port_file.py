"""Writes a peer's port where the test driver waits for it: whole or not at all."""
import os


def write_port(path, port):
    temp = path + ".tmp"
    with open(temp, "w") as f:
        f.write(f"{port}\n")
    os.rename(temp, path)
