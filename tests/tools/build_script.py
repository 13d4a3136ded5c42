#!/usr/bin/env python3
"""tools/build.sh skips CMake only when nothing has changed: run on a copy of
the script in a small checkout of its own (a native tree of two programs),
an edited, added or removed file, a deleted program and a failed build are
always built again; a change in a build folder or a Python cache is not a
change; named targets build only those targets."""
import os
import shutil
import subprocess
import sys
import tempfile

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
CMAKE_LISTS = """cmake_minimum_required(VERSION 3.20)
project(small C)
add_executable(greet greet.c)
add_executable(other other.c)
"""


def program(text):
    return f'#include <stdio.h>\nint main(void) {{ puts("{text}"); return 0; }}\n'


class Checkout:
    def __init__(self, folder):
        self.root = folder
        os.makedirs(os.path.join(folder, "tools"))
        for script in ("build.sh", "paths.sh"):
            shutil.copy(os.path.join(TOOLS, script), os.path.join(folder, "tools"))
        self.write("native/CMakeLists.txt", CMAKE_LISTS)
        self.write("native/greet.c", program("one"))
        self.write("native/other.c", program("other"))
        self.tree = os.path.join(folder, "build", "native")
        self.log = self.tree + ".build.log"

    def write(self, name, text):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)

    def build(self, *targets):
        """Runs build.sh for the native tree; True when it started CMake's
        build (it writes the build log only then)."""
        if os.path.exists(self.log):
            os.remove(self.log)
        result = subprocess.run([os.path.join(self.root, "tools", "build.sh"), "native", *targets],
                                capture_output=True, text=True)
        self.status = result.returncode
        return os.path.exists(self.log)

    def greet(self):
        path = os.path.join(self.tree, "greet")
        if not os.path.exists(path):
            return None
        return subprocess.run([path], capture_output=True, text=True).stdout.strip()


def main():
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        c = Checkout(os.path.join(folder, "a [checkout]"))
        expect(c.build() and c.status == 0 and c.greet() == "one", "the first build made greet")
        expect(not c.build() and c.status == 0, "an unchanged checkout started CMake")

        # Changes that must be built, one after the other; each must leave
        # the next run with nothing to do.
        def edit():
            c.write("native/greet.c", program("two"))

        def add():
            c.write("native/new.h", "")

        def remove():
            os.remove(os.path.join(c.root, "native", "new.h"))

        def delete_program():
            os.remove(os.path.join(c.tree, "greet"))

        for name, change in (("an edited source", edit), ("an added file", add),
                             ("a removed file", remove), ("a deleted program", delete_program)):
            change()
            expect(c.build() and c.status == 0, f"{name} was not built")
            expect(not c.build(), f"the build after {name} left something to do")
        expect(c.greet() == "two", "greet does not say what its edited source says")

        # What git ignores is no change: files written in the build folder
        # or in a Python cache that exists (making one is a change of its
        # parent folder, built once).
        c.write("build/notes.txt", "x")
        c.write("tools/__pycache__/x.pyc", "x")
        c.build()
        c.write("build/notes.txt", "y")
        c.write("tools/__pycache__/x.pyc", "y")
        expect(not c.build(), "a file in the build folder or a Python cache started CMake")

        # A failed build stays failed until it is mended.
        c.write("native/greet.c", "this is not C\n")
        expect(c.build() and c.status != 0, "a broken source built")
        expect(c.build() and c.status != 0, "a failed build was taken as done")
        c.write("native/greet.c", program("three"))
        expect(c.build() and c.status == 0 and c.greet() == "three", "the mended source was not built")

        # Named targets: only those.
        d = Checkout(os.path.join(folder, "d"))
        expect(d.build("greet") and d.status == 0, "the target greet was not built")
        expect(os.path.exists(os.path.join(d.tree, "greet")) and
               not os.path.exists(os.path.join(d.tree, "other")), "not only greet was built")
        expect(not d.build("greet"), "an unchanged target started CMake")
        expect(d.build() and os.path.exists(os.path.join(d.tree, "other")),
               "the whole tree after a target did not build the rest")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
