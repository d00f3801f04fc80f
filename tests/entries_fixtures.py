"""Shared helpers of the entries tests: size entries made the way a plug-in
gets one, showing a widget in a toplevel, and a second __init__."""
import locale

import pytest

import fenkui
from gi.repository import GObject, Gtk

from conftest import run_until

PIXEL, INCH, MM, POINT, PICA = range(5)  # the host's units


@pytest.fixture
def make_size_entry():
    """make_size_entry(fields=2, unit=PIXEL, **props) -> fenkui.SizeEntry."""
    made = []

    def make(fields=2, unit=PIXEL, **props):
        entry = GObject.new(fenkui.SizeEntry, number_of_fields=fields, unit=unit, **props)
        made.append(entry)
        return entry

    yield make
    for entry in made:
        entry.destroy()


@pytest.fixture
def german_numbers():
    """Numbers in the form of a German session ("1,5": LC_NUMERIC, which the
    toolkit's spin buttons follow) for the test's length; skipped where the
    system has no German locale (tools/install-deps makes one)."""
    before = locale.setlocale(locale.LC_NUMERIC)
    for name in ("de_DE.UTF-8", "de_DE.utf8"):
        try:
            locale.setlocale(locale.LC_NUMERIC, name)
            break
        except locale.Error:
            continue
    else:
        pytest.skip("no German locale")
    yield
    locale.setlocale(locale.LC_NUMERIC, before)


def show(toplevel, widget):
    """Packs widget into the toplevel, shows it and waits until it is drawn."""
    toplevel.add(widget)
    toplevel.show_all()
    assert run_until(lambda: widget.get_mapped() and widget.get_allocated_width() > 1)


def check_second_init(make, again, wrong, state):
    """A second __init__ keeps the first object and what was set on it; its
    arguments are still checked as a first call's would be (wrong ones:
    TypeError)."""
    obj = make()
    before = (repr(obj), state(obj))
    obj.__init__(*again)
    assert (repr(obj), state(obj)) == before
    with pytest.raises(TypeError):
        obj.__init__(*wrong)
    assert (repr(obj), state(obj)) == before
