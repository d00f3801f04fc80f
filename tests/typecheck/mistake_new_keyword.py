"""A misspelt property keyword of GObject.new."""
import fenkui
from gi.repository import GObject

entry = GObject.new(fenkui.SizeEntry, number_of_fields=2, unit=0)
entry = GObject.new(fenkui.SizeEntry, number_of_field=2)  # error: "new"
