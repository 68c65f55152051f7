#!/usr/bin/env python3
"""Plants faults in a copy of the project, one at a time, and reports which
ones the tests let through.

    scripts/mutants.sh [--under src/scene,src/app] [--only REGEX] [--list | --check]

The faults come from tests/mutants/faults.txt (its header describes the
format): each is one exact search/replace in one file, with the CTest regexes
of the native and Windows tests that should catch it. The project is copied
once to build/mutants/tree (later runs bring the copy up to date and keep its
build trees, so every build after the first is incremental). For each fault the
copy's file is changed, the trees the fault's tests live in are rebuilt, those
tests run, the file is put back and those trees are rebuilt again. A fault
whose search text is not found exactly once is reported as STALE, never passed
over. The log (build/mutants/mutants.log) keeps every build and the output of
every failing test.

Exit code 0 when every planted fault was caught; 1 when any survived, was stale,
did not build or named no test; 2 on bad arguments or a broken baseline.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build", "mutants")
TREE = os.path.join(WORK, "tree")
FAULTS = os.path.join(ROOT, "tests", "mutants", "faults.txt")
JOBS = os.environ.get("QM_JOBS", "6")
SKIP_TOP = {"build", "out", ".git"}
FIELDS = ("id", "what", "file", "search", "replace", "native", "win")


def fail(message, code=2):
    print(f"mutants: {message}", file=sys.stderr)
    sys.exit(code)


def unescape(text):
    # \n is a line break, \t a tab, \\ a backslash.
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "nt\\":
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_faults(path):
    faults, current, line_no = [], {}, 0

    def finish():
        if not current:
            return
        missing = [f for f in ("id", "what", "file", "search", "replace") if f not in current]
        if missing:
            fail(f"{path}:{current['_line']}: fault without {', '.join(missing)}")
        if "native" not in current and "win" not in current:
            fail(f"{path}:{current['_line']}: fault {current['id']} names no tests")
        faults.append(dict(current))
        current.clear()

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line_no += 1
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                finish()
                continue
            key, sep, value = line.partition(":")
            if not sep or key not in FIELDS:
                fail(f"{path}:{line_no}: expected one of {', '.join(FIELDS)}, got: {line}")
            if key in current:
                fail(f"{path}:{line_no}: {key} given twice")
            if not current:
                current["_line"] = line_no
            value = value[1:] if value.startswith(" ") else value
            current[key] = unescape(value) if key in ("search", "replace") else value.strip()
    finish()
    ids = [f["id"] for f in faults]
    dupes = sorted({i for i in ids if ids.count(i) > 1})
    if dupes:
        fail(f"{path}: fault ids used twice: {', '.join(dupes)}")
    return faults


def sync_tree():
    """Brings the copy up to date with the project. Unchanged files keep their
    times; a changed file is written afresh, so it is newer than anything the
    copy's trees built from its old text."""
    os.makedirs(TREE, exist_ok=True)
    wanted = set()
    for dirpath, dirnames, filenames in os.walk(ROOT):
        rel_dir = os.path.relpath(dirpath, ROOT)
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if d not in SKIP_TOP]
        for name in filenames:
            rel = os.path.normpath(os.path.join(rel_dir, name))
            if rel_dir == "." and name in SKIP_TOP:
                continue
            wanted.add(rel)
            src = os.path.join(ROOT, rel)
            dst = os.path.join(TREE, rel)
            if os.path.islink(src):
                continue
            if os.path.exists(dst):
                with open(src, "rb") as a, open(dst, "rb") as b:
                    if a.read() == b.read():
                        continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst)
            shutil.copymode(src, dst)
    for dirpath, dirnames, filenames in os.walk(TREE):
        rel_dir = os.path.relpath(dirpath, TREE)
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if d not in SKIP_TOP]
        for name in filenames:
            rel = os.path.normpath(os.path.join(rel_dir, name))
            if rel not in wanted:
                os.remove(os.path.join(TREE, rel))


def run(cmd, log, cwd=None):
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"\n$ {' '.join(cmd)}\n")
        out.flush()
        return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def native_dir():
    return os.path.join(TREE, "build", "native")


def win_dir():
    return os.path.join(TREE, "build", "win")


def configure(need_win, log):
    """Configures and builds the copy's trees the way the test command does (scripts/configure.sh)."""
    steps = [f'. "{TREE}/scripts/configure.sh"',
             f'qm_configure_native "{native_dir()}" tests -DQM_BUILD_BENCH=OFF', f'qm_build "{native_dir()}"']
    if need_win:
        steps += [f'qm_configure_win "{win_dir()}" "{native_dir()}" tests', f'qm_build "{win_dir()}"']
    env = dict(os.environ, QM_JOBS=JOBS)
    with open(log, "a", encoding="utf-8") as out:
        out.write("\n$ " + " && ".join(steps) + "\n")
        out.flush()
        code = subprocess.run(["bash", "-c", " && ".join(steps)], env=env, stdout=out,
                              stderr=subprocess.STDOUT).returncode
    if code != 0:
        fail(f"the copy's trees do not configure or build (see {log})")


def ctest(tree, regex, log):
    """0: all passed; 1: some failed; 3: no test matched."""
    cmd = ["ctest", "--test-dir", tree, "-R", regex, "-j", JOBS, "--timeout", "300", "--output-on-failure"]
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"\n$ {' '.join(cmd)}\n")
        out.flush()
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        out.write(p.stdout)
    if "No tests were found" in p.stdout:
        return 3
    return 0 if p.returncode == 0 else 1


def main():
    parser = argparse.ArgumentParser(description="Plant the listed faults one at a time and report the survivors.")
    parser.add_argument("--under", default="", help="only faults in files under these comma-separated folders")
    parser.add_argument("--only", default="", help="only faults whose id matches this regex")
    parser.add_argument("--list", action="store_true", help="print the selected faults and stop")
    parser.add_argument("--check", action="store_true",
                        help="only check that every selected fault's search text is found once in the project")
    args = parser.parse_args()

    faults = read_faults(FAULTS)
    if args.under:
        folders = [u.strip().rstrip("/") + "/" for u in args.under.split(",") if u.strip()]
        faults = [f for f in faults if any(f["file"].startswith(u) for u in folders)]
    if args.only:
        faults = [f for f in faults if re.search(args.only, f["id"])]
    if not faults:
        fail("no fault selected")
    if args.list:
        for f in faults:
            print(f"{f['id']:<34} {f['file']:<36} {f['what']}")
        return 0

    if args.check:
        stale = 0
        for f in faults:
            path = os.path.join(ROOT, f["file"])
            count = open(path, encoding="utf-8").read().count(f["search"]) if os.path.exists(path) else 0
            if count != 1:
                stale += 1
                print(f"STALE: {f['id']} ({f['file']}): search text found {count} times")
        print(f"mutants: {len(faults)} faults checked, {stale} stale")
        return 1 if stale else 0

    os.makedirs(WORK, exist_ok=True)
    log = os.path.join(WORK, "mutants.log")
    open(log, "w").close()
    need_win = any("win" in f for f in faults)
    started = time.time()
    print(f"mutants: {len(faults)} faults; copy in build/mutants/tree, log in build/mutants/mutants.log")
    sync_tree()
    configure(need_win, log)

    # The baseline: every test named must pass before any fault is planted.
    for key, tree in (("native", native_dir()), ("win", win_dir())):
        regexes = sorted({f[key] for f in faults if key in f})
        if not regexes:
            continue
        result = ctest(tree, "|".join(regexes), log)  # alternation binds loosest: no groups needed
        if result != 0:
            fail(f"the {key} tests fail before any fault is planted (see {log})")

    results = []
    for n, fault in enumerate(faults, 1):
        path = os.path.join(TREE, fault["file"])
        label = f"[{n}/{len(faults)}] {fault['id']}"
        if not os.path.exists(path):
            results.append((fault, "STALE", "the file is gone"))
            print(f"{label}: STALE: {fault['file']} does not exist", flush=True)
            continue
        with open(path, encoding="utf-8") as f:
            original = f.read()
        count = original.count(fault["search"])
        if count != 1:
            results.append((fault, "STALE", f"search text found {count} times"))
            print(f"{label}: STALE: search text found {count} times in {fault['file']}", flush=True)
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(original.replace(fault["search"], fault["replace"]))
        outcome, detail = "SURVIVED", ""
        built = []  # trees now holding the fault: rebuilt once the file is back
        try:
            for key, tree in (("native", native_dir()), ("win", win_dir())):
                if key not in fault:
                    continue
                built.append(tree)
                if run(["cmake", "--build", tree, "-j", JOBS], log) != 0:
                    outcome, detail = "NO-BUILD", f"the {key} tree does not build with it"
                    break
                result = ctest(tree, fault[key], log)
                if result == 3:
                    outcome, detail = "NO-TESTS", f"the {key} regex matches no test"
                    break
                if result == 1:
                    outcome, detail = "caught", f"by the {key} tests"
                    break
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        # Tests of one tree use programs of the other (the Windows runs compare with the
        # native xmrender): no tree may carry a fault into the next one's tests.
        for tree in built:
            if run(["cmake", "--build", tree, "-j", JOBS], log) != 0:
                fail(f"the copy does not build again once {fault['id']} is taken out (see {log})")
        results.append((fault, outcome, detail))
        print(f"{label}: {outcome} {detail}".rstrip(), flush=True)

    planted = [r for r in results if r[1] != "STALE"]
    by = {k: [r for r in results if r[1] == k] for k in ("caught", "SURVIVED", "STALE", "NO-BUILD", "NO-TESTS")}
    print()
    print(f"mutants: planted {len(planted)}, caught {len(by['caught'])}, survived {len(by['SURVIVED'])}, "
          f"stale {len(by['STALE'])}, did not build {len(by['NO-BUILD'])}, no tests {len(by['NO-TESTS'])} "
          f"({round(time.time() - started)} s)")
    for kind in ("SURVIVED", "STALE", "NO-BUILD", "NO-TESTS"):
        for fault, _, detail in by[kind]:
            print(f"  {kind}: {fault['id']} ({fault['file']}): {fault['what']}" + (f"; {detail}" if detail else ""))
    return 0 if len(by["caught"]) == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
