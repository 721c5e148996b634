#!/usr/bin/env python3
# The include rules between the layers, checked by the build before anything compiles: the
# updater sees only the API headers, each win16 library includes only the libraries below it
# (and what a side library declares for others), a library's private headers stay in it.
# Includes are read in both spellings ("..." and <...>) and resolved to the file they name, so a
# relative path ("../../win16/kernel/clock.h") is judged by the header it reaches.
# usage: check_includes.py SOURCE_DIR   (prints each broken rule and exits 1)
import os
import re
import sys

# The API headers in win16/include/win16 are open to every part; these are the rest.
ALL = '*'
# For each part, the win16 libraries whose own headers it may include: a name gives them all
# (but their private ones), a (name, headers) pair only those headers, the library's declared
# interface for that part (a private header named so is open to that part too). A file in a
# folder with no part here is an error: a new library, tool or top folder gets its line.
# Dependencies point one way: formats <- kernel <- gdi <- user <- commdlg (the formats are plain
# codecs with no dependency, for everyone); the display and the drivers come in from the side;
# the automation, the test API and the entry sit on top and may reach every library.
MAY_USE = {
    # The API headers themselves: each other alone.
    'win16/include': [],
    'win16/formats': ['formats'],
    'win16/kernel': ['formats', 'kernel'],
    'win16/gdi': ['formats', 'kernel', 'gdi'],
    # The display takes GDI's code page, to turn the text typed (UTF-8) into the program's
    # characters.
    'win16/display': ['formats', 'kernel', 'display', ('gdi', {'code_page.h'})],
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
    # The benchmarks time the updater's own code and the platform's calls beneath it, and count
    # the bytes the kernel's memory moves (its memory_testing.h).
    'bench': ['formats', 'kernel', 'gdi', 'display', 'user',
              ('kernel', {'private/memory_testing.h'})],
}

# A library's private headers sit in its private/ folder (win16/gdi/private/...): only that
# library includes them, and a library whose CMakeLists.txt names it in PRIVATE_OF of its
# win16_library() call, as the build reads it too: the build keeps those folders off every other
# library's include path (cmake/Win16.cmake).
PRIVATE_FOLDER = 'private'
PRIVATE_OF = re.compile(r'win16_library\(\s*\S+\s+PRIVATE_OF\s+([^)]*)\)')

# #include "name" or #include <name>, as the preprocessor reads them.
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
TOP_FOLDERS = ('src', 'win16', 'tests', 'tools', 'bench')


def part_of(path):
    for part in sorted(MAY_USE, key=len, reverse=True):
        if path == part or path.startswith(part + '/'):
            return part
    return None


def resolve(root, source, delimiter, name):
    """The file of the tree that an include names, as a path from the tree's root, found as the
    compiler finds it: "name" first beside the including file, then (and <name> at once) in the
    API directory, the tree's root and the updater's folder. None for a header from outside
    the tree (the C++ library, SDL, FreeType, ...)."""
    bases = ([os.path.dirname(source)] if delimiter == '"' else []) + ['win16/include', '', 'src']
    for base in bases:
        path = os.path.normpath(os.path.join(base, name))
        if not path.startswith('..') and os.path.isfile(os.path.join(root, path)):
            return path
    # A header that does not exist (yet): judged by its spelling, a relative one from the file.
    path = os.path.normpath(os.path.join(os.path.dirname(source), name) if name.startswith('.')
                            else name)
    return path if path.split('/')[0] in TOP_FOLDERS else None


def private_to(header):
    """The library whose private header this is, or None."""
    parts = header.split('/')
    if len(parts) > 3 and parts[0] == 'win16' and parts[2] == PRIVATE_FOLDER:
        return parts[1]
    return None


def reaches_private(root):
    """For each win16 library, the other libraries whose private headers it may include."""
    reach = {}
    win16 = os.path.join(root, 'win16')
    for library in sorted(os.listdir(win16)) if os.path.isdir(win16) else []:
        listing = os.path.join(win16, library, 'CMakeLists.txt')
        if os.path.isfile(listing):
            found = PRIVATE_OF.search(open(listing, encoding='utf-8').read())
            if found:
                reach['win16/' + library] = set(found.group(1).split())
    return reach


def allowed(part, header, reach):
    if header.startswith('win16/include/'):
        return True  # the API, for everyone
    top = header.split('/')[0]
    if part == 'src':
        return top == 'src'  # the updater's own headers
    if part.startswith('tests/') and top != 'win16':
        return top in ('src', 'tests')  # the updater's and the tests' own
    if part == 'bench' and top != 'win16':
        return top in ('src', 'bench')  # the updater's and the benchmarks' own
    if top != 'win16':
        # Another top folder of the tree only from inside that part (a tool's own headers).
        return header.startswith(part + '/')
    library = header.split('/')[1]
    if part.startswith('win16/') and part.split('/')[1] == library:
        return True
    rules = [] if MAY_USE[part] == ALL else MAY_USE[part]
    named = any(isinstance(rule, tuple) and rule[0] == library and
                header.split('/', 2)[2] in rule[1] for rule in rules)
    if private_to(header):
        return named or library in reach.get(part, ())
    return MAY_USE[part] == ALL or library in rules or named


def main():
    root = sys.argv[1]
    broken = []
    reach = reaches_private(root)
    for top in ('src', 'win16', 'tools', 'tests/src', 'tests/e2e', 'tests/resources', 'bench'):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                part = part_of(path)
                if part is None:
                    broken.append('%s: in no part of the include rules; add its part (the '
                                  'libraries it may use) to MAY_USE in tools/check_includes.py'
                                  % path)
                    continue
                text = open(os.path.join(root, path), encoding='utf-8', errors='replace').read()
                for delimiter, spelling in INCLUDE.findall(text):
                    header = resolve(root, path, delimiter, spelling)
                    if header is not None and not allowed(part, header, reach):
                        spelled = ('"%s"' if delimiter == '"' else '<%s>') % spelling
                        shown = spelled if header == spelling else '%s (%s)' % (spelled, header)
                        owner = private_to(header)
                        why = ('private to win16/' + owner if owner else
                               'which %s may not use' % part)
                        broken.append('%s: includes %s, %s' % (path, shown, why))
    for line in broken:
        print(line, file=sys.stderr)
    if broken:
        print('include rules broken (see tools/check_includes.py and docs/DEVELOPING.md; the '
              'updater\'s tests reach the platform through win16/testing/platform_hooks.h)',
              file=sys.stderr)
        return 1
    return 0


sys.exit(main())
