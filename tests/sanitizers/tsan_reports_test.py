#!/usr/bin/env python3
"""tsan_reports.py on reports taken from real runs: races that Qt's own threads show pass, a
race with an access of ours fails and is printed in full."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def judge(*logs):
    return subprocess.run(
        [sys.executable, os.path.join(HERE, "tsan_reports.py"), "--root", ROOT,
         "--build", os.path.join(ROOT, "build", "tsan"), *logs],
        capture_output=True, text=True)


class TsanReports(unittest.TestCase):
    qt = os.path.join(HERE, "tsan_reports_qt.log")
    ours = os.path.join(HERE, "tsan_reports_ours.log")

    def test_races_that_only_qt_makes_pass(self):
        # Raster fill storage Qt Gui frees on a pool thread, Qt freeing data whose reference
        # count Qt's headers dropped in our code, and an access whose stack was lost against
        # a free inside Qt.
        run = judge(self.qt)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn("all logs: 3 reports: 2 with both racing accesses made inside Qt or the"
                      " system's libraries (2 of them under a function of ours), 1 with one made"
                      " there and the other's stack lost, 0 failing", run.stdout)
        self.assertIn("suppression matches of race:QArrayData::deref: 5", run.stdout)
        self.assertNotIn("WARNING", run.stdout)

    def test_a_race_with_an_access_of_ours_fails_and_is_printed(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in (self.qt, self.ours):
                with open(name) as source, open(os.path.join(folder, os.path.basename(name)),
                                                 "w") as copy:
                    copy.write(source.read())
            run = judge(folder)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("4 reports: 2 with both racing accesses", run.stdout)
        self.assertIn(", 1 failing", run.stdout)
        self.assertIn("quarro::OverlayCanvas::stamp", run.stdout)
        self.assertEqual(run.stdout.count("SUMMARY: ThreadSanitizer"), 1)


if __name__ == "__main__":
    unittest.main()
