"""A text where a parameter's number is needed, and a misspelt kind."""
import fenkui

params = [fenkui.Param.int("count", "_Count", 3, 0, 10)]
params.append(fenkui.Param.int("radius", "_Radius", "5", 0, 10))  # error: "int"
params.append(fenkui.Param.colour("glow", "_Glow"))  # error: "colour"
values = fenkui.ask("Count", "count", params)
