#!/usr/bin/env python3
"""Fails when two test files of one test program define the same name at file scope.

The test programs compile their files a batch at a time, so what one file keeps to itself (an
anonymous namespace, a helper, a constant) is visible to the others of its batch. A clash of the same
kind is a compile error, but a helper that overloads another file's or a test header's helper can
silently take its calls. Which files share a batch changes as files are added, so every file-scope
name must be unique within its program.
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Each test program outside printctl/ and the folders whose test files it builds.
PROGRAMS = {
    "platform": ["platform"],
    "sim": ["sim"],
    "examples": ["examples"],
    "tool": ["tool"],
    "imaging": ["printctl/imaging"],
}
# The printer-control layers, whose programs take the tests their sources.cmake lists for each build.
LAYERS = ["link", "engines", "api"]
BUILD_MARKS = {"fendral": ("TESTS_BOTH", "TESTS_FULL"), "pelvant": ("TESTS_BOTH", "TESTS_SECOND")}
SKIP_WORDS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_SUITE", "INSTANTIATE_TEST_SUITE_P",
              "namespace", "using", "static_assert", "return", "template", "extern", "if", "for", "while",
              "switch", "MATCHER", "MATCHER_P", "MATCHER_P2", "GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST"}
TYPE = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:struct|class|enum class|enum|union)\s+([A-Za-z_]\w*)\b(?!\s*;)")
ALIAS = re.compile(r"^using\s+([A-Za-z_]\w*)\s*=")
VALUE = re.compile(r"^(?:inline\s+|static\s+)*(?:constexpr|const)\b[^=(;]*?\b([A-Za-z_]\w*)\s*(?:\[[^\]]*\])*\s*(?:=|\{)")
FUNCTION = re.compile(r"^(?:inline\s+|static\s+|constexpr\s+|\[\[nodiscard\]\]\s+)*[A-Za-z_][\w:<>,\s*&]*?[\s*&]([A-Za-z_]\w*)\s*\(")
INCLUDE = re.compile(r'^#include\s+"([^"]+)"')


def file_scope_names(path):
    names = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line or line[0] in " \t#/}\n{":
                continue
            first = re.match(r"[A-Za-z_]\w*", line)
            if first and first.group(0) in SKIP_WORDS and not ALIAS.match(line):
                continue
            if ALIAS.match(line):
                continue  # an alias may stand twice for one type; two types clash at compile time
            for pattern in (TYPE, VALUE, FUNCTION):
                m = pattern.match(line)
                if m:
                    names.add(m.group(1))
                    break
    return names


def test_headers(path, search):
    """The test headers a file includes directly."""
    found = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            if not re.search(r"test|fixture|testing/", name):
                continue
            for base in search:
                candidate = os.path.join(base, name)
                if os.path.isfile(candidate):
                    found.append(os.path.normpath(candidate))
                    break
    return found


def layer_tests(layer):
    """The test files of a layer's sources.cmake by mark, as paths from the root."""
    marks = defaultdict(list)
    mark = None
    with open(os.path.join(ROOT, "printctl", layer, "sources.cmake"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0]
            for token in re.findall(r"[A-Za-z0-9_./]+", line):
                if token.isupper():
                    mark = token
                elif token.endswith("_test.cpp") and mark:
                    marks[mark].append(os.path.join("printctl", token))
    return marks


def programs():
    """Each test program and its test files."""
    for program, folders in PROGRAMS.items():
        files = []
        for folder in folders:
            for dirpath, _, names in os.walk(os.path.join(ROOT, folder)):
                files += [os.path.relpath(os.path.join(dirpath, n), ROOT) for n in sorted(names)
                          if n.endswith("_test.cpp")]
        yield program, files
    for layer in LAYERS:
        marks = layer_tests(layer)
        for build, wanted in BUILD_MARKS.items():
            yield f"{build}_{layer}", [f for m in wanted for f in marks[m]]


def main():
    clashes = []
    for program, files in programs():
        owners = defaultdict(set)  # name -> test files defining it
        header_names = {}
        for relpath in files:
            path = os.path.join(ROOT, relpath)
            for n in file_scope_names(path):
                owners[n].add(relpath)
            search = [os.path.dirname(path), ROOT, os.path.join(ROOT, "printctl"), os.path.join(ROOT, "platform"),
                      os.path.join(ROOT, "sim")]
            for header in test_headers(path, search):
                if header not in header_names:
                    header_names[header] = file_scope_names(header)
        shared = defaultdict(set)
        for header, names in header_names.items():
            for n in names:
                shared[n].add(os.path.relpath(header, ROOT))
        for n, files in sorted(owners.items()):
            if len(files) > 1:
                clashes.append(f"{program}: '{n}' is defined in {', '.join(sorted(files))}")
            elif n in shared:
                clashes.append(f"{program}: '{n}' of {next(iter(files))} is also defined in "
                               f"{', '.join(sorted(shared[n]))}")
    for c in clashes:
        print(c)
    if clashes:
        print(f"{len(clashes)} file-scope names of test files are not unique within their program", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
