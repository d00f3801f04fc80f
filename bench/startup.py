"""Figure 5, start-up: `import fenkui` on top of `from gi.repository import
Gtk`, against that import alone, each in a fresh interpreter, many runs
alternating, medians.

Like an installed plug-in, the runs read compiled bytecode: the children
get a private bytecode cache (PYTHONPYCACHEPREFIX, filled by a first run
that is not counted) even where PYTHONDONTWRITEBYTECODE is set, so no run
pays for compiling a module, and nothing is written into the tree.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

from timing import Row

GOAL_MS = 15.0

CHILD = r"""
import json, sys, time
start = time.perf_counter()
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
gtk_done = time.perf_counter()
if sys.argv[1] == "fenkui":
    import fenkui
end = time.perf_counter()
print(json.dumps({"gtk": gtk_done - start, "added": end - gtk_done}))
"""


def child_env(cache):
    env = dict(os.environ)
    env.pop("PYTHONDONTWRITEBYTECODE", None)
    env["PYTHONPYCACHEPREFIX"] = cache
    return env


def one_run(what, env):
    out = subprocess.run([sys.executable, "-c", CHILD, what], env=env, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def run(quick):
    runs = 7 if quick else 51
    with tempfile.TemporaryDirectory(prefix="fenkbench-pyc-") as cache:
        env = child_env(cache)
        one_run("fenkui", env)  # fills the bytecode cache
        alone, added, total = [], [], []
        for _ in range(runs):
            alone.append(one_run("gtk", env)["gtk"])
            both = one_run("fenkui", env)
            added.append(both["added"])
            total.append(both["gtk"] + both["added"])
    gtk_ms = statistics.median(alone) * 1e3
    added_ms = statistics.median(added) * 1e3
    total_ms = statistics.median(total) * 1e3
    return [Row("5 start-up", f"Gtk + import fenkui (adds {added_ms:.1f} ms)", f"{total_ms:.1f} ms",
                "from gi.repository import Gtk", f"{gtk_ms:.1f} ms", total_ms / gtk_ms,
                f"adds <= {GOAL_MS:.0f} ms", added_ms <= GOAL_MS)]
