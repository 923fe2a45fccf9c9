"""Runs unittest cases for CTest: exit 0 on success, 1 on failure, and 77
(the tests' SKIP_RETURN_CODE) when every selected case was skipped."""

import sys
import unittest

SKIPPED = 77


def main(module_name):
    module = sys.modules[module_name]
    loader = unittest.TestLoader()
    names = sys.argv[1:]
    suite = loader.loadTestsFromNames(names, module) if names else loader.loadTestsFromModule(module)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        for _, reason in result.skipped:
            print(f"SKIPPED: {reason}")
        sys.exit(SKIPPED)
    sys.exit(0)
