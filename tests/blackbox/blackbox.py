#!/usr/bin/env python3
"""Black-box tests of the built veldra.exe, driven as a user would drive it:
real X input, results read from the screen (the driver is
tests/harness/blackbox_driver.py). Each case is a function case_NAME(session)
in one of the cases_*.py files beside this one, grouped by behaviour.

Usage: blackbox.py --exe VELDRA --probe PROBE --artifacts DIR [--desktop wm] CASE
"""
import glob
import importlib
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "harness"))
sys.path.insert(0, here)
import blackbox_driver  # noqa: E402


def all_cases():
    cases = {}
    for path in sorted(glob.glob(os.path.join(here, "cases_*.py"))):
        module = importlib.import_module(os.path.basename(path)[:-3])
        for name, fn in vars(module).items():
            if name.startswith("case_"):
                assert name[5:] not in cases, "two cases named " + name
                cases[name[5:]] = fn
    return cases


if __name__ == "__main__":
    sys.exit(blackbox_driver.main(all_cases()))
