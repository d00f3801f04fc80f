"""A misspelt method that the widget inherits from GTK."""
import fenkui

frame = fenkui.Frame("x")
frame.show_all()
frame.show_alll()  # error: show_alll
