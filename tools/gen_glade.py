"""Writes glade/fenkui.xml.in, the Glade catalogue of fenkui's classes, from
the built module: every class a UI file can hold (all but the abstract
ones), in the reference's groups, with an icon of Glade's own (its nearest
GTK ancestor's) and the properties a designer may not set marked disabled.
The build puts the host library's SONAME into it. tools/gen_docs.py writes
it with the reference (tests/test_docs.py fails when it falls behind).

Usage: PYTHONPATH=build/python tools/with-display python3 tools/gen_glade.py
"""
import os
import re
import sys
from xml.sax.saxutils import quoteattr

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "glade", "fenkui.xml.in")
GLADE_PIXMAPS = "/usr/share/glade/pixmaps/hicolor/22x22/actions"

# Classes that make their own content: a container's children (a designer
# adds none, and Glade's settings of a box's orientation and number of
# items, or a table's size, would rebuild what the widget laid out) or a
# store's columns (Glade's column editor would set them a second time).
OWN_CONTENT = {"GtkBox": ("size", "orientation", "homogeneous", "spacing", "baseline-position",
                          "use-center-child"),
               "GtkTable": ("n-rows", "n-columns", "homogeneous", "row-spacing",
                            "column-spacing"),
               "GtkPaned": ("orientation", "position", "position-set", "wide-handle"),
               "GtkListStore": ("columns", "data")}
# A button that shows content of its own (a colour, an icon): Glade's button
# handling would put a label in its place, so Glade treats it as a plain
# widget, with the button's content settings off.
OWN_BUTTON_CONTENT = ("glade-type", "custom-child", "stock", "label", "use-underline",
                      "use-stock", "image", "always-show-image", "image-position")


def _gtype_chain(gtype):
    chain = []
    while gtype.name not in ("invalid", "void"):  # the parent of a fundamental type
        chain.append(gtype)
        gtype = gtype.parent
    return chain


def _icon(gtype):
    """Glade's icon of the nearest GTK ancestor that has one."""
    for ancestor in _gtype_chain(gtype):
        if ancestor.name.startswith("Gtk"):
            icon = "widget-gtk-" + ancestor.name[3:].lower()
            if os.path.exists(os.path.join(GLADE_PIXMAPS, icon + ".png")):
                return icon
    return "widget-gtk-default"


def _title(name):
    return re.sub(r"(?<=[a-z])(?=[A-Z])", " ", name)


def _not_designable(pspec):
    """A property that a UI file cannot write: a value of the host's own
    boxed or pointer types (colours, drawable handles, help functions)."""
    from gi.repository import GObject
    kind = pspec.value_type
    return (kind.name.startswith("Fenk") and (kind.is_a(GObject.TYPE_BOXED)
                                               or kind.is_a(GObject.TYPE_POINTER)))


def _class_xml(cls):
    from gi.repository import GObject, Gtk
    gtype = cls.__gtype__
    attributes = {"name": gtype.name, "generic-name": cls.__name__.lower(),
                  "title": _title(cls.__name__), "icon-name": _icon(gtype)}
    if gtype.is_a(Gtk.Window):
        attributes["toplevel"] = "True"
    disabled = [p.name for p in GObject.list_properties(gtype)
                if p.owner_type == gtype and p.flags & GObject.ParamFlags.WRITABLE
                and _not_designable(p)]
    own = next((props for base, props in OWN_CONTENT.items()
                if gtype.is_a(GObject.type_from_name(base))), ())
    if own and gtype.is_a(Gtk.Container):
        attributes["use-placeholders"] = "False"
    disabled += own
    made = GObject.new(gtype)
    if isinstance(made, Gtk.Button) and made.get_child() is not None:
        attributes["adaptor"] = "GladeGtkWidgetAdaptor"
        disabled += OWN_BUTTON_CONTENT
    # Glade starts a widget as the toolkit class's own palette entry does (a
    # vertical scale, say); ours start as the widget does.
    defaults = {}
    if isinstance(made, Gtk.Orientable) and "orientation" not in disabled:
        defaults["orientation"] = made.get_orientation().value_name
    if isinstance(made, Gtk.Widget):
        made.destroy()
    head = "    <glade-widget-class " + " ".join(f"{k}={quoteattr(v)}"
                                               for k, v in attributes.items())
    properties = ([f'        <property id="{p}" disabled="True"/>' for p in disabled]
                  + [f'        <property id="{p}" default="{v}" save-always="True"/>'
                     for p, v in defaults.items()])
    if not properties:
        return [head + "/>"]
    return ([head + ">", "      <properties>"] + properties
            + ["      </properties>", "    </glade-widget-class>"])


def designable_classes():
    """(section, class) of every class a UI file can hold, in the
    reference's order."""
    import _fenkui
    from gi.repository import GObject
    found = []
    for name, section, _ in _fenkui._classes:
        cls = getattr(_fenkui, name, None)
        if isinstance(cls, type) and issubclass(cls, GObject.Object) \
                and not cls.__gtype__.is_abstract():
            found.append((section, cls))
    return found


def catalogue_text():
    classes = designable_classes()
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- fenkui's classes for Glade. Written by tools/gen_glade.py from the",
             "     built module; the build fills in the host library's name. -->",
             '<glade-catalog name="fenkui" library="@FENKUI_GLADE_LIBRARY@" depends="gtk+">',
             "  <glade-widget-classes>"]
    for _, cls in classes:
        lines += _class_xml(cls)
    lines.append("  </glade-widget-classes>")
    sections = list(dict.fromkeys(section for section, _ in classes))
    for section in sections:
        group = re.sub(r"\W+", "-", section.lower())
        lines.append(f'  <glade-widget-group name="fenkui-{group}" '
                     f'title={quoteattr("fenkui: " + section)}>')
        lines += [f'    <glade-widget-class-ref name="{cls.__gtype__.name}"/>'
                  for s, cls in classes if s == section]
        lines.append("  </glade-widget-group>")
    lines.append("</glade-catalog>")
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(os.path.dirname(CATALOGUE), exist_ok=True)
    with open(CATALOGUE, "w", encoding="utf-8") as f:
        f.write(catalogue_text())
    print(f"wrote {os.path.relpath(CATALOGUE, ROOT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
