"""An enumeration member that does not exist: the module's constants are
ASPECT_PORTRAIT and the like, not members of the class."""
import fenkui

entry = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
entry.set_aspect(fenkui.ASPECT_PORTRAIT)
entry.set_aspect(fenkui.AspectType.PORTRAIT)  # error: PORTRAIT
