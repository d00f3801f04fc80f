"""A misspelt signal name, the widget's own and one of GTK's."""
import fenkui


def on_changed(entry: fenkui.NumberPairEntry) -> None:
    print(entry.get_values())


entry = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
entry.connect("numbers-changed", on_changed)
entry.connect("numbers-chnaged", on_changed)  # error: __call__
entry.connect("destory", on_changed)  # error: __call__
