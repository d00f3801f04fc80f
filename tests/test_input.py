"""Runs the input tests of tests/input on a desktop of their own: an Xvfb
server at 1024x768 (a free display number, so that runs side by side do not
meet) with a window manager, where xdotool's synthesised input reaches the
widgets as a person's would. Each file runs in a child interpreter whose
default display is that desktop; its failures show here with its output."""
import os
import shutil
import subprocess
import sys

import pytest

from input_fixtures import TIMEOUT, WINDOW_MANAGER, child_env, start_xvfb

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = sorted(name for name in os.listdir(os.path.join(HERE, "input"))
               if name.startswith("test_") and name.endswith(".py"))


@pytest.fixture(scope="module")
def own_desktop(tmp_path_factory):
    missing = [tool for tool in ("Xvfb", WINDOW_MANAGER[0], "xdotool") if not shutil.which(tool)]
    if missing:
        pytest.skip("input tests need " + ", ".join(missing) + " (tools/install-deps)")
    server, name = start_xvfb()
    manager = subprocess.Popen(WINDOW_MANAGER, env=child_env(name), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    shots = os.environ.get("FENKUI_SCREENSHOTS") or str(tmp_path_factory.mktemp("screenshots"))
    try:
        yield name, shots
    finally:
        manager.terminate()
        manager.wait(TIMEOUT)
        server.terminate()
        server.wait(TIMEOUT)


@pytest.mark.parametrize("name", FILES)
def test_input(own_desktop, name):
    display, shots = own_desktop
    # The child keeps this interpreter's environment (a sanitizer's preload
    # included); only the display and the screenshot folder differ.
    env = dict(os.environ, DISPLAY=display, FENKUI_INPUT_DESKTOP="1", FENKUI_SCREENSHOTS=shots)
    env.pop("WAYLAND_DISPLAY", None)
    proc = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                           "-rfE", os.path.join(HERE, "input", name)],
                          cwd=os.path.dirname(HERE), env=env, capture_output=True, text=True,
                          timeout=600)
    print(proc.stdout[-20000:], proc.stderr[-5000:], "screenshots in", shots)
    assert proc.returncode == 0, proc.stdout[-20000:] + proc.stderr[-5000:]
