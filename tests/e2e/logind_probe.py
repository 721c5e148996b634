# Looks at the mock logind on the bus that DBUS_SYSTEM_BUS_ADDRESS names (python3-dbusmock's
# logind template): waits until it is on the bus, or prints its inhibitor locks, one a line as
# what|who|why|mode, after waiting (10 s at most) until their number is COUNT when given.
# usage: logind_probe.py ready | logind_probe.py list [COUNT]
import os
import sys
import time

import dbus

NAME = 'org.freedesktop.login1'


def main():
    bus = dbus.bus.BusConnection(os.environ['DBUS_SYSTEM_BUS_ADDRESS'])
    deadline = time.monotonic() + 10
    if sys.argv[1] == 'ready':
        while not bus.name_has_owner(NAME):
            if time.monotonic() > deadline:
                print('logind mock not on the bus', file=sys.stderr)
                return 1
            time.sleep(0.02)
        return 0
    manager = dbus.Interface(bus.get_object(NAME, '/org/freedesktop/login1'),
                             'org.freedesktop.login1.Manager')
    want = int(sys.argv[2]) if len(sys.argv) > 2 else None
    while True:
        locks = manager.ListInhibitors()
        # The mock drops a lock when it sees the holder's end of its pipe closed, in its own
        # time: a count asked for is waited for.
        if want is None or len(locks) == want or time.monotonic() > deadline:
            break
        time.sleep(0.02)
    for what, who, why, mode, _uid, _pid in locks:
        print('|'.join((what, who, why, mode)))
    return 0


sys.exit(main())
