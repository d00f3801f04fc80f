"""A property set to a value of the wrong type, and a misspelt property
of the widget's own."""
import fenkui

entry = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
entry.props.left_number = 2.0
entry.props.left_number = "two"  # error: "float"
selector = fenkui.PageSelector()
count: str = selector.props.n_pages  # error: "str"
