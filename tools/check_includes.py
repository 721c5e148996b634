#!/usr/bin/env python3
# The include rules between the layers, checked by the build before anything compiles: the
# updater sees only the API headers, each win16 library includes only the libraries below it
# (and what a side library declares for others), a library's private headers stay in it.
# usage: check_includes.py SOURCE_DIR   (prints each broken rule and exits 1)
import os
import re
import sys

# The API headers in win16/include/win16 are open to every part; these are the rest.
ALL = '*'
# For each part, the win16 libraries whose own headers it may include: a name gives them all
# (but their private ones), a (name, headers) pair only those headers, the library's declared
# interface for that part. Dependencies point one way: formats <- kernel <- gdi <- user <- commdlg
# (the formats are plain codecs with no dependency, for everyone); the
# display and the drivers come in from the side; the automation, the test API and the entry sit
# on top and may reach every library.
MAY_USE = {
    'win16/formats': ['formats'],
    'win16/kernel': ['formats', 'kernel'],
    'win16/gdi': ['formats', 'kernel', 'gdi'],
    'win16/display': ['formats', 'kernel', 'display', ('gdi', {'code_page.h', 'surface.h'})],
    'win16/user': ['formats', 'kernel', 'gdi', 'display', 'user'],
    'win16/commdlg': ['formats', 'kernel', 'gdi', 'user', 'commdlg'],
    # The 3-D controls library switches the window layer's look; its notices are message boxes
    # of the API.
    'win16/drivers': ['formats', 'kernel', 'drivers', ('user', {'frames/look.h'})],
    'win16/automation': ['formats', 'kernel', 'gdi', 'display', 'user', 'automation'],
    'win16/testing': ALL,
    'win16/entry': ALL,
    # The tools are built first: the resource compiler must not need the window manager.
    'tools/rc': ['formats', 'kernel'],
    'tools/mkfirmware': ['kernel'],
    'tools/mkicons': ['kernel', 'gdi'],
    # The updater: the API alone.
    'src': [],
    # The updater's tests: the API, and what win16/testing offers them (test_desktop.h, and
    # platform_hooks.h for the platform's internals they may set up).
    'tests/src': ['formats', 'testing'],
    'tests/e2e': ['formats', 'testing'],
    'tests/resources': ['formats', 'testing'],
}

# Headers that only their own library includes (its tests too: they are not checked here).
PRIVATE = {
    'win16/kernel/private/memory_testing.h',
    'win16/kernel/private/proc_instance_testing.h',
    'win16/gdi/private/gdi_state.h',
    'win16/gdi/private/real_font.h',
    'win16/user/private/user_state.h',
    'win16/user/private/window_record.h',
    'win16/user/private/input_state.h',
    'win16/user/private/painting_state.h',
    'win16/user/private/frame_metrics.h',
    'win16/user/private/dialog_internal.h',
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def part_of(path):
    for part in sorted(MAY_USE, key=len, reverse=True):
        if path == part or path.startswith(part + '/'):
            return part
    return None


def allowed(part, header, api):
    if header in api:
        return True
    if part == 'src':
        # The updater's own headers are named from src/ (frame/..., ui/...).
        return not header.startswith(('win16/', 'tests/', 'tools/', 'bench/'))
    if part.startswith('tests/') and not header.startswith('win16/'):
        return not header.startswith(('tools/', 'bench/'))  # the updater's and the tests' own
    if not header.startswith('win16/'):
        # Another top folder of the tree only from inside that part (a tool's own headers).
        ours = header.split('/')[0] in ('src', 'tests', 'tools', 'bench')
        return not ours or header.startswith(part + '/')
    library = header.split('/')[1]
    own = part.startswith('win16/') and part.split('/')[1] == library
    if own:
        return True
    rules = MAY_USE[part]
    if rules == ALL:
        return True
    if header in PRIVATE:
        return False
    for rule in rules:
        if rule == library:
            return True
        if isinstance(rule, tuple) and rule[0] == library and header.split('/', 2)[2] in rule[1]:
            return True
    return False


def main():
    root = sys.argv[1]
    api = {'win16/' + name for name in os.listdir(os.path.join(root, 'win16/include/win16'))}
    broken = []
    for top in ('src', 'win16', 'tools', 'tests/src', 'tests/e2e', 'tests/resources'):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                part = part_of(path)
                if part is None:
                    continue
                text = open(os.path.join(root, path), encoding='utf-8', errors='replace').read()
                for header in INCLUDE.findall(text):
                    if not allowed(part, header, api):
                        broken.append('%s: includes "%s", which %s may not use' %
                                      (path, header, part))
    for line in broken:
        print(line, file=sys.stderr)
    if broken:
        print('include rules broken (see tools/check_includes.py and docs/DEVELOPING.md; the '
              'updater\'s tests reach the platform through win16/testing/platform_hooks.h)',
              file=sys.stderr)
        return 1
    return 0


sys.exit(main())
