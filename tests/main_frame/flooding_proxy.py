#!/usr/bin/env python3
"""A TCP relay between the main program and the simulated source that, once
a trigger file appears, sends the program a flood of "9" without a line end,
as a source whose reply never ends would.

    flooding_proxy.py SOURCE-PORT TRIGGER-FILE FLOOD-BYTES

It listens on 127.0.0.1, prints "listening on 127.0.0.1:N" when it is ready
and relays every connection to the source at SOURCE-PORT both ways. It runs
until it is ended.
"""
import os
import socket
import sys
import threading
import time


def relay(source, destination):
    try:
        while data := source.recv(65536):
            destination.sendall(data)
    except OSError:
        pass


def flood(client, trigger, size):
    while not os.path.exists(trigger):
        time.sleep(0.05)
    chunk = b"9" * 65536
    try:
        while size > 0:
            client.sendall(chunk[: min(size, len(chunk))])
            size -= len(chunk)
    except OSError:
        pass  # the program closed the connection


def main(arguments):
    source_port, trigger, size = int(arguments[0]), arguments[1], int(arguments[2])
    listener = socket.create_server(("127.0.0.1", 0))
    print(f"listening on 127.0.0.1:{listener.getsockname()[1]}", flush=True)
    while True:
        client, _ = listener.accept()
        source = socket.create_connection(("127.0.0.1", source_port))
        for target, args in ((relay, (client, source)), (relay, (source, client)), (flood, (client, trigger, size))):
            threading.Thread(target=target, args=args, daemon=True).start()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
