"""Helpers of the accessibility tests: what a screen reader reads of a tree
of accessibles, in-process through ATK or from another process over AT-SPI."""
import os
import shutil
import signal
import subprocess
import sys
import time

import pytest

# Roles of controls a user operates or reads a value from: each needs a
# name, its own or from a label related to it (labelled-by).
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "slider",
                 "spin button", "text", "combo box", "canvas", "ruler", "image"}

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(os.path.dirname(HERE), "examples")


def atk_node(accessible):
    """(role, name, labelled, focusable, children) of an ATK accessible."""
    from gi.repository import Atk
    relations = accessible.ref_relation_set()
    labelled = bool(relations and relations.get_relation_by_type(Atk.RelationType.LABELLED_BY))
    states = accessible.ref_state_set()
    children = [accessible.ref_accessible_child(i)
                for i in range(accessible.get_n_accessible_children())]
    return (Atk.role_get_name(accessible.get_role()).replace("-", " "), accessible.get_name(),
            labelled, states.contains_state(Atk.StateType.FOCUSABLE), [c for c in children if c])


def atspi_node(accessible):
    from gi.repository import Atspi
    labelled = any(r.get_relation_type() == Atspi.RelationType.LABELLED_BY
                   for r in accessible.get_relation_set())
    states = accessible.get_state_set()
    children = [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]
    return (accessible.get_role_name(), accessible.get_name(), labelled,
            states.contains(Atspi.StateType.FOCUSABLE), [c for c in children if c])


def unnamed_controls(root, node=atk_node):
    """Every control below root a screen reader could not name: a list of
    (role, path of the named ancestors)."""
    found = []

    def walk(accessible, path):
        role, name, labelled, focusable, children = node(accessible)
        # An image is a control only when it takes the focus (a preview);
        # a decorative icon is read by its context.
        is_control = role in CONTROL_ROLES and (role != "image" or focusable)
        if is_control and not name and not labelled:
            found.append((role, "/".join(path)))
        for child in children:
            walk(child, path + [name] if name else path)

    walk(root, [])
    return found


def find(root, role, name, node=atspi_node):
    """The first accessible below root with this role and name, or None."""
    r, n, _, _, children = node(root)
    if r == role and n == name:
        return root
    for child in children:
        hit = find(child, role, name, node)
        if hit is not None:
            return hit
    return None


def iterate_main_context(seconds):
    from gi.repository import GLib
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        iterate_main_context(0.1)
    return None


def accessibility_bus_address(session_address):
    """The address the bus launcher gives out, or None while it has none."""
    from gi.repository import Gio, GLib
    try:
        connection = Gio.DBusConnection.new_for_address_sync(
            session_address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        reply = connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                     "GetAddress", None, GLib.VariantType("(s)"),
                                     Gio.DBusCallFlags.NONE, 2000, None)
        connection.close_sync(None)
        return reply.unpack()[0] or None
    except GLib.Error:
        return None


@pytest.fixture(scope="module")
def atspi_bus():
    """A private session bus with the accessibility bus of AT-SPI on it, as a
    desktop session has; torn down with every process it started."""
    launcher_path = next((p for p in ("/usr/libexec/at-spi-bus-launcher",
                                      "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                          if os.path.exists(p)), None)
    if not shutil.which("dbus-daemon") or not launcher_path:
        pytest.skip("dbus-daemon or at-spi-bus-launcher missing (tools/install-deps installs them)")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        pytest.skip("the AT-SPI client library is missing (tools/install-deps installs it)")
    # The buses are the system's programs: not run under a sanitizer that
    # the tests' interpreter may have preloaded.
    plain_env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], capture_output=True, text=True, timeout=20,
                         env=plain_env)
    address, pid = bus.stdout.split()[:2]
    saved = os.environ.get("DBUS_SESSION_BUS_ADDRESS")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    child_env = {k: v for k, v in os.environ.items() if k != "NO_AT_BRIDGE"}
    launcher = subprocess.Popen([launcher_path, "--launch-immediately"], start_new_session=True,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=dict(plain_env, DBUS_SESSION_BUS_ADDRESS=address))
    try:
        # The AT-SPI library aborts the process when its first call finds no
        # accessibility bus: wait until the launcher hands one out.
        if not wait_for(lambda: accessibility_bus_address(address), 60):
            pytest.fail("the accessibility bus did not come up")
        yield child_env
    finally:
        # The launcher's group holds the accessibility bus and the registry.
        for target in (lambda: os.killpg(launcher.pid, signal.SIGTERM),
                       lambda: os.kill(int(pid), signal.SIGTERM)):
            try:
                target()
            except (ProcessLookupError, PermissionError):
                pass
        try:
            launcher.wait(timeout=20)
        except subprocess.TimeoutExpired:
            os.killpg(launcher.pid, signal.SIGKILL)
            launcher.wait()
        if saved is None:
            os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        else:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = saved


@pytest.fixture(scope="module")
def demo_app(atspi_bus, tmp_path_factory):
    """The example dialog running in a child process, as AT-SPI shows it."""
    from gi.repository import Atspi
    log = open(tmp_path_factory.mktemp("demo") / "stderr.txt", "w+")  # a pipe could fill
    child = subprocess.Popen([sys.executable, os.path.join(EXAMPLES, "demo.py"), "--interactive"],
                             env=atspi_bus, stdout=subprocess.DEVNULL, stderr=log)

    def application():
        if child.poll() is not None:
            log.seek(0)
            pytest.fail(f"the example ended ({child.returncode}): {log.read()[-2000:]!r}")
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == child.pid and app.get_child_count():
                return app
        return None

    # Generous: the child starts a whole interpreter and GTK (slower under ASan).
    app = wait_for(application, 90)
    try:
        if app is None:
            pytest.fail("the example never showed up on the accessibility bus")
        # Its dialog is complete once the last section is in the tree.
        wait_for(lambda: find(app, "push button", "Help"), 30)
        yield app
    finally:
        child.terminate()
        try:
            child.wait(timeout=20)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        log.close()
