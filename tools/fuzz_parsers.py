#!/usr/bin/env python3
"""Runs the text parsers' coverage-guided fuzz targets (tests/fuzz, built
with libFuzzer by `make fuzz` into BUILD/fuzz) side by side, each for a set
time, and reports each one's executions, coverage and findings.

Each target starts from its seed corpus and its regression cases (both in
tests/fuzz, which are only read) and keeps what it finds in a working
corpus of its own, BUILD/fuzz-corpus/<target>, so that a later run goes on
from there. A finding (a failed oracle, a sanitizer's report, a crash, a
time-out) is saved under BUILD/fuzz-findings/<target>/; replay it with
BUILD/fuzz/replay-<target> FILE, and once it is fixed, keep it as a
regression case in tests/fuzz/regressions/<target>/ (the test suite replays
those). Exits 1 when any target found something.
"""
import argparse
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FUZZ = os.path.join(ROOT, "tests", "fuzz")


def targets():
    return sorted(os.listdir(os.path.join(FUZZ, "corpus")))


def start(build, target, seconds, logs):
    work = os.path.join(build, "fuzz-corpus", target)
    findings = os.path.join(build, "fuzz-findings", target)
    os.makedirs(work, exist_ok=True)
    os.makedirs(findings, exist_ok=True)
    inputs = [work, os.path.join(FUZZ, "corpus", target)]
    regressions = os.path.join(FUZZ, "regressions", target)
    if os.path.isdir(regressions):
        inputs.append(regressions)
    env = dict(os.environ, G_SLICE="always-malloc",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1",
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=1"))
    log = open(os.path.join(logs, target + ".log"), "w")
    command = [os.path.join(build, "fuzz", "fuzz-" + target), f"-max_total_time={seconds}",
               "-print_final_stats=1", "-timeout=10", "-rss_limit_mb=2048",
               "-artifact_prefix=" + findings + os.sep, *inputs]
    return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env), log


def stats(log_path):
    text = open(log_path, errors="replace").read()
    found = {}
    executed = re.findall(r"stat::number_of_executed_units:\s*(\d+)", text)
    found["executions"] = int(executed[-1]) if executed else None
    coverage = re.findall(r"cov: (\d+) ft: (\d+)", text)
    found["cov"], found["ft"] = map(int, coverage[-1]) if coverage else (None, None)
    corpus = re.findall(r"corp: (\d+)/", text)
    found["corpus"] = int(corpus[-1]) if corpus else None
    rss = re.findall(r"stat::peak_rss_mb:\s*(\d+)", text)
    found["rss_mb"] = int(rss[-1]) if rss else None
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-fuzz", help="the build folder (FENKUI_FUZZ=ON)")
    parser.add_argument("--seconds", type=int, default=60, help="time of each target")
    parser.add_argument("--jobs", type=int, default=len(targets()), help="targets run at once")
    parser.add_argument("--only", help="comma-separated targets (default: all)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    chosen = args.only.split(",") if args.only else targets()
    logs = os.path.join(build, "fuzz-logs")
    os.makedirs(logs, exist_ok=True)
    waiting, running, results = list(chosen), {}, {}
    began = time.monotonic()
    while waiting or running:
        while waiting and len(running) < max(1, args.jobs):
            target = waiting.pop(0)
            running[target] = start(build, target, args.seconds, logs)
        for target, (proc, log) in list(running.items()):
            if proc.poll() is not None:
                log.close()
                results[target] = proc.returncode
                del running[target]
        time.sleep(0.2)
    failed = False
    print(f"{'target':<18}{'executions':>12}{'cov':>7}{'ft':>7}{'corpus':>8}{'rss MB':>8}  findings")
    for target in chosen:
        s = stats(os.path.join(logs, target + ".log"))
        findings = sorted(os.listdir(os.path.join(build, "fuzz-findings", target)))
        failed = failed or results[target] != 0 or bool(findings)
        print(f"{target:<18}{s['executions'] or 0:>12}{s['cov'] or 0:>7}{s['ft'] or 0:>7}"
              f"{s['corpus'] or 0:>8}{s['rss_mb'] or 0:>8}  "
              f"{', '.join(findings) if findings else 'none'}"
              f"{'' if results[target] == 0 else f' (exit {results[target]}, see {logs}/{target}.log)'}")
    print(f"{len(chosen)} targets, {args.seconds} s each, {time.monotonic() - began:.0f} s in all")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
