# Holds a first copy's window socket under load until standard input closes: IDLE peers that
# connect and say nothing (each connecting again when the first copy lets it go) and GARBAGE
# peers that write random bytes without end (each connecting again when cut off). Prints
# "attached" once every peer has connected, and on exit how often the first copy let an idle peer
# go and cut a garbage peer off.
# usage: instance_load.py SOCKET IDLE GARBAGE
import os
import select
import socket
import sys
import threading

path, idle_count, garbage_count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
stop = threading.Event()
counts = {'idle': 0, 'garbage': 0}
lock = threading.Lock()
attached = threading.Barrier(idle_count + garbage_count + 1)


def connect():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(0.2)
    s.connect(path)
    return s


def wait_for_close(s):
    while not stop.is_set():
        try:
            if s.recv(1) == b'':
                return
        except socket.timeout:
            continue
        except OSError:
            return


def write_garbage(s):
    while not stop.is_set():
        try:
            s.sendall(os.urandom(4096))
        except socket.timeout:
            continue
        except OSError:
            return


# One peer: connects, does its part until the first copy lets it go, and connects again.
def peer(kind, part):
    first = True
    while not stop.is_set():
        try:
            s = connect()
        except OSError:
            continue
        if first:
            attached.wait()
            first = False
        with s:
            part(s)
        with lock:
            counts[kind] += 1


threads = [threading.Thread(target=peer, args=('idle', wait_for_close)) for _ in range(idle_count)]
threads += [threading.Thread(target=peer, args=('garbage', write_garbage))
            for _ in range(garbage_count)]
for t in threads:
    t.start()
attached.wait()
print('attached', flush=True)
sys.stdin.read()
stop.set()
for t in threads:
    t.join()
print('idle let go %d, garbage cut off %d' % (counts['idle'], counts['garbage']), flush=True)
