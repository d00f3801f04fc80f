"""The switch and the version gate of the uses of the toolkit's internals
(host/include/fenkinternals.h), each case in a child: the switch is read
once per process."""
import json
import os
import subprocess
import sys

import pytest

NAMES = ["icon-view-items", "combo-list-style", "combo-button", "gi-instance-dict",
         "gi-signal-helper"]

REPORT = r"""
import ctypes, json, sys
import fenkui
host = ctypes.CDLL(fenkui._fenkui.__file__)
host.fenk_internal_find.argtypes = [ctypes.c_char_p]
host.fenk_internal_name.restype = ctypes.c_char_p
if len(sys.argv) > 1:  # another PyGObject than the one loaded
    host.fenk_internals_set_binding_version(*map(int, sys.argv[1:]))
names = [host.fenk_internal_name(i).decode() for i in range(5)]
assert host.fenk_internal_name(5) is None and host.fenk_internal_find(b"no-such") == -1
assert all(host.fenk_internal_find(n.encode()) == i for i, n in enumerate(names))
print(json.dumps({n: bool(host.fenk_internal_in_use(i)) for i, n in enumerate(names)}))
"""


def in_use(switch, *version):
    env = dict(os.environ)
    env.pop("FENK_PLAIN_TOOLKIT", None)
    if switch is not None:
        env["FENK_PLAIN_TOOLKIT"] = switch
    proc = subprocess.run([sys.executable, "-c", REPORT, *map(str, version)], env=env,
                          capture_output=True, text=True, timeout=60)
    assert proc.returncode == 0, proc.stderr
    return json.loads(proc.stdout.splitlines()[-1]), proc.stderr


@pytest.mark.parametrize("switch, off", [
    (None, []),
    ("", []),
    ("0", []),
    ("1", NAMES),
    ("all", NAMES),
    ("icon-view-items", ["icon-view-items"]),
    (" combo-button , gi-signal-helper", ["combo-button", "gi-signal-helper"]),
])
def test_switch_turns_off_exactly_the_uses_named(switch, off):
    # This machine's GTK and PyGObject are within every gate.
    used, _ = in_use(switch)
    assert [name for name in NAMES if not used[name]] == off


def test_unknown_name_is_reported_and_the_others_still_read():
    used, err = in_use("icon-view-item,combo-button")
    assert 'no internal named "icon-view-item"' in err
    assert [name for name in NAMES if not used[name]] == ["combo-button"]


@pytest.mark.parametrize("version, gi_in_use", [
    ((3, 42), True), ((3, 50), True), ((3, 41), False), ((3, 51), False), ((4, 42), False),
    ((0, 0), False),  # a PyGObject whose version could not be read
])
def test_pygobject_uses_gated_by_its_version(version, gi_in_use):
    used, _ = in_use(None, *version)
    assert (used["gi-instance-dict"], used["gi-signal-helper"]) == (gi_in_use, gi_in_use)
    assert used["icon-view-items"]  # GTK's gate is GTK's version alone
