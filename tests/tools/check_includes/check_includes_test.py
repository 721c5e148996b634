#!/usr/bin/env python3
# The include check against a small tree (tree/) whose files spell their includes every way the
# preprocessor reads them: "..." and <...>, from the tree's root, from src/ and relative to the
# file. Each broken rule is reported once with the file and the header, and nothing else is.
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, '..', '..', '..', 'tools', 'check_includes.py')
TREE = os.path.join(HERE, 'tree')

# Every include of tree/ that breaks a rule; the others are allowed.
BROKEN = [
    # The updater sees the API alone, however a platform header is spelled.
    'src/scsi/bus_scan.cpp: includes <win16/kernel/clock.h>, which src may not use',
    'src/scsi/bus_scan.cpp: includes "../../win16/kernel/clock.h" (win16/kernel/clock.h), '
    'which src may not use',
    # A side library takes only the headers named for it.
    'win16/drivers/driver_setup.cpp: includes <win16/user/user_state.h>, which win16/drivers '
    'may not use',
    'win16/drivers/driver_setup.cpp: includes "win16/gdi/surface.h", which win16/drivers may '
    'not use',
    # Private headers stay in their library, relative spellings included.
    'win16/drivers/driver_setup.cpp: includes "../user/private/window_record.h" '
    '(win16/user/private/window_record.h), private to win16/user',
    # The test API reaches every library's public headers, but of the private ones only the
    # kernel's, which its CMakeLists.txt names.
    'win16/testing/hooks.h: includes <win16/gdi/private/gdi_state.h>, private to win16/gdi',
    'tests/src/scsi/bus_scan_test.cpp: includes "win16/user/private/window_record.h", '
    'private to win16/user',
    # The benchmarks reach the private header named for them, and no other.
    'bench/scan_bench.cpp: includes "win16/gdi/private/gdi_state.h", private to win16/gdi',
    # A file in a folder the rules do not know is an error, whatever it includes.
    'win16/newlib/new_call.cpp: in no part of the include rules; add its part (the libraries it '
    'may use) to MAY_USE in tools/check_includes.py',
    'tools/newtool/main.cpp: in no part of the include rules; add its part (the libraries it '
    'may use) to MAY_USE in tools/check_includes.py',
]


class CheckIncludesTest(unittest.TestCase):
    def test_reports_each_broken_include_with_its_file_and_header(self):
        run = subprocess.run([sys.executable, CHECK, TREE], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stderr)
        lines = run.stderr.splitlines()
        self.assertTrue(lines and lines[-1].startswith('include rules broken'), run.stderr)
        self.assertCountEqual(lines[:-1], BROKEN)


if __name__ == '__main__':
    unittest.main()
