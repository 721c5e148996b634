# The dump file a firmware file should give, worked out independently of the program: the image
# (header, data of the wanted segment and above, CD-ROM error detection code) behind its length.
# usage: image_oracle.py HEXFILE SEGMENT OUTFILE   (the header's time is taken as UTC)
import os
import struct
import sys
import time


def load(path, wanted):
    image = bytearray()
    segment = 0
    for raw in open(path, 'rb').read().split(b'\n'):
        line = raw.rstrip(b'\r')
        if not line.startswith(b':'):
            continue
        try:
            record = bytes.fromhex(line[1:].decode('ascii'))
        except ValueError:
            continue
        if len(record) < 5 or len(record) != record[0] + 5:
            continue
        count, address, kind, data = record[0], record[1] << 8 | record[2], record[3], record[4:-1]
        if kind == 0x02 and count == 2 and address == 0:
            segment = data[0] >> 4
        elif kind == 0xFF and count == 2 and address == 0:
            segment = data[1]
        elif kind == 0x00 and segment >= wanted:
            offset = (segment - wanted) * 65536 + address
            if len(image) < offset + count:
                image.extend(bytes(offset + count - len(image)))
            image[offset:offset + count] = data
    return image


def edc(data):
    # CRC-32/CD-ROM-EDC: reflected polynomial 0xD8018001, register from 0, no final inversion.
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ (0xD8018001 if crc & 1 else 0)
    return crc


def main():
    path, wanted, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    assert edc(b'123456789') == 0x6EC2EDC4
    image = load(path, wanted)
    data = bytes(image[46:])
    stat = os.stat(path)
    name = os.path.basename(path).upper().encode('ascii')
    stamp = time.strftime('%a %b %d %H:%M:%S %Y', time.gmtime(stat.st_mtime)).encode('ascii')
    header = name.ljust(13, b'\0') + stamp.ljust(25, b'\0') + struct.pack('<II', stat.st_size, len(data))
    whole = header + data + struct.pack('<I', edc(data))
    with open(out, 'wb') as f:
        f.write(struct.pack('<I', len(whole)) + whole)


main()
