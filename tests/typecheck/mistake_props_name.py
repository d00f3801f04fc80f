"""A misspelt property through props: the widget's own and one it has
from GTK."""
import fenkui

entry = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
entry.props.left_number = 2.0
entry.props.visible = True
entry.props.left_numbr = 2.0  # error: left_numbr
shown: bool = entry.props.visibel  # error: visibel
