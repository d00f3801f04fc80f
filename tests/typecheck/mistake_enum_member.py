"""A misspelt member of the module's own enumeration."""
import fenkui

entry = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
entry.set_aspect(fenkui.ASPECT_PORTRAIT)
entry.set_aspect(fenkui.AspectType.PORTRAIT)
entry.set_aspect(fenkui.AspectType.PORTRAT)  # error: PORTRAT
