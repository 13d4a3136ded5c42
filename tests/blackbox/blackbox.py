#!/usr/bin/env python3
"""Black-box tests of the built veldra.exe, driven as a user would drive it:
real X input, results read from the screen (the driver is
tests/harness/blackbox_driver.py). Each case is a function case_NAME(session)
in one of the cases_*.py files beside this one, grouped by behaviour; those
functions are the one list of cases. A case runs on every desktop unless it
or its file says otherwise (runs_on, CASE_DESKTOPS) and says what else it
needs (needs).

Usage: blackbox.py --exe VELDRA --probe PROBE --artifacts DIR [--desktop wm] CASE
       blackbox.py --list    one line a case: NAME DESKTOP,... [NEED...]
                             (tests/blackbox/tests.cmake registers them)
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
    """Every case by name: (its function, its desktops, what it needs)."""
    cases = {}
    for path in sorted(glob.glob(os.path.join(here, "cases_*.py"))):
        module = importlib.import_module(os.path.basename(path)[:-3])
        desktops = getattr(module, "CASE_DESKTOPS", blackbox_driver.DESKTOPS)
        for name, fn in vars(module).items():
            if name.startswith("case_"):
                assert name[5:] not in cases, "two cases named " + name
                cases[name[5:]] = (fn, getattr(fn, "desktops", desktops), getattr(fn, "needs", ()))
    return cases


if __name__ == "__main__":
    cases = all_cases()
    if sys.argv[1:] == ["--list"]:
        for name, (_, desktops, needs) in cases.items():
            print(" ".join([name, ",".join(desktops), *needs]))
        sys.exit(0)
    sys.exit(blackbox_driver.main({name: fn for name, (fn, _, _) in cases.items()}))
