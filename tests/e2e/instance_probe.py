# Plays a second copy of the program on the first copy's window socket: asks it COUNT times for
# its window with CAPTION (a FindWindow request, each on a connection of its own), and prints the
# slowest answer in milliseconds and the window it named. Exits 1 when an answer does not come.
# usage: instance_probe.py SOCKET CAPTION COUNT
import socket
import struct
import sys
import time


def ask(path, caption):
    text = caption.encode('cp1252')
    # 'W', FindWindow (1), no window, no argument, a caption and no class, their lengths, 0.
    request = b'W' + bytes([1]) + struct.pack('<HH', 0, 0) + bytes([0x02, 0, len(text), 0]) + text
    start = time.monotonic()
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(5)
        s.connect(path)
        s.sendall(request)
        answer = b''
        while len(answer) < 4:
            more = s.recv(4 - len(answer))
            if not more:
                raise RuntimeError('the first copy closed the connection')
            answer += more
    return (time.monotonic() - start) * 1000, struct.unpack('<i', answer)[0]


def main():
    path, caption, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    slowest, window = 0.0, 0
    for _ in range(count):
        ms, window = ask(path, caption)
        slowest = max(slowest, ms)
        time.sleep(0.05)
    print('%.1f %d' % (slowest, window))
    return 0


sys.exit(main())
