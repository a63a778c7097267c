#!/usr/bin/env python3
"""A loopback server that answers every request with fixed bytes, for what no
real web server does: stop half-way, reset the connection, never answer, or
send one thing without end.

Usage: scripted_http_server.py ENDING [FLOOD_HEX] < ANSWER
  ENDING  close  close the connection after the answer
          reset  send a TCP reset after the answer
          stall  keep the connection open and send nothing more
          flood  send FLOOD_HEX again and again until the client goes away
Binds a free port and prints "port N" on its first line; then one line
"request HEX" for each request head received (up to its empty line).
"""

import socket
import struct
import sys
import threading

ending = sys.argv[1]
answer = sys.stdin.buffer.read()
flood = bytes.fromhex(sys.argv[2]) if len(sys.argv) > 2 else b""
print_lock = threading.Lock()
# Stalled connections are held here so that they stay open.
held = []


def serve(conn):
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = conn.recv(65536)
        if not chunk:
            conn.close()
            return
        head += chunk
    with print_lock:
        print("request " + head.split(b"\r\n\r\n")[0].hex(), flush=True)
    try:
        conn.sendall(answer)
        if ending == "flood":
            while True:
                conn.sendall(flood)
    except OSError:
        conn.close()
        return
    if ending == "close":
        conn.shutdown(socket.SHUT_WR)
        # Wait for the client to close, so that the answer is never cut by a reset.
        try:
            while conn.recv(65536):
                pass
        except OSError:
            pass
        conn.close()
    elif ending == "reset":
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()
    else:
        held.append(conn)


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("port %d" % listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
