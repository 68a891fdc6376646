#!/usr/bin/env python3
"""The floor check finds each kind of reach in a small tree, and passes a tree that keeps to it."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
import check_floors  # noqa: E402

TABLE = """
# folder    floor  target
low         1      low_lib
low/extra   1      low_extra
mid         2      mid_lib
high        3      high_lib
"""


class CheckFloorsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        self.src = os.path.join(root, 'src')
        self.qt = os.path.join(root, 'qt')
        for module, header in (('QtCore', 'QString'), ('QtGui', 'QImage'), ('QtWidgets', 'QWidget')):
            os.makedirs(os.path.join(self.qt, module))
            open(os.path.join(self.qt, module, header), 'w').close()
        self.table = os.path.join(root, 'floors.txt')
        with open(self.table, 'w') as table:
            table.write(TABLE)
        for folder in ('low', 'low/extra', 'mid', 'high'):
            self.write(f'{folder}/CMakeLists.txt', '')
            self.write(f'{folder}/a.h', '#pragma once\n')

    def tearDown(self):
        self.dir.cleanup()

    def write(self, relative, text):
        path = os.path.join(self.src, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as source:
            source.write(text)

    def faults(self):
        return check_floors.check(self.src, check_floors.read_table(self.table), check_floors.QtModules(self.qt))

    def test_a_tree_that_keeps_to_the_table_passes(self):
        self.write('high/b.cpp', '#include "high/a.h"\n#include "mid/a.h"\n#include "low/a.h"\n#include <QWidget>\n')
        self.write('mid/b.cpp', '#include "low/extra/a.h"\n#include <QImage>\n#include <vector>\n')
        self.write('low/extra/b.cpp', '#include "low/a.h"\n#include "a.h"\n#include "moc_b.cpp"\n#include <QString>\n')
        self.assertEqual(self.faults(), [])

    def test_each_reach_is_reported_where_it_stands(self):
        cases = [
            ('low/b.cpp', '#include <QString>\n#include "mid/a.h"\n', 'low/b.cpp:2', 'an upward reach'),
            ('low/b.h', '#include "low/extra/a.h"\n', 'low/b.h:1', 'lists after it'),
            ('low/extra/b.h', '#include <QImage>\n', 'low/extra/b.h:1', 'of QtGui, above its floor'),
            ('mid/b.h', '#include <QtWidgets/QWidget>\n', 'mid/b.h:1', 'of QtWidgets, above its floor'),
            ('mid/b.cpp', '#include "../high/a.h"\n', 'mid/b.cpp:1', 'an upward reach'),
            ('loose/b.cpp', '', 'loose/b.cpp', 'not in the floor table'),
            ('other/CMakeLists.txt', '', None, None),
        ]
        for relative, text, _, _ in cases:
            self.write(relative, text)
        self.write('other/c.cpp', '')
        faults = self.faults()
        for _, _, where, what in cases:
            if where:
                self.assertTrue(any(f.startswith(where + ':') and what in f for f in faults), (where, faults))
        self.assertIn('other: a library folder missing from the floor table', faults)
        self.assertEqual(len(faults), 8, faults)  # other/c.cpp is also outside every table folder


if __name__ == '__main__':
    unittest.main()
