"""An enumeration value of another type: a Gtk.Orientation where the
entry's AspectType belongs (both are ints at run time)."""
import fenkui
from gi.repository import Gtk

entry = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
entry.set_aspect(fenkui.AspectType.LANDSCAPE)
entry.set_aspect(Gtk.Orientation.VERTICAL)  # error: "Orientation"
