#!/usr/bin/env python3
"""Judges the ThreadSanitizer reports of the race-checked runs (their log_path files).

The system's Qt is not instrumented: the checker sees none of Qt's locks, and of Qt's own memory
accesses only the calls into the C library that it intercepts (allocating, freeing, memmove,
pthread). Qt hands its work between its own threads (its thread pool, the raster fills Qt Gui
gives that pool, the scene graph's render thread, the QML loader thread) through those locks, so
those calls show up as races between two of Qt's accesses, often made by Qt's unnamed internal
functions and under whichever of our functions called into Qt. A suppression entry cannot tell
them apart from a race of ours: it hides a report when any frame of either access matches.

So this tells them apart, by who made each racing access: the first frame below the
sanitizer's interceptors lies in a system library (Qt's, the C library's), or the access is an
atomic operation of Qt's own headers (the reference count of its shared data, whose matching
operation inside Qt the checker cannot see) - or else the access is ours, made by code compiled
into our programs and libraries, Qt's and the standard library's header code on our data
included. A report whose racing accesses were both made inside Qt or the system's libraries is
counted, by the libraries and functions that made them, and passes; so does one whose older
access the checker could no longer restore a stack for, when the other was made inside Qt
(the bounded history per thread; such reports are counted apart). Every other report (any
with an access of ours, any report that is not a data race) is printed in full and fails:
a race of ours, or a hand-over the checker was not shown (see app/platform/thread_handover.h).

Also printed: how many reports had a frame of this repository anywhere in an access's stack
(below Qt's, for those that pass), and the suppression entries that the runs matched.
Exit code 1 when any report fails."""

import argparse
import collections
import os
import re
import sys

WARNING = re.compile(r"^WARNING: ThreadSanitizer: (.*?)(?: \(pid=\d+\))?$")
SUMMARY = re.compile(r"^SUMMARY: ThreadSanitizer:")
ACCESS = re.compile(r"^  (?:Previous )?(?P<atomic>atomic )?(?:read|write)\b", re.IGNORECASE)
SECTION = re.compile(r"^  \S")
FRAME = re.compile(r"^    #\d+ (?:0x[0-9a-f]+ )?(?:in )?(?P<function>.*?)"
                   r"(?: (?P<file>[^ ]+?):\d+(?::\d+)?| <null>)? \((?P<module>[^()+]+)\+0x[0-9a-f]+\)$")
# A frame in no known module (code made at run time): nobody can tell whose it is.
ANY_FRAME = re.compile(r"^    #\d+ ")
MATCHED = re.compile(r"^ThreadSanitizer: Matched \d+ suppressions")
MATCHED_ENTRY = re.compile(r"^(\d+) (\w+:.*)$")
SANITIZER_RUNTIME = re.compile(r"^lib[a-z]san\.so")
SYSTEM_FOLDERS = ("/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib")
QT_HEADERS = re.compile(r"^/usr/include/[^/]+/qt6/")
# The checker's history of a thread is bounded; an older access may have no stack.
UNRESTORED = ("?", "stack not restored")


class Frame:
    def __init__(self, match=None):
        self.function = match.group("function") if match else "?"
        self.file = match.group("file") if match else None
        self.module = match.group("module") if match else "?"


class Access:
    def __init__(self, atomic):
        self.atomic = atomic
        self.frames = []


class Report:
    def __init__(self, kind):
        self.kind = kind
        self.lines = []
        self.accesses = []
        self.stacks = []


def read_log(path):
    reports = []
    matched = collections.Counter()
    report = None
    stack = None
    in_matched = False
    with open(path, errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            warning = WARNING.match(line)
            if warning:
                report = Report(warning.group(1))
                reports.append(report)
                in_matched = False
                continue
            if MATCHED.match(line):
                in_matched = True
                continue
            if in_matched:
                entry = MATCHED_ENTRY.match(line)
                if entry:
                    matched[entry.group(2)] += int(entry.group(1))
                continue
            if report is None:
                continue
            report.lines.append(line)
            access = ACCESS.match(line)
            frame = FRAME.match(line)
            if SUMMARY.match(line):
                report = None
            elif access:
                report.accesses.append(Access(access.group("atomic") is not None))
                stack = report.accesses[-1].frames
            elif SECTION.match(line):
                report.stacks.append([])
                stack = report.stacks[-1]
            elif ANY_FRAME.match(line) and stack is not None:
                stack.append(Frame(frame))
    return reports, matched


def is_system_module(module):
    return any(os.path.exists(os.path.join(folder, module)) for folder in SYSTEM_FOLDERS)


def maker(access):
    """Who made the access: (library, function) inside Qt or the system, or None for ours."""
    frames = [f for f in access.frames if not SANITIZER_RUNTIME.match(f.module)]
    if not frames:
        return UNRESTORED
    if is_system_module(frames[0].module):
        return (frames[0].module, frames[0].function)
    if access.atomic:
        # Through the standard library's atomics, down to the outermost of Qt's header functions.
        qt_function = None
        for frame in frames:
            if not (frame.file and frame.file.startswith("/usr/include/")):
                break
            if QT_HEADERS.match(frame.file):
                qt_function = frame.function
        if qt_function is not None:
            return ("Qt's headers", qt_function)
    return None


def in_repository(frame, root, build):
    # Paths are relative to the build folder when ccache rewrote them.
    if frame.file is None:
        return False
    return os.path.realpath(os.path.join(build, frame.file)).startswith(root)


def describe(counts):
    return (f"{counts['reports']} reports: {counts['inside Qt']} with both racing accesses made"
            f" inside Qt or the system's libraries ({counts['under ours']} of them under a function"
            f" of ours), {counts['unrestored']} with one made there and the other's stack lost,"
            f" {counts['failing']} failing")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the repository")
    parser.add_argument("--build", required=True,
                        help="the build folder, which relative paths in the logs start from")
    parser.add_argument("logs", nargs="*", help="log files, or folders of them")
    args = parser.parse_args()
    root = os.path.realpath(args.root) + os.sep

    paths = []
    for path in args.logs:
        if os.path.isdir(path):
            paths += sorted(os.path.join(path, name) for name in os.listdir(path))
        else:
            paths.append(path)

    totals = collections.Counter()
    matched_total = collections.Counter()
    qt_pairs = collections.Counter()
    failures = []
    for path in paths:
        reports, matched = read_log(path)
        counts = collections.Counter()
        for report in reports:
            makers = [maker(access) for access in report.accesses]
            counts["reports"] += 1
            if report.kind != "data race" or None in makers or all(
                    made == UNRESTORED for made in makers):
                failures.append((path, report))
                continue
            qt_pairs[" / ".join(sorted(f"{module} {function}" for module, function in makers))] += 1
            if UNRESTORED in makers:
                counts["unrestored"] += 1
                continue
            counts["inside Qt"] += 1
            counts["under ours"] += any(in_repository(frame, root, args.build)
                                        for access in report.accesses for frame in access.frames)
        counts["failing"] = counts["reports"] - counts["inside Qt"] - counts["unrestored"]
        totals.update(counts)
        matched_total.update(matched)
        print(f"{os.path.basename(path)}: {describe(counts)}; {sum(matched.values())} suppression"
              f" matches")

    for path, report in failures:
        print(f"\n{path}: {report.kind}")
        print("\n".join(report.lines))
    print(f"\nall logs: {describe(totals)}")
    print("passing reports, by who made their two racing accesses:")
    for pair, count in qt_pairs.most_common():
        print(f"  {count:5}  {pair}")
    for entry, count in sorted(matched_total.items()):
        print(f"suppression matches of {entry}: {count}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
