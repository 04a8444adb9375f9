#!/usr/bin/env python3
"""Fails when a file of the tree includes one of its headers by another name than its root's.

A header is reached as "<layer>/..." through the include root of its layer (cmake/qx_include_roots.cmake),
and a target's include path holds only the roots of its own layer and the layers below it, so an include
against the direction of the calls does not compile. The compiler still finds two other spellings, as it
looks in the including file's folder first: a relative path ("../engines/print_data_list.h") and a bare
name or a path below the including file's folder ("usb_printer.h", "series4k/usb_printer_ctrl4k.h").
Either would reach a layer above, and give one header two names. Bare names stay for the public headers
and, in examples/, bench/ and checks/, for the helpers beside the including file.

check_includes.py [TREE]: checks the tree (the one this script lies in by default).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The public headers, included by their bare names everywhere.
PUBLIC = "include"
# The examples build from their own folder once installed; they, the benchmarks and the 32-bit check
# include the helpers beside them by their bare names.
OWN_HELPERS = ("examples", "bench", "checks")
SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".inc")
ROOT_CALL = re.compile(r"^\s*qx_include_root\((\w+)\s+(\S+)\s+(\S+)\)", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]*)[">]')


def include_roots(tree):
    """Each spelling of the roots and the file or folder of the tree it reaches, longest first."""
    with open(os.path.join(tree, "cmake", "qx_include_roots.cmake"), encoding="utf-8") as f:
        roots = {spelling: source for _, spelling, source in ROOT_CALL.findall(f.read())}
    return sorted(roots.items(), key=lambda root: -len(root[0]))


def source_files(tree):
    """The tree's source files, as paths from its top; build folders and hidden folders are skipped."""
    for base, dirs, files in os.walk(tree):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.exists(os.path.join(base, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SUFFIXES):
                yield os.path.relpath(os.path.join(base, name), tree).replace(os.sep, "/")


def through_root(name, roots):
    """The tree's path that `name` reaches through an include root, or None."""
    for spelling, source in roots:
        if name == spelling:
            return source
        if name.startswith(spelling + "/"):
            return source + name[len(spelling):]
    return None


def refusal(tree, path, quote, name, roots, public):
    """Why the include of `name` in the tree's file `path` is refused, or None."""
    parts = name.split("/")
    if "." in parts or ".." in parts:
        return "a relative path"
    if quote == "<":
        return None
    folder = os.path.dirname(path)
    beside = os.path.normpath(os.path.join(folder, name)).replace(os.sep, "/")
    if len(parts) == 1:
        if name in public:
            return None
        if path.split("/")[0] in OWN_HELPERS and os.path.isfile(os.path.join(tree, beside)):
            return None
        return "a bare name"
    reached = through_root(name, roots)
    if reached is None:
        return "a path through no include root"
    # The folder of the including file comes first: a file there of the same path takes the include.
    if os.path.exists(os.path.join(tree, beside)) and beside != reached:
        return f"a path that reaches {beside} beside the file, not {reached}"
    return None


def suggestion(tree, path, name, roots):
    """The root's spelling of the header an include names by another, when there is one."""
    target = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
    if not os.path.isfile(os.path.join(tree, target)):
        return ""
    for spelling, source in roots:
        if target == source or target.startswith(source + "/"):
            return f': include it as "{spelling}{target[len(source):]}"'
    return ""


def problems(tree):
    """Every include of the tree that the rule refuses, a line each."""
    roots = include_roots(tree)
    public = set(os.listdir(os.path.join(tree, PUBLIC)))
    found = []
    for path in source_files(tree):
        with open(os.path.join(tree, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quote, name = m.groups()
                why = refusal(tree, path, quote, name, roots, public)
                if why:
                    shown = f'"{name}"' if quote == '"' else f"<{name}>"
                    found.append(f"{path}:{number}: #include {shown} is {why}{suggestion(tree, path, name, roots)}")
    return found


def main(argv):
    tree = os.path.abspath(argv[1]) if len(argv) > 1 else ROOT
    found = problems(tree)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"{len(found)} includes do not name their header through its include root "
              "(cmake/qx_include_roots.cmake)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
