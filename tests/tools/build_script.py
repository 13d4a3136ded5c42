#!/usr/bin/env python3
"""tools/build.sh leaves what is up to date to Ninja and checks only what no
build tool sees: run on a copy of the script in a small checkout of its own
(a native tree of two programs), a tree last built before the package
database changed is built again from clean (a build root linking to the tree
shares what it has seen), a tree of another generator is made anew, a failed
build fails the script, and named targets build only those."""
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
        self.packages = os.path.join(folder, "dpkg-status")
        self.write("dpkg-status", "")
        self.tree = os.path.join(folder, "build", "native")

    def write(self, name, text):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)

    def build(self, *targets, build_root=None):
        """Runs build.sh for the native tree; the commands Ninja ran."""
        env = dict(os.environ, VELDRA_PACKAGE_DATABASE=self.packages)
        if build_root:
            env["VELDRA_BUILD_DIR"] = build_root
        result = subprocess.run([os.path.join(self.root, "tools", "build.sh"), "native", *targets],
                                capture_output=True, text=True, env=env)
        self.status = result.returncode
        tree = os.path.join(build_root, "native") if build_root else self.tree
        with open(tree + ".build.log") as log:
            return [line for line in log if line.startswith("[")]

    def built(self, name):
        return os.path.exists(os.path.join(self.tree, name))


def main():
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        c = Checkout(os.path.join(folder, "a [checkout]"))
        expect(c.build() and c.status == 0 and c.built("greet"), "the first build made no greet")
        expect(not c.build() and c.status == 0, "an unchanged tree was built again")

        # A package installed after the last build: every object again, once.
        later = os.stat(os.path.join(c.tree, "packages-seen")).st_mtime + 5
        os.utime(c.packages, (later, later))
        steps = c.build()
        expect(c.status == 0 and any("greet.c" in s for s in steps) and
               any("other.c" in s for s in steps), "a package change did not rebuild from clean")
        os.utime(c.packages, (later - 10, later - 10))
        expect(not c.build(), "the build after a package change left something to do")

        # A build root of its own that links to the tree (as the start-up
        # benchmark makes) shares what the tree has seen.
        linked = os.path.join(folder, "linked")
        os.makedirs(linked)
        os.symlink(c.tree, os.path.join(linked, "native"))
        expect(not c.build(build_root=linked) and c.status == 0,
               "a build root linking to the tree built it again")

        # A tree made by another generator (its cache says which) is made
        # anew with Ninja.
        shutil.rmtree(c.tree)
        c.write("build/native/CMakeCache.txt", "CMAKE_GENERATOR:INTERNAL=Unix Makefiles\n")
        expect(c.build() and c.status == 0 and c.built("build.ninja"),
               "a tree of another generator was not made anew with Ninja")

        # A failed build fails the script.
        c.write("native/greet.c", "this is not C\n")
        c.build()
        expect(c.status != 0, "a broken source built")

        # Named targets: only those.
        d = Checkout(os.path.join(folder, "d"))
        expect(d.build("greet") and d.status == 0 and d.built("greet") and not d.built("other"),
               "not only the target greet was built")
        expect(d.build() and d.built("other"), "the whole tree after a target did not build the rest")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
