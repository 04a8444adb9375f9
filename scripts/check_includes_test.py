#!/usr/bin/env python3
"""The include check on a small tree of its own: what it refuses, what it lets pass, and why."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

ROOTS = """\
qx_include_root(platform platform platform)
qx_include_root(link link printctl/link)
qx_include_root(engines engines printctl/engines)
qx_include_root(sim_wire sim/wire_protocol.h sim/wire_protocol.h)
"""
HEADERS = ["include/qx_types.h", "platform/clock.h", "printctl/link/usb_printer.h",
           "printctl/link/series4k/usb_printer_ctrl4k.h", "printctl/engines/print_data_list.h",
           "sim/wire_protocol.h", "examples/bmp_reader.h", "bench/bench_band.h",
           # A folder beside a file named like a root: the file's own folder is searched first.
           "usbif/link/usb_printer.h"]
# (folder of the including file, what it includes, the reason it is refused or None)
CASES = [
    ("printctl/link", '"link/usb_printer.h"', None),
    ("printctl/link", '"link/series4k/usb_printer_ctrl4k.h"', None),
    ("printctl/engines", '"link/usb_printer.h"', None),
    ("printctl/link", '"qx_types.h"', None),
    ("printctl/link", "<vector>", None),
    ("usbif", '"sim/wire_protocol.h"', None),
    ("examples", '"bmp_reader.h"', None),
    ("bench", '"bench_band.h"', None),
    ("printctl/link", '"../engines/print_data_list.h"', "a relative path"),
    ("printctl/link", '"./usb_printer.h"', "a relative path"),
    ("printctl/link", "<../engines/print_data_list.h>", "a relative path"),
    ("printctl/link", '"usb_printer.h"', 'a bare name: include it as "link/usb_printer.h"'),
    ("printctl/link", '"series4k/usb_printer_ctrl4k.h"', "a path through no include root"),
    ("printctl/engines", '"bmp_reader.h"', "a bare name"),
    ("examples", '"no_such_helper.h"', "a bare name"),
    ("usbif", '"link/usb_printer.h"', "a path that reaches usbif/link/usb_printer.h beside the file"),
]


class CheckIncludesTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.tree = self.work.name
        self.write("cmake/qx_include_roots.cmake", ROOTS)
        for header in HEADERS:
            self.write(header, "#pragma once\n")

    def tearDown(self):
        self.work.cleanup()

    def write(self, path, text):
        full = os.path.join(self.tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def test_refuses_the_spellings_the_compiler_finds_beside_the_file(self):
        for number, (folder, name, _) in enumerate(CASES):
            self.write(f"{folder}/case{number}.cpp", f"// case {number}\n#include {name}\n")
        found = {line.split(":", 1)[0]: line for line in check_includes.problems(self.tree)}
        for number, (folder, name, reason) in enumerate(CASES):
            with self.subTest(folder=folder, include=name):
                line = found.pop(f"{folder}/case{number}.cpp", None)
                if reason is None:
                    self.assertIsNone(line)
                else:
                    self.assertIsNotNone(line)
                    self.assertIn(f":2: #include {name} is {reason}", line)
        self.assertEqual(found, {})

    def test_skips_build_folders_and_fails_only_on_a_refusal(self):
        # A build folder in the tree holds generated files that name sources by their absolute paths.
        self.write("build/tests/CMakeCache.txt", "")
        self.write("build/tests/unity_0_cxx.cxx", '#include "/abs/printctl/link/usb_printer.cpp"\n')
        self.write("printctl/link/usb_printer.cpp", '#include "link/usb_printer.h"\n')
        self.assertEqual(check_includes.problems(self.tree), [])
        self.assertEqual(check_includes.main(["check_includes.py", self.tree]), 0)
        self.write("printctl/link/usb_printer.cpp", '  #  include "usb_printer.h"\n')
        said = io.StringIO()
        with contextlib.redirect_stderr(said):
            self.assertEqual(check_includes.main(["check_includes.py", self.tree]), 1)
        self.assertIn('printctl/link/usb_printer.cpp:1: #include "usb_printer.h" is a bare name', said.getvalue())


if __name__ == "__main__":
    unittest.main()
