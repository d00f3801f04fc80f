"""The text parsers' fuzz targets (tests/fuzz) replayed over their seed
corpora and over the findings kept as regression cases: the same targets
and oracles that `make fuzz-parsers` runs under libFuzzer, built by every
build as plain programs (build/fuzz/replay-<target>), so every test run
checks them without fuzzing (under the sanitizers in `make asan`)."""
import os
import subprocess

import pytest

import fenkui

FUZZ = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fuzz")
TARGETS = sorted(os.listdir(os.path.join(FUZZ, "corpus")))
# build/python/fenkui -> build/fuzz
REPLAYERS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(fenkui.__file__)))), "fuzz")


@pytest.mark.parametrize("target", TARGETS)
def test_corpus_and_regressions_hold(target):
    replay = os.path.join(REPLAYERS, "replay-" + target)
    if not os.path.isdir(REPLAYERS):
        pytest.skip("no build tree beside the modules (an installed package)")
    assert os.path.exists(replay), f"the build made no replayer of {target}"
    inputs = [os.path.join(FUZZ, kind, target) for kind in ("corpus", "regressions")]
    run = subprocess.run([replay, *[p for p in inputs if os.path.isdir(p)]],
                         capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr[-4000:]
    assert run.stdout.split()[0] != "0", "no inputs"
