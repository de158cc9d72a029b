"""Runs the end-to-end test modules named on the command line. Exit status: 0 when they
pass, 1 when one fails, 77 (CTest's skip) when every test was skipped because no X server
could start here; under CI (CI=true) such a skip fails (1), since CI installs the X server."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def main(modules):
    suite = unittest.defaultTestLoader.loadTestsFromNames(modules)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    if not result.wasSuccessful():
        return 1
    # A skip in a module's set-up is one skip for all of its tests, which then never run.
    if result.skipped and len(result.skipped) >= result.testsRun:
        reasons = {reason for _, reason in result.skipped}
        print("skipped:", "; ".join(sorted(reasons)))
        if os.environ.get("CI") == "true":
            print("CI=true: the X-server suite must run here, not be skipped")
            return 1
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
