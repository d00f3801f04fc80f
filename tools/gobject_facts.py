"""The signals and properties of fenkui's classes, read from their GTypes
(each class's own, not those it inherits from GTK), for the stubs and the
reference: in the words of the package's own fenkui._gtypefacts, which
help() shows, so that the two say the same; and the facts about results
and defaults that no GType holds (QUIRKS)."""
from fenkui._gtypefacts import (LIVE_PROPERTIES, PARAM_FLAG_WORDS, Property,  # noqa: F401
                                Signal, enum_constant, flag_text, is_own_class, properties,
                                property_annotation, signals, type_text)

# Defaults and behaviours that differ by the way an object is made.
QUIRKS = {
    "ColorButton": (
        "`ColorButton()` starts with the colour (0, 0, 0) at alpha 100.0, while "
        "`GObject.new(fenkui.ColorButton)` starts with alpha 1.0 (the widget's own "
        "first colour): the constructor's default colour is kept as it always was. "
        "Pass `color=` to be sure of the alpha."),
}


def python_name(name):
    return name.replace("-", "_")


def escape_doc(text):
    return text.replace("\\", "\\\\").replace('"""', '\\"\\"\\"')


def md(text):
    return text.replace("|", "\\|")


def reference_lines(cls):
    """The reference's signals and properties of a class, and its quirk."""
    out = []
    sigs = signals(cls)
    if sigs:
        out += ["", "| Signal | Handler | Flags |", "|---|---|---|"]
        out += [f'| "{s.name}" | `{md(s.handler_text())}` | {s.flags} |' for s in sigs]
    props = properties(cls)
    if props:
        out += ["", "| Property | Type | Default | Flags | What it is |", "|---|---|---|---|---|"]
        out += [f'| "{p.name}" | `{md(p.annotation)}` | `{md(p.default)}` | {p.flags} | '
                f"{md(p.blurb)} |" for p in props]
    quirk = QUIRKS.get(cls.__name__)
    if quirk:
        out += ["", f"Note: {quirk}"]
    return out


def help_lines(cls):
    """What help() says of the class's signals and properties, one line each."""
    return ([s.line() for s in signals(cls)], [p.line() for p in properties(cls)])


