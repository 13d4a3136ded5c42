#!/usr/bin/env python3
"""The shipped program's file: it loads no DLL beyond the system's, carries
its resources (the window icon 1000, the manifest, the version information)
and no symbols."""
import argparse
import re
import subprocess
import sys

SYSTEM_DLLS = {"gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll", "wsock32.dll"}
# Resource lines of "windres -O rc": name and type (3 icon, 14 icon group,
# 24 manifest).
RESOURCES = [r"^1000 14\b", r"^1 24\b", r"^1 VERSIONINFO\b", r"^\d+ 3\b"]


def output(*command):
    # windres fails on a file without resources: that reads as none.
    return subprocess.run(command, capture_output=True, text=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--windres", required=True)
    args = parser.parse_args()
    failures = []

    dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", output(args.objdump, "-p", args.exe))}
    if not dlls:
        failures.append("no import table found")
    if dlls - SYSTEM_DLLS:
        failures.append(f"DLLs beyond the system's: {sorted(dlls - SYSTEM_DLLS)}")

    resources = output(args.windres, "-i", args.exe, "-O", "rc")
    for pattern in RESOURCES:
        if not re.search(pattern, resources, re.MULTILINE):
            failures.append(f"no resource matching {pattern!r}")

    symbols = output(args.objdump, "-t", args.exe)
    if re.search(r"^\[\s*\d+\]", symbols, re.MULTILINE):
        failures.append("the program carries symbols")

    for failure in failures:
        print(failure)
    print(f"imports: {sorted(dlls)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
