#!/usr/bin/env python3
"""The shipped program's file: it loads no DLL beyond the system's, carries
its resources (the window icon 1000, the manifest, the version information)
and no symbols, and nothing that differs between two builds of the same
source: no link time stamp and no path of the source or the build folder."""
import argparse
import re
import struct
import subprocess
import sys

SYSTEM_DLLS = {"gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll", "ws2_32.dll"}
# Resource lines of "windres -O rc": name and type (3 icon, 14 icon group,
# 24 manifest).
RESOURCES = [r"^1000 14\b", r"^1 24\b", r"^1 VERSIONINFO\b", r"^\d+ 3\b"]


def output(*command):
    # windres fails on a file without resources: that reads as none.
    return subprocess.run(command, capture_output=True, text=True).stdout


def pe_time_stamp(image):
    """TimeDateStamp of the COFF header, which follows the "PE\\0\\0" signature
    that the DOS header's e_lfanew points at."""
    (pe_offset,) = struct.unpack_from("<I", image, 0x3C)
    if image[pe_offset:pe_offset + 4] != b"PE\0\0":
        return None
    (stamp,) = struct.unpack_from("<I", image, pe_offset + 8)
    return stamp


def folder_traces(image, folders):
    """The folders whose path the file holds, as bytes or as UTF-16 text."""
    found = []
    for folder in folders:
        path = folder.rstrip("/")
        if any(path.encode(codec) in image for codec in ("utf-8", "utf-16-le")):
            found.append(path)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--windres", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    failures = []
    with open(args.exe, "rb") as exe:
        image = exe.read()

    stamp = pe_time_stamp(image)
    if stamp is None:
        failures.append("no PE header found")
    elif stamp != 0:
        failures.append(f"the PE header carries a link time stamp: {stamp:#x}")
    for path in folder_traces(image, [args.source_dir, args.build_dir]):
        failures.append(f"the program holds the path {path}")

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
