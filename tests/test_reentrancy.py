"""Re-entrancy: handlers of every signal of the module's classes, and the
callbacks the module takes, that destroy the widget, drop its last Python
reference, construct it again, raise, return a wrong type or call the
triggering method again. Each case must end normally or with a clean Python
exception, without a GLib warning or critical.

The cases (reentrancy_cases.py) run in subprocesses with
G_DEBUG=fatal-criticals: a crash or a critical ends only the process, the
harness reports the case and goes on with the next one in a new process.

Under valgrind: the suite's own valgrind does not follow the cases'
processes (make valgrind runs it with --trace-children=no). When
FENKUI_VALGRIND_CHILD holds a valgrind command line, e.g.
  FENKUI_VALGRIND_CHILD="valgrind --tool=memcheck --suppressions=tools/valgrind.supp
                         --log-file=build/valgrind.%p.log ..."
each case process runs under it instead (relative paths in it are taken
from the directory pytest runs in), with PYTHONMALLOC=malloc and
G_SLICE=always-malloc; the cases then go in groups to processes that run
side by side, and the time limits grow. What memcheck finds is in its logs
(tools/valgrind_report.py reads them); a case only fails here when its
process dies. Without the variable, nothing of this changes the run."""
import concurrent.futures
import os
import re
import shlex
import signal
import subprocess
import sys

import pytest

import reentrancy_cases as cases

RUNNER = os.path.join(os.path.dirname(__file__), "reentrancy_cases.py")
GLIB_NOISE = re.compile(r"\bWarning: |-WARNING \*\*|-CRITICAL \*\*|\bCRITICAL\b")
MARKER = re.compile(r"^=== case (.+)$", re.M)


VALGRIND_CHILD = shlex.split(os.environ.get("FENKUI_VALGRIND_CHILD", ""))
SLOWDOWN = 30 if VALGRIND_CHILD else 1  # memcheck runs the cases this much slower
CASES_PER_VALGRIND_PROCESS = 25


def run_cases(names, timeout=600, valgrind=VALGRIND_CHILD):
    """{name: (outcome, what the case printed on stderr)}; a case whose
    process died gets the outcome "crashed" and the rest run in a new one."""
    if valgrind and len(names) > CASES_PER_VALGRIND_PROCESS:
        groups = [names[i:i + CASES_PER_VALGRIND_PROCESS]
                  for i in range(0, len(names), CASES_PER_VALGRIND_PROCESS)]
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
            results = {}
            for part in pool.map(lambda group: run_cases(group, timeout, valgrind), groups):
                results.update(part)
            return results
    # The runner runs from the tests directory (under valgrind: from here,
    # for the paths in the command line): paths become absolute.
    path = os.pathsep.join(os.path.abspath(p) for p in sys.path if p)
    env = dict(os.environ, G_DEBUG="fatal-criticals", PYTHONFAULTHANDLER="1", PYTHONPATH=path)
    command, cwd = [sys.executable, RUNNER], os.path.dirname(RUNNER)
    if valgrind:
        env.update(PYTHONMALLOC="malloc", G_SLICE="always-malloc",
                   FENKUI_CASE_TIME_LIMIT=str(cases.CASE_TIME_LIMIT * SLOWDOWN))
        command, cwd = valgrind + command, None
        timeout *= SLOWDOWN
    results, pending = {}, list(names)
    while pending:
        # The runner ends itself on a case that hangs (with its stack); the
        # timeout here is the last resort.
        proc = subprocess.run(command + pending, env=env, timeout=timeout,
                              capture_output=True, text=True, cwd=cwd)
        stderr = split_stderr(proc.stderr)
        for line in proc.stdout.splitlines():
            if line.startswith("RESULT\t"):
                _, name, outcome = line.split("\t", 2)
                results[name] = (outcome, stderr.get(name, ""))
        done = [name for name in pending if name in results]
        status = proc.returncode
        why = signal.Signals(-status).name if status < 0 else "exit status %d" % status
        if len(done) == len(pending):
            if status != 0:  # at the end: the last case left something behind
                results[done[-1]] = ("crashed at exit after it (%s)" % why, proc.stderr[-3000:])
            break
        crashed = pending[len(done)]
        results[crashed] = ("crashed (%s)" % why, stderr.get(crashed, proc.stderr[-3000:]))
        pending = pending[len(done) + 1:]
    return results


def split_stderr(text):
    """What each case printed, by the runner's markers."""
    parts = MARKER.split(text)
    return {parts[i]: parts[i + 1] for i in range(1, len(parts) - 1, 2)}


ALL_CASES = cases.case_names()


@pytest.fixture(scope="module")
def results():
    return run_cases(ALL_CASES)


@pytest.mark.parametrize("name", ALL_CASES)
def test_case_ends_cleanly(results, name):
    outcome, printed = results[name]
    if outcome.startswith("skip"):
        pytest.skip(outcome)
    assert outcome == "ok" or outcome.startswith("raised "), (outcome, printed[-3000:])
    noise = [line for line in printed.splitlines() if GLIB_NOISE.search(line)]
    assert not noise, printed[-3000:]


# ------------------------------------------------------------ the harness

def test_every_signal_has_a_recipe_and_every_recipe_a_signal():
    signals = cases.module_signals()
    assert cases.missing_recipes(signals, cases.SIGNAL_RECIPES) == []
    assert sorted(set(cases.SIGNAL_RECIPES) - signals) == []


def test_a_signal_without_a_recipe_is_reported():
    signals = cases.module_signals() | {("FenkPlanted", "planted-signal")}
    recipes = dict(cases.SIGNAL_RECIPES)
    del recipes[("FenkZoomModel", "zoomed")]
    assert cases.missing_recipes(signals, recipes) == [
        ("FenkPlanted", "planted-signal"), ("FenkZoomModel", "zoomed")]


def test_a_signal_left_without_a_recipe_is_emitted_on_its_sample():
    """A new class's signal is covered once its row is written: emitted on
    the class's sample with a value of each parameter type. One whose
    values cannot be made (the pattern's pixels) is still reported."""
    explicit = dict(cases.EXPLICIT_RECIPES)
    del explicit[("FenkZoomModel", "zoomed")], explicit[("FenkPatternSelectButton", "pattern-set")]
    recipes = cases.with_emission(cases.module_signals(), explicit)
    assert list(recipes[("FenkZoomModel", "zoomed")].triggers) == ["emit"]
    for behaviour in ("fires", "destroy", "drop", "again"):
        assert cases.run_signal_case("FenkZoomModel", "zoomed", "emit", behaviour, recipes) is None
    assert cases.missing_recipes(cases.module_signals(), recipes) == [
        ("FenkPatternSelectButton", "pattern-set")]


def test_a_recipe_that_does_not_fire_is_reported():
    recipes = {("FenkZoomModel", "zoomed"): cases.Recipe(
        cases.fenkui.ZoomModel, {"get_factor": lambda o: o().get_factor()})}
    assert "did not make zoomed fire" in cases.run_signal_case(
        "FenkZoomModel", "zoomed", "get_factor", "fires", recipes)


# The planted faults run outside memcheck: under make valgrind their logs
# would join the run's report as faults of our own (the valgrind harness
# has a test of its own, with its own log).
def test_harness_reports_warnings_criticals_and_goes_on():
    results = run_cases(
        ["planted-warning", "planted-critical", "FenkZoomModel::zoomed::zoom::fires"],
        valgrind=())
    outcome, printed = results["planted-warning"]
    assert outcome == "ok" and GLIB_NOISE.search(printed)
    outcome, printed = results["planted-critical"]
    assert outcome == "crashed (SIGTRAP)" or outcome == "crashed (SIGABRT)", outcome
    assert "g_object_ref" in printed
    assert results["FenkZoomModel::zoomed::zoom::fires"][0] == "ok"


def test_construction_hooks_wrap_what_is_emitted_on_and_catch_a_floating_object():
    results = run_cases(["construct::ProcBrowserDialog", "planted-emission-on-floating"],
                        valgrind=())
    outcome, printed = results["construct::ProcBrowserDialog"]
    assert outcome == "ok", printed[-3000:]
    wrapped = re.search(r"^wrapped on: (.*)$", printed, re.M).group(1).split()
    assert {"FenkBrowser::search", "GtkWidget::show"} <= set(wrapped)
    outcome, printed = results["planted-emission-on-floating"]
    assert outcome in ("crashed (SIGTRAP)", "crashed (SIGABRT)", "crashed (SIGSEGV)"), outcome


def test_harness_reports_a_process_that_fails_after_its_cases():
    results = run_cases(["FenkZoomModel::zoomed::zoom::fires", "planted-failure-at-exit"],
                        valgrind=())
    assert results["FenkZoomModel::zoomed::zoom::fires"][0] == "ok"
    assert results["planted-failure-at-exit"][0] == "crashed at exit after it (exit status 3)"


@pytest.mark.skipif("libasan" not in os.environ.get("LD_PRELOAD", ""),
                    reason="only a build with the address sanitizer sees this")
def test_harness_reports_what_the_sanitizer_finds():
    outcome, printed = run_cases(["planted-use-after-free"], valgrind=())["planted-use-after-free"]
    assert outcome.startswith("crashed") and "heap-use-after-free" in printed


@pytest.mark.skipif(not VALGRIND_CHILD, reason="only when the cases run under valgrind")
def test_harness_runs_the_cases_under_valgrind(tmp_path):
    # The same command line, with a log of this test's own (memcheck takes
    # the last --log-file given).
    log = tmp_path / "planted.%p.log"
    command = VALGRIND_CHILD + ["--log-file=%s" % log]
    outcome, _ = run_cases(["planted-use-after-free"], valgrind=command)["planted-use-after-free"]
    assert outcome == "ok"  # memcheck reports the read and lets the process go on
    logs = "".join(p.read_text() for p in tmp_path.glob("planted.*.log"))
    assert "Invalid read" in logs, logs[-3000:]
