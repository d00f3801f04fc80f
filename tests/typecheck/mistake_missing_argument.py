"""A constructor called without an argument it needs."""
import fenkui

entry = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
other = fenkui.NumberPairEntry(":", True, 0.001)  # error: max_valid_value
