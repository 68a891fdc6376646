#!/usr/bin/env python3
"""Checks every include under src/ against the floor table (cmake/floors.txt).

A source file belongs to the deepest folder of the table that holds it. Its quoted includes may
name only headers of its own folder or of folders listed above it, never of a higher floor; its
Qt includes may name only the Qt modules its floor may use. Every folder below src/ that holds
sources must be in the table. Prints one line per fault and ends with 1 when there is any.

  check_floors.py --src SRC --table TABLE --qt-include QT_INCLUDE_ROOT
"""

import argparse
import os
import re
import sys

# The Qt modules each floor may include (floor 3 may include any).
QT_MODULES = {
    1: {'QtCore'},
    2: {'QtCore', 'QtGui', 'QtMultimedia', 'QtNetwork'},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')


def read_table(path):
    """Rows of the table in order: (folder, floor)."""
    rows = []
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) < 2 or not fields[1].isdigit():
                raise SystemExit(f'{path}:{number}: expected "folder floor [target]"')
            rows.append((fields[0].strip('/'), int(fields[1])))
    return rows


class QtModules:
    """Finds the module of a Qt header by looking for it below the Qt include root."""

    def __init__(self, root):
        self.root = root
        self.modules = sorted(d for d in os.listdir(root) if d.startswith('Qt')) if root else []
        self.cache = {}

    def module_of(self, name):
        first = name.split('/', 1)[0]
        if '/' in name and first in self.modules:
            return first
        if not re.match(r'Q[A-Za-z]', name) or '/' in name or '.' in name:
            return None
        if name not in self.cache:
            self.cache[name] = next(
                (m for m in self.modules if os.path.isfile(os.path.join(self.root, m, name))), None)
        return self.cache[name]


def check(src, rows, qt):
    faults = []
    index = {folder: i for i, (folder, _) in enumerate(rows)}
    floor_of = dict(rows)
    # Deepest folder first, so that base/imagelist/controls wins over base/imagelist.
    by_depth = sorted(index, key=lambda f: f.count('/'), reverse=True)

    def folder_of(relative):
        for folder in by_depth:
            if relative.startswith(folder + '/'):
                return folder
        return None

    for directory, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, src).replace(os.sep, '/')
            own = folder_of(relative)
            if own is None:
                faults.append(f'{relative}: its folder is not in the floor table')
                continue
            with open(path, encoding='utf-8', errors='replace') as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    kind, included = match.groups()
                    where = f'{relative}:{number}'
                    if kind == '"':
                        target = os.path.join(src, included)
                        if not os.path.isfile(target):
                            target = os.path.join(directory, included)
                        if not os.path.isfile(target):
                            continue  # generated files (moc, resources)
                        target_relative = os.path.relpath(os.path.realpath(target), os.path.realpath(src))
                        other = folder_of(target_relative.replace(os.sep, '/'))
                        if other is None or other == own:
                            continue
                        if floor_of[other] > floor_of[own]:
                            faults.append(f'{where}: {own} (floor {floor_of[own]}) includes "{included}" '
                                          f'of {other} (floor {floor_of[other]}): an upward reach')
                        elif index[other] > index[own]:
                            faults.append(f'{where}: {own} includes "{included}" of {other}, '
                                          f'which the floor table lists after it')
                    else:
                        allowed = QT_MODULES.get(floor_of[own])
                        module = qt.module_of(included)
                        if allowed is not None and module is not None and module not in allowed:
                            faults.append(f'{where}: {own} (floor {floor_of[own]}) includes <{included}> '
                                          f'of {module}, above its floor')
    for directory, _, files in os.walk(src):
        if 'CMakeLists.txt' in files and any(f.endswith(SOURCE_SUFFIXES) for f in files):
            relative = os.path.relpath(directory, src).replace(os.sep, '/')
            if relative not in index:
                faults.append(f'{relative}: a library folder missing from the floor table')
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--src', required=True)
    parser.add_argument('--table', required=True)
    parser.add_argument('--qt-include', default='')
    args = parser.parse_args(argv)
    rows = read_table(args.table)
    if args.qt_include and not os.path.isdir(os.path.join(args.qt_include, 'QtCore')):
        print(f'check_floors: no QtCore headers below {args.qt_include}')
        return 2
    faults = check(args.src, rows, QtModules(args.qt_include))
    for fault in faults:
        print(fault)
    if faults:
        print(f'check_floors: {len(faults)} include(s) against the floor table {args.table}')
        return 1
    print(f'check_floors: every include under {args.src} keeps to the floor table')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
