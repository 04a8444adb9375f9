#!/usr/bin/env python3
"""Fails when an exported function of the libraries does not open with the cancellation guard.

A caller's thread may be cancelled while it is inside an export. Cancelled in a transfer or a wait, the
export would unwind with a printer claimed or a job listed, or end the process from a destructor, so
every export defers cancellation for its whole span: the first statement of each definition is its
folder's guard (platform/cancel_deferral.h). The printer-control library's guard also counts the
thread among those inside the library, whose detach at the process's end frees nothing they still use
(printctl/api/export_call.h).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The folders whose exports go to applications, with their guard; test programs' own exports are not
# checked.
GUARDS = {
    "printctl": "const qx::printctl::ExportCall call;",
    "usbif": "const qx::plat::CancelDeferral deferral;",
}
SUFFIXES = (".cpp", ".inc")
EXPORT = re.compile(r"^QX_API\b", re.MULTILINE)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)


def is_checked(path):
    name = os.path.basename(path)
    return (name.endswith(SUFFIXES) and not name.endswith(("_test.cpp", "_fuzz.cpp"))
            and "/testing/" not in path.replace(os.sep, "/"))


def unguarded(text, guard):
    """The names of the exports defined in `text` whose body does not open with `guard`."""
    text = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    missing = []
    for start in EXPORT.finditer(text):
        depth = 0
        pos = start.end()
        while pos < len(text):
            c = text[pos]
            if c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
            elif depth == 0 and c in ";{":
                break
            pos += 1
        if pos >= len(text) or text[pos] == ";":
            continue  # a declaration
        name = re.search(r"(\w+)\s*\(", text[start.end():pos])
        body = text[pos + 1:].lstrip()
        if not re.match(re.escape(guard).replace(r"\ ", r"\s+"), body):
            missing.append(name.group(1) if name else "?")
    return missing


def main():
    failures = []
    for folder, guard in GUARDS.items():
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(files):
                path = os.path.join(base, name)
                if not is_checked(path):
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for export in unguarded(f.read(), guard):
                        failures.append(f"{os.path.relpath(path, ROOT)}: {export} does not open with `{guard}`")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
