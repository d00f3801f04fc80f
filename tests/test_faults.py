"""Faults of the host's colour profile history file: a failed write leaves
the old file as it was; an unreadable or corrupt file gives an empty
history and a warning, never a failure or a hang. A save never loses a
file that holds no history (it is kept as a backup first) and keeps the
file's permission bits."""
import os
import resource
import signal
import stat
import threading

import pytest

import fenkui
from gi.repository import GLib

HEADER = "# fenk colour profile history 1\n"


@pytest.fixture
def host_warnings():
    """The host's GLib warnings (no log domain) during the test."""
    seen = []
    handler = GLib.log_set_handler("", GLib.LogLevelFlags.LEVEL_WARNING,
                                   lambda domain, level, message, _: seen.append(message), None)
    yield seen
    GLib.log_remove_handler("", handler)


def profiles(store):
    return [(row[1], row[2]) for row in store if row[1]]


def test_failed_write_keeps_the_old_history(tmp_path, host_warnings):
    history = tmp_path / "profilerc"
    fenkui.ColorProfileStore(str(history)).add("/p/one.icc", "One")
    kept = history.read_bytes()
    store = fenkui.ColorProfileStore(str(history))
    # Root writes everywhere: a file size limit makes the write fail instead.
    soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    old_handler = signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (8, hard))
    try:
        store.add("/p/two.icc", "Two")
    finally:
        resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
        signal.signal(signal.SIGXFSZ, old_handler)
    assert any("cannot save colour profile history" in w for w in host_warnings)
    assert history.read_bytes() == kept
    assert profiles(store) == [("/p/two.icc", "Two"), ("/p/one.icc", "One")]  # kept in memory
    assert profiles(fenkui.ColorProfileStore(str(history))) == [("/p/one.icc", "One")]
    assert [p.name for p in tmp_path.iterdir()] == ["profilerc"]  # no temporary file left


def unblock_fifo_later(path):
    """Bounds a read that blocks on the FIFO: a writer comes and goes."""
    def write():
        fd = os.open(path, os.O_WRONLY)
        os.close(fd)
    timer = threading.Timer(5.0, write)
    timer.daemon = True
    timer.start()
    return timer


@pytest.mark.parametrize("kind", ["directory", "fifo", "too large"])
def test_unreadable_history_is_empty_with_a_warning(tmp_path, host_warnings, kind):
    history = tmp_path / "profilerc"
    timer = None
    if kind == "directory":
        history.mkdir()
    elif kind == "fifo":
        os.mkfifo(history)
        timer = unblock_fifo_later(history)
    else:
        with open(history, "wb") as f:  # sparse: 2 MiB of nothing
            f.write(HEADER.encode())
            f.truncate(2 << 20)
    store = fenkui.ColorProfileStore(str(history))
    if timer:
        timer.cancel()
    assert profiles(store) == []
    assert any("cannot read colour profile history" in w for w in host_warnings)


@pytest.mark.parametrize("text", [
    b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
    b"not a history\n/p/one.icc\tOne\n",
    HEADER.encode() + b"/p/one.icc\tOne\n/p/two.icc\n",
    HEADER.encode() + b"/p/one.icc\t\xff\xfe\n",
    HEADER.encode() + b"/p/one.icc\tOne\0\n",
    HEADER.encode() + b"/p/one.icc\tOne\textra\n",
    HEADER.encode() + b"\tno file name\n",
], ids=["binary", "no header", "no label", "label not utf-8", "nul", "three fields", "empty name"])
def test_corrupt_history_is_empty_with_a_warning(tmp_path, host_warnings, text):
    history = tmp_path / "profilerc"
    history.write_bytes(text)
    store = fenkui.ColorProfileStore(str(history))
    assert profiles(store) == []
    assert any("is corrupt" in w for w in host_warnings)
    store.add("/p/new.icc", "New")  # the next save replaces the corrupt file
    assert profiles(fenkui.ColorProfileStore(str(history))) == [("/p/new.icc", "New")]


def test_missing_history_is_empty_without_a_warning(tmp_path, host_warnings):
    assert profiles(fenkui.ColorProfileStore(str(tmp_path / "none"))) == []
    assert host_warnings == []


# A file at the history's path that holds no history is another file of the
# user's: a save keeps it (as "<history>.corrupt") before writing the history.
NOT_HISTORIES = {
    "binary": b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
    "text": b"precious notes\n",
    "bad line": HEADER.encode() + b"/p/one.icc\n",
}


@pytest.mark.parametrize("text", NOT_HISTORIES.values(), ids=NOT_HISTORIES.keys())
def test_save_keeps_a_file_that_is_no_history(tmp_path, host_warnings, text):
    history = tmp_path / "profilerc"
    history.write_bytes(text)
    os.chmod(history, 0o640)
    fenkui.ColorProfileStore(str(history)).add("/p/new.icc", "New")
    backup = tmp_path / "profilerc.corrupt"
    assert backup.read_bytes() == text
    assert os.stat(backup).st_mode & 0o777 == 0o640
    assert any("kept as '%s'" % backup in w for w in host_warnings)
    assert profiles(fenkui.ColorProfileStore(str(history))) == [("/p/new.icc", "New")]


def test_save_never_writes_over_an_earlier_backup(tmp_path):
    history = tmp_path / "profilerc"
    for n, text in enumerate([b"first\n", b"second\n", b"third\n"]):
        history.write_bytes(text)
        fenkui.ColorProfileStore(str(history)).add("/p/%d.icc" % n, "")
    assert (tmp_path / "profilerc.corrupt").read_bytes() == b"first\n"
    assert (tmp_path / "profilerc.corrupt.1").read_bytes() == b"second\n"
    assert (tmp_path / "profilerc.corrupt.2").read_bytes() == b"third\n"


def test_save_keeps_a_history_too_large_to_read(tmp_path):
    history = tmp_path / "profilerc"
    with open(history, "wb") as f:  # sparse: 2 MiB, mostly nothing
        f.write(HEADER.encode())
        f.truncate(2 << 20)
    fenkui.ColorProfileStore(str(history)).add("/p/new.icc", "New")
    assert os.path.getsize(tmp_path / "profilerc.corrupt") == 2 << 20
    assert profiles(fenkui.ColorProfileStore(str(history))) == [("/p/new.icc", "New")]


@pytest.mark.parametrize("content", [b"", HEADER.encode()], ids=["empty", "empty history"])
def test_save_replaces_what_there_is_nothing_to_keep_of(tmp_path, host_warnings, content):
    history = tmp_path / "profilerc"
    history.write_bytes(content)
    fenkui.ColorProfileStore(str(history)).add("/p/new.icc", "New")
    assert [p.name for p in tmp_path.iterdir()] == ["profilerc"]
    assert not any("kept as" in w for w in host_warnings)


def test_save_does_not_replace_a_fifo(tmp_path, host_warnings):
    history = tmp_path / "profilerc"
    os.mkfifo(history)
    timer = unblock_fifo_later(history)  # bounds a read that blocked, if any
    fenkui.ColorProfileStore(str(history)).add("/p/new.icc", "New")
    timer.cancel()
    assert stat.S_ISFIFO(os.stat(history).st_mode)
    assert any("cannot save colour profile history" in w and "not a regular file" in w
               for w in host_warnings)


@pytest.mark.parametrize("mode", [0o600, 0o640, 0o666])
def test_save_keeps_the_permission_bits(tmp_path, mode):
    history = tmp_path / "profilerc"
    fenkui.ColorProfileStore(str(history)).add("/p/one.icc", "One")
    os.chmod(history, mode)
    fenkui.ColorProfileStore(str(history)).add("/p/two.icc", "Two")
    assert os.stat(history).st_mode & 0o7777 == mode
