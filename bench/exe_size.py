#!/usr/bin/env python3
"""File size of the shipped veldra.exe beside a minimal static Win32 window
program linked the same way (bench/minimal_window.cpp built as
bare_window), both stripped,
section by section (run it through tools/bench.sh exe_size, or with any
Windows build tree).

Usage: exe_size.py --build BUILD_TREE
"""
import argparse
import os
import re
import subprocess
import sys


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    sys.exit(f"{name} not in the build tree's cache")


def file_sections(objdump, exe):
    """Section name -> bytes of the file (bss takes none)."""
    listing = subprocess.run([objdump, "-h", exe], check=True, capture_output=True,
                             text=True).stdout
    sections = {}
    for match in re.finditer(r"^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s", listing, re.MULTILINE):
        name, size = match.group(1), int(match.group(2), 16)
        sections[name] = 0 if name == ".bss" else size
    return sections


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    objdump = cache_value(args.build, "CMAKE_OBJDUMP")
    programs = {}
    for label, path in (("veldra.exe", "app/veldra.exe"),
                        ("minimal window", "bench/bare_window.exe")):
        exe = os.path.join(args.build, path)
        programs[label] = (os.path.getsize(exe), file_sections(objdump, exe))
    (size, sections), (base_size, base_sections) = programs["veldra.exe"], programs["minimal window"]
    print(f"{'':16}{'veldra.exe':>12}{'minimal window':>16}")
    for name in sorted(set(sections) | set(base_sections)):
        print(f"{name:16}{sections.get(name, 0):>12,}{base_sections.get(name, 0):>16,}")
    print(f"{'file':16}{size:>12,}{base_size:>16,}")
    print(f"ratio {size / base_size:.2f}")


if __name__ == "__main__":
    main()
