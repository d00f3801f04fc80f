"""Whether a use of the toolkit's internals is on in this process
(host/include/fenkinternals.h): FENK_PLAIN_TOOLKIT, or a version outside
its gate, turns it off. Tests of what only the internal gives are skipped
without it; the rest hold on the plain path too."""
import ctypes

import pytest

import fenkui

_host = ctypes.CDLL(fenkui._fenkui.__file__)  # and the host libraries it links
_host.fenk_internal_find.argtypes = [ctypes.c_char_p]


def in_use(name):
    use = _host.fenk_internal_find(name.encode())
    assert use >= 0, f"no internal named {name!r}"
    return bool(_host.fenk_internal_in_use(use))


def needs(*names):
    """Skips a test of what the named internals give while one is off."""
    off = [name for name in names if not in_use(name)]
    return pytest.mark.skipif(bool(off), reason="needs " + ", ".join(off))


# The long list of IntComboBox as GTK's list mode, opened by GTK's own button;
# without them GTK's menu stays, and the long list opens in its place.
LONG_LIST_MODE = ("combo-list-style", "combo-button")


def long_list_mode():
    return all(map(in_use, LONG_LIST_MODE))
