# Writes a large firmware file for the slow stages: `size` bytes of data for segment `first` and
# the segments above it, 32 bytes a record, with the revision and date of the example drives.
# usage: make_big_hex.py OUTFILE FIRST_SEGMENT SIZE
import sys


def record(kind, address, data):
    body = bytes([len(data), address >> 8, address & 0xFF, kind]) + data
    return ':' + (body + bytes([(-sum(body)) & 0xFF])).hex().upper() + '\n'


def main():
    out, first, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    data = bytearray((i * 7 + (i >> 8)) & 0xFF for i in range(size))
    data[46:53] = b'9.99\x99\x12\x31'
    lines = []
    for offset in range(0, size, 32):
        segment, address = first + offset // 65536, offset % 65536
        if address == 0:
            lines.append(record(0xFF, 0, bytes([0, segment])))
        lines.append(record(0x00, address, bytes(data[offset:offset + 32])))
    lines.append(record(0x01, 0, b''))
    open(out, 'w').write(''.join(lines))


main()
