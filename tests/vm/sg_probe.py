# Sends one command through SG_IO the way the sg driver does, and prints what the kernel said:
# "ok status=XX host=XX driver=XX" or "errno=NAME". Shows the kernel's own rule for nodes
# opened read-only, apart from the program.
# usage: sg_probe.py NODE ro|rw tur|inquiry|writebuffer
import ctypes
import errno
import fcntl
import os
import sys

SG_IO = 0x2285
SG_DXFER_NONE = -1
SG_DXFER_TO_DEV = -2
SG_DXFER_FROM_DEV = -3


class SgIoHdr(ctypes.Structure):
    _fields_ = [
        ('interface_id', ctypes.c_int), ('dxfer_direction', ctypes.c_int),
        ('cmd_len', ctypes.c_ubyte), ('mx_sb_len', ctypes.c_ubyte),
        ('iovec_count', ctypes.c_ushort), ('dxfer_len', ctypes.c_uint),
        ('dxferp', ctypes.c_void_p), ('cmdp', ctypes.c_void_p), ('sbp', ctypes.c_void_p),
        ('timeout', ctypes.c_uint), ('flags', ctypes.c_uint), ('pack_id', ctypes.c_int),
        ('usr_ptr', ctypes.c_void_p), ('status', ctypes.c_ubyte),
        ('masked_status', ctypes.c_ubyte), ('msg_status', ctypes.c_ubyte),
        ('sb_len_wr', ctypes.c_ubyte), ('host_status', ctypes.c_ushort),
        ('driver_status', ctypes.c_ushort), ('resid', ctypes.c_int),
        ('duration', ctypes.c_uint), ('info', ctypes.c_uint),
    ]


def main():
    node, access, command = sys.argv[1:4]
    fd = os.open(node, (os.O_RDONLY if access == 'ro' else os.O_RDWR) | os.O_NONBLOCK)
    data = ctypes.create_string_buffer(512)
    if command == 'tur':
        cdb = bytes(6)
        direction, length = SG_DXFER_NONE, 0
    elif command == 'inquiry':
        cdb = bytes([0x12, 0, 0, 0, 58, 0])
        direction, length = SG_DXFER_FROM_DEV, 58
    else:
        # WRITE BUFFER, download microcode and save, 512 bytes, the last piece.
        cdb = bytes([0x3B, 0x05, 0, 0, 0, 0, 0, 0x02, 0x00, 0x80])
        direction, length = SG_DXFER_TO_DEV, len(data)
    cdb_buf = ctypes.create_string_buffer(cdb, len(cdb))
    sense = ctypes.create_string_buffer(32)
    hdr = SgIoHdr(interface_id=ord('S'), dxfer_direction=direction, cmd_len=len(cdb),
                  mx_sb_len=len(sense), dxfer_len=length,
                  dxferp=ctypes.cast(data, ctypes.c_void_p).value if length else None,
                  cmdp=ctypes.cast(cdb_buf, ctypes.c_void_p).value,
                  sbp=ctypes.cast(sense, ctypes.c_void_p).value, timeout=10000)
    try:
        fcntl.ioctl(fd, SG_IO, hdr)
    except OSError as e:
        print('errno=' + errno.errorcode.get(e.errno, str(e.errno)))
        return
    finally:
        os.close(fd)
    print('ok status=%02X host=%02X driver=%02X' % (hdr.status, hdr.host_status, hdr.driver_status))


main()
