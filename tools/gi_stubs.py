#!/usr/bin/env python3
"""Type stubs for the PyGObject classes that fenkui's classes derive from,
read from the system's GIR files (/usr/share/gir-1.0/*.gir).

No PyGObject stubs can be installed here, and without any stubs every
fenkui class derives from Any: a misspelt inherited method or a missing
enumeration member passes. These stubs give each GTK base its real
methods, so that a type checker sees them.

What is written, per namespace (GObject, GLib, Gio, Gdk, GdkPixbuf, Gtk,
Pango, Atk):
  - the root classes asked for, with their ancestors and interfaces, in
    full: constructors, methods and static functions with typed parameters
    and results, as PyGObject offers them (out parameters are results, the
    lengths of arrays and the data of callbacks are no parameters);
  - with what PyGObject's overrides change (METHOD_OVERRIDES, CLASS_EXTRA),
    and connect() typed for the signals plug-ins use most (COMMON_SIGNALS:
    a handler's exact parameters; any other name takes any handler);
  - the records a signal hands its handler (the events), in full;
  - the types that those signatures name, as classes of their own with the
    real bases but no members of their own (any attribute is Any), so that
    passing a wrong type is still found while nothing more is claimed;
  - every enumeration and flags type, with its members.
Types of other namespaces (cairo, xlib, HarfBuzz) are Any, and so is what
a namespace has beyond these (its functions, the classes no signature
names): correct code that uses them passes.

How they ship (see write_tree): a partial stub package gi-stubs/ in a
folder of its own, fenkui.gi-stubs/, that a .pth file puts on the path
after the site folder it lies in. A type checker takes the first gi-stubs
it meets on the path, so a user's own PyGObject stubs (MYPYPATH, a stub
path, or a gi-stubs in site-packages) take precedence, and these are
the fallback; being partial, a module they lack is looked for further on.
"""
import keyword
import os
import re
import sys
import xml.etree.ElementTree as ET

GIR_DIR = "/usr/share/gir-1.0"
NAMESPACES = {"GObject": "2.0", "GLib": "2.0", "Gio": "2.0", "Gdk": "3.0",
              "GdkPixbuf": "2.0", "Gtk": "3.0", "Pango": "1.0", "Atk": "1.0"}
CORE = "http://www.gtk.org/introspection/core/1.0"
GLIB = "http://www.gtk.org/introspection/glib/1.0"
C = "http://www.gtk.org/introspection/c/1.0"

# The folder that the .pth file names, and the stub package inside it.
FOLDER = "fenkui.gi-stubs"
PACKAGE = "gi-stubs"

BASIC_TYPES = {
    "none": "None", "gboolean": "bool", "utf8": "str", "filename": "str",
    "gchar": "int", "guchar": "int", "gint": "int", "guint": "int", "gshort": "int",
    "gushort": "int", "glong": "int", "gulong": "int", "gint8": "int", "guint8": "int",
    "gint16": "int", "guint16": "int", "gint32": "int", "guint32": "int",
    "gint64": "int", "guint64": "int", "gsize": "int", "gssize": "int",
    "goffset": "int", "gintptr": "int", "guintptr": "int", "gunichar": "str",
    "gunichar2": "int", "gfloat": "float", "gdouble": "float", "long double": "float",
    "GType": "GObject.GType", "gpointer": "object", "gconstpointer": "object",
    "va_list": "Any", "GObject.Value": "Any", "GLib.List": "list", "GLib.SList": "list",
    "GLib.HashTable": "dict", "GLib.Array": "list", "GLib.PtrArray": "list",
    "GLib.ByteArray": "bytes",
}
# Names a method may not take in a class body: they would hide the
# builtins its annotations use.
RESERVED_MEMBERS = {"int", "str", "float", "bool", "list", "dict", "object", "tuple",
                    "bytes", "type", "Any", "Callable", "builtins"}

# The signals of GTK's classes that plug-ins connect to most: connect() gives
# their handlers the exact parameters, so that a handler of the wrong shape is
# found and a lambda's parameters have types. Any other signal name takes any
# handler.
COMMON_SIGNALS = {
    "notify", "destroy", "show", "hide", "map", "unmap", "realize", "size-allocate", "draw",
    "button-press-event", "button-release-event", "key-press-event", "key-release-event",
    "motion-notify-event", "scroll-event", "enter-notify-event", "leave-notify-event",
    "focus-in-event", "focus-out-event", "delete-event", "configure-event", "clicked",
    "toggled", "changed", "value-changed", "activate", "response", "close", "insert-text",
    "edited",
}


def tag(element):
    return element.tag.split("}", 1)[-1]


def children(element, name):
    return [c for c in element if tag(c) == name]


def introspectable(element):
    return element.get("introspectable", "1") != "0" and element.get("shadowed-by") is None


def python_name(name):
    name = name.replace("-", "_")
    return name + "_" if keyword.iskeyword(name) else name


def member_name(name):
    """An enumeration member as PyGObject names it."""
    name = name.upper()
    return "_" + name if name[:1].isdigit() else name


class Repository:
    """The GIR namespaces, indexed by qualified name (Gtk.Window)."""

    def __init__(self, gir_dir=GIR_DIR):
        self.types = {}      # "Gtk.Window" -> element
        self.kinds = {}      # "Gtk.Window" -> "class", "interface", "record", ...
        self.missing = []
        for namespace, version in NAMESPACES.items():
            path = os.path.join(gir_dir, f"{namespace}-{version}.gir")
            if not os.path.exists(path):
                self.missing.append(path)
                continue
            root = ET.parse(path).getroot()
            ns = next(c for c in root if tag(c) == "namespace")
            for element in ns:
                kind = tag(element)
                if kind in ("class", "interface", "record", "union", "enumeration",
                            "bitfield", "alias", "callback"):
                    name = element.get("name")
                    if name and introspectable(element) and not \
                            element.get(f"{{{GLIB}}}is-gtype-struct-for"):
                        self.types[f"{namespace}.{name}"] = element
                        self.kinds[f"{namespace}.{name}"] = kind

    def qualify(self, name, namespace):
        return name if "." in name else f"{namespace}.{name}"

    def parent(self, qualified):
        element = self.types[qualified]
        parent = element.get("parent")
        return self.qualify(parent, qualified.split(".")[0]) if parent else None

    def interfaces(self, qualified):
        element = self.types[qualified]
        namespace = qualified.split(".")[0]
        names = [c.get("name") for c in children(element, "implements")]
        names += [c.get("name") for c in children(element, "prerequisite")]
        return [self.qualify(n, namespace) for n in names]


# Classes written in full besides those asked for: plug-ins use them with
# what PyGObject's overrides change.
ALSO_FULL = ["Gtk.Builder", "Gtk.Adjustment", "Gtk.TreePath"]


class Writer:
    """Collects the classes to write and writes each namespace's stub."""

    def __init__(self, repository, roots):
        self.repo = repository
        self.new_overloads, self.new_imports = [], []
        self.protocols, self.names = {}, {}  # per namespace
        self.full = []       # in order: ancestors before descendants
        self.shallow = set()
        for root in list(roots) + ALSO_FULL:
            self._add_full(root)
        # The records a handler receives (the events) are read field by field.
        for qualified in list(self.full):
            for element in self._signal_elements(qualified):
                for referenced in self._referenced(element, qualified.split(".")[0]):
                    if self.repo.kinds.get(referenced) in ("record", "union"):
                        self._add_full(referenced)
        for qualified in list(self.full):
            for element in self._callables(qualified) + self._signal_elements(qualified):
                for referenced in self._referenced(element, qualified.split(".")[0]):
                    self._add_shallow(referenced)

    # ---- which classes

    def _add_full(self, qualified):
        if qualified in self.full or qualified not in self.repo.types or \
                self.repo.kinds[qualified] not in ("class", "interface", "record", "union"):
            return  # enumerations are written anyway
        if self.repo.kinds[qualified] == "class":
            parent = self.repo.parent(qualified)
            if parent:
                self._add_full(parent)
            for interface in self.repo.interfaces(qualified):
                self._add_full(interface)
        self.full.append(qualified)

    def _add_shallow(self, qualified):
        if qualified in self.full or qualified in self.shallow or \
                qualified not in self.repo.types:
            return
        kind = self.repo.kinds[qualified]
        if kind in ("enumeration", "bitfield", "callback", "alias"):
            return  # written anyway, or spelt out where used
        self.shallow.add(qualified)
        if kind == "class":
            parent = self.repo.parent(qualified)
            if parent:
                self._add_shallow(parent)
            for interface in self.repo.interfaces(qualified):
                self._add_shallow(interface)

    def _callables(self, qualified):
        element = self.repo.types[qualified]
        return [c for c in element if tag(c) in ("method", "function", "constructor")
                and introspectable(c)]

    def _signal_elements(self, qualified):
        element = self.repo.types[qualified]
        return [c for c in element if tag(c) == "signal" and introspectable(c)]

    def _property_elements(self, qualified):
        element = self.repo.types[qualified]
        return [c for c in element if tag(c) == "property" and introspectable(c)]

    def lineage(self, qualified):
        """The class, its ancestors and the interfaces each implements,
        nearest first, each once."""
        found, classes = [], []
        while qualified and qualified in self.repo.types:
            classes.append(qualified)
            qualified = self.repo.parent(qualified) if self.repo.kinds[qualified] == "class" \
                else None
        for cls in classes:
            found.append(cls)
            for interface in self.repo.interfaces(cls):
                if interface not in found and interface in self.repo.types and \
                        self.repo.kinds[interface] == "interface":
                    found.append(interface)
        return found

    def signals(self, qualified, here):
        """The signals of the class and of all it derives from, nearest first,
        as a handler receives them: [Signal]."""
        found, seen = [], set()
        for owner in self.lineage(qualified):
            namespace = owner.split(".")[0]
            for element in self._signal_elements(owner):
                name = element.get("name")
                if name in seen:
                    continue
                seen.add(name)
                params = []
                holder = element.find(f"{{{CORE}}}parameters")
                for p in children(holder, "parameter") if holder is not None else []:
                    text = self.type_text(p, namespace, here)
                    if p.get("nullable") == "1" and text not in ("Any", "object"):
                        text += " | None"
                    params.append((python_name(p.get("name")), text))
                result = element.find(f"{{{CORE}}}return-value")
                returns = self.type_text(result, namespace, here) if result is not None else "None"
                found.append(Signal(name, params, returns))
        return found

    def property_names(self, qualified):
        """The names of the properties of the class and all it derives from."""
        names = []
        for owner in self.lineage(qualified):
            for element in self._property_elements(owner):
                if element.get("name") not in names:
                    names.append(element.get("name"))
        return names

    def _referenced(self, element, namespace):
        for t in element.iter(f"{{{CORE}}}type"):
            name = t.get("name")
            if name and name not in BASIC_TYPES:
                yield self.repo.qualify(name, namespace)

    # ---- types

    def type_text(self, holder, namespace, here):
        """The annotation of the <type> or <array> inside holder."""
        for child in holder:
            kind = tag(child)
            if kind == "array":
                inner = self.type_text(child, namespace, here)
                if child.get("name") == "GLib.ByteArray" or inner == "int" and \
                        (child.find(f"{{{CORE}}}type") is not None and
                         child.find(f"{{{CORE}}}type").get("name") in ("guint8", "gint8")):
                    return "bytes"
                return f"list[{inner}]"
            if kind == "varargs":
                return "Any"
            if kind == "type":
                name = child.get("name")
                if name is None:
                    return "Any"
                if name in ("GLib.List", "GLib.SList", "GLib.PtrArray", "GLib.Array"):
                    return f"list[{self.type_text(child, namespace, here) or 'Any'}]"
                if name == "GLib.HashTable":
                    return "dict[Any, Any]"
                if name in BASIC_TYPES:
                    return self._local(BASIC_TYPES[name], here)
                return self.named(self.repo.qualify(name, namespace), here)
        return "Any"

    def named(self, qualified, here):
        kind = self.repo.kinds.get(qualified)
        if kind is None:
            return "Any"
        if kind == "callback":
            return "Callable[..., Any]"
        if kind == "alias":
            element = self.repo.types[qualified]
            return self.type_text(element, qualified.split(".")[0], here)
        if kind in ("class", "interface", "record", "union") and qualified not in self.full \
                and qualified not in self.shallow and qualified not in GOBJECT_WRITTEN:
            return "Any"
        return self._local(qualified, here)

    @staticmethod
    def _local(name, here):
        namespace, _, bare = name.partition(".")
        return bare if bare and namespace == here else name

    # ---- callables

    def signature(self, element, namespace, owner):
        """(parameter texts, result text) of a function element, as PyGObject
        offers it."""
        params_element = element.find(f"{{{CORE}}}parameters")
        params = children(params_element, "parameter") if params_element is not None else []
        hidden = set()
        for p in params:
            for attr in ("closure", "destroy"):
                if p.get(attr) is not None and p.get(attr).isdigit():
                    index = int(p.get(attr))
                    if tag(p) == "parameter" and index != params.index(p):
                        hidden.add(index)
            array = p.find(f"{{{CORE}}}array")
            if array is not None and array.get("length", "").isdigit():
                hidden.add(int(array.get("length")))
        result = element.find(f"{{{CORE}}}return-value")
        if result is not None:
            array = result.find(f"{{{CORE}}}array")
            if array is not None and array.get("length", "").isdigit():
                hidden.add(int(array.get("length")))
        inputs, outputs, user_data = [], [], False
        for index, p in enumerate(params):
            if index in hidden:
                if p.get("closure") is None and \
                        p.find(f"{{{CORE}}}type") is not None and \
                        p.find(f"{{{CORE}}}type").get("name") == "gpointer":
                    user_data = True
                continue
            if p.find(f"{{{CORE}}}varargs") is not None:
                inputs.append("*args: Any")
                continue
            direction = p.get("direction", "in")
            text = self.type_text(p, namespace, owner)
            nullable = p.get("nullable") == "1" or p.get("allow-none") == "1"
            if direction in ("out", "inout"):
                # "nullable" of an out value may mean the caller may pass NULL
                # (older GIR files): a number or a struct the caller fills is
                # always returned.
                maybe_none = p.get("nullable") == "1" and p.get("caller-allocates") != "1" \
                    and text not in ("Any", "int", "float", "bool")
                outputs.append(text + (" | None" if maybe_none else ""))
            if direction in ("in", "inout"):
                if nullable and text not in ("Any", "object"):
                    text += " | None"
                inputs.append((python_name(p.get("name")), text, p.get("optional") == "1"))
        if user_data:
            inputs.append("*user_data: Any")
        results = []
        if result is not None:
            text = self.type_text(result, namespace, owner)
            if text != "None" and result.get("skip") != "1":
                if result.get("nullable") == "1" and text not in ("Any", "object"):
                    text += " | None"
                results.append(text)
        results += outputs
        if not results:
            returned = "None"
        elif len(results) == 1:
            returned = results[0]
        else:
            returned = f"tuple[{', '.join(results)}]"
        texts, seen_star = [], False
        for item in inputs:
            if isinstance(item, str):
                if seen_star:
                    continue
                texts.append(item)
                seen_star = True
            elif not seen_star:
                texts.append(f"{item[0]}: {item[1]}")
        return texts, returned

    # ---- text

    def module_text(self, namespace):
        here = [q for q in self.repo.types if q.startswith(namespace + ".")]
        out = [f'"""PyGObject\'s {namespace} as fenkui\'s classes use it (type stubs).',
               "", "Generated by tools/gi_stubs.py from the system's GIR files; do not edit.",
               "A user's own PyGObject stubs take precedence over these.", '"""',
               "from typing import Any, Callable, ClassVar, ContextManager, Iterator, Literal, "
               "Mapping, Protocol, Self, TypeVar, overload", ""]
        imports = sorted(n for n in NAMESPACES if n != namespace)
        out += [f"from gi.repository import {', '.join(imports)}",
                "from gi.types import GObjectMeta, _AnyMembers", "",
                '_T = TypeVar("_T")', '_W = TypeVar("_W", covariant=True)',
                '_F = TypeVar("_F", bound=Callable[..., Any])',
                '_C = TypeVar("_C", bound=type)', ""]
        # The rest of the namespace (its functions, the classes fenkui does
        # not use) is Any: a plug-in's correct use of it must pass.
        out += ["", "def __getattr__(name: str) -> Any: ...", ""]
        if namespace == "GObject":
            out += [f"import {name}" for name in self.new_imports]
            out += GOBJECT_PRELUDE.replace("@NEW_OVERLOADS@\n", "".join(
                line + "\n" for line in self.new_overloads)).splitlines()
        for qualified in sorted(here, key=lambda q: q.split(".")[1]):
            kind = self.repo.kinds[qualified]
            if kind in ("enumeration", "bitfield"):
                out += self.enum_text(qualified)
        classes = []
        for qualified in self.full + sorted(self.shallow):
            if qualified.startswith(namespace + ".") and qualified not in GOBJECT_WRITTEN:
                classes += self.class_text(qualified, qualified in self.full)
        # The signals' names and the protocols of connect(), which the
        # classes name.
        out += ["", ""] + self.names_of(namespace).lines()
        out += self.protocols.get(namespace, [])
        out += classes
        out += NAMESPACE_EXTRA.get(namespace, "").splitlines()
        return "\n".join(out) + "\n"

    def enum_text(self, qualified):
        element = self.repo.types[qualified]
        base = "GObject.GFlags" if tag(element) == "bitfield" else "GObject.GEnum"
        if qualified.startswith("GObject."):
            base = base.split(".")[1]
        name = qualified.split(".")[1]
        out = ["", f"class {name}({base}):"]
        members = []
        for member in children(element, "member"):
            python = member_name(member.get("name"))
            if python not in members:
                members.append(python)
        out += [f"    {m}: {name}" for m in members] or ["    pass"]
        return out

    def bases(self, qualified):
        namespace = qualified.split(".")[0]
        kind = self.repo.kinds[qualified]
        names = []
        if kind == "class":
            # As PyGObject makes them: the parent, then the interfaces that
            # no ancestor implements already (an interface's prerequisites
            # are no bases).
            parent = self.repo.parent(qualified)
            if parent:
                names.append(parent)
            inherited = self.inherited_interfaces(parent)
            names += [i for i in self.repo.interfaces(qualified)
                      if i not in inherited and (i in self.full or i in self.shallow)]
        written = [self.named(n, namespace) for n in names
                   if n in self.full or n in self.shallow]
        written = [w for w in written if w != "Any"]
        if not written:
            if kind == "interface":
                written = ["GObject.GInterface"]
            elif kind == "class":
                written = ["GObject.Object"]
            else:
                written = ["object"]
        if namespace == "GObject":
            written = [w.replace("GObject.", "") for w in written]
        return written

    def inherited_interfaces(self, qualified):
        found = set()
        while qualified and qualified in self.repo.types:
            found.update(self.repo.interfaces(qualified))
            qualified = self.repo.parent(qualified)
        return found

    def class_text(self, qualified, full):
        namespace, name = qualified.split(".")
        element = self.repo.types[qualified]
        bases = self.bases(qualified) + ([] if full else ["metaclass=_AnyMembers"])
        out = ["", "", f"class {name}({', '.join(bases)}):"]
        body = []
        if not full:
            body.append("    def __getattr__(self, name: str) -> Any: ...")
            if self.repo.kinds[qualified] in ("record", "union"):
                # Its fields are read and written.
                body.append("    def __setattr__(self, name: str, value: Any) -> None: ...")
                body.append("    def __init__(self, *args: Any, **kwargs: Any) -> None: ...")
        else:
            kind = self.repo.kinds[qualified]
            if kind in ("record", "union"):
                body.append(CONSTRUCTOR_OVERRIDES.get(qualified) or
                            "    def __init__(self, *args: Any, **kwargs: Any) -> None: ...")
                for field in children(element, "field"):
                    if field.get("private") == "1" or not introspectable(field) \
                            or field.get("readable") == "0":
                        continue
                    fname = python_name(field.get("name"))
                    # A field's annotation names no builtin type[...] (the
                    # events' "type" is read as often as any).
                    if fname in RESERVED_MEMBERS - {"type"}:
                        continue
                    text = self.type_text(field, namespace, namespace)
                    body.append(f"    {fname}: {text}")
            elif kind == "class" and qualified != "GObject.Object":
                override = CONSTRUCTOR_OVERRIDES.get(qualified)
                body.append(override or "    def __init__(self, **properties: Any) -> None: ...")
            names = set()
            for member in self._callables(qualified):
                mname = python_name(member.get("shadows") or member.get("name"))
                if mname in names or mname in RESERVED_MEMBERS:
                    continue
                names.add(mname)
                override = METHOD_OVERRIDES.get(f"{qualified}.{mname}")
                if override:
                    body += override.splitlines()
                    continue
                params, returned = self.signature(member, namespace, namespace)
                ignore = "  # type: ignore[override]" if self._overrides(qualified, mname) else ""
                if tag(member) == "method":
                    body.append(f"    def {mname}({', '.join(['self'] + params)}) -> "
                                f"{returned}: ...{ignore}")
                elif tag(member) == "constructor":
                    body += ["    @classmethod",
                             f"    def {mname}({', '.join(['cls'] + params)}) -> "
                             f"{name}: ...{ignore}"]
                else:
                    body += ["    @staticmethod",
                             f"    def {mname}({', '.join(params)}) -> {returned}: ...{ignore}"]
        if full and is_event_record(qualified) and EVENT_METHODS_OF in self.repo.types:
            body += self.event_methods(names)
        if full:
            prefix = qualified + "."
            for key, text in METHOD_OVERRIDES.items():
                if key.startswith(prefix) and key[len(prefix):] not in names:
                    body += text.splitlines()
            body += CLASS_EXTRA.get(qualified, [])
            body += self.connect_text(qualified)
        return out + (body or ["    pass"])

    def event_methods(self, names=()):
        """The methods of Gdk.Event, as an event record has them."""
        out = []
        for member in self._callables(EVENT_METHODS_OF):
            mname = python_name(member.get("shadows") or member.get("name"))
            if mname in names or mname.startswith("_") or mname in RESERVED_MEMBERS:
                continue
            params, returned = self.signature(member, "Gdk", "Gdk")
            if mname in EVENT_STRIPPED and returned.startswith("tuple[bool, "):
                rest = returned[len("tuple[bool, "):-1]
                returned = (rest if ", " not in rest else f"tuple[{rest}]") + " | None"
            if tag(member) == "method":
                out.append(f"    def {mname}({', '.join(['self'] + params)}) -> {returned}: ...")
            else:  # Gdk.Event's constructor and functions, as functions of the record
                returned = "Event" if tag(member) == "constructor" else returned
                out += ["    @staticmethod",
                        f"    def {mname}({', '.join(params)}) -> {returned}: ..."]
        return out

    def typed_overrides(self, qualified):
        """The members of qualified that the stubs write as PyGObject's
        overrides make them (for the test that none is missed)."""
        prefix = qualified + "."
        typed = {key[len(prefix):] for key in list(METHOD_OVERRIDES) + list(KEPT_OVERRIDES)
                 if key.startswith(prefix)}
        typed |= set(re.findall(r"def (\w+)\(", " ".join(CLASS_EXTRA.get(qualified, []))))
        if qualified in CONSTRUCTOR_OVERRIDES:
            typed.add("__init__")
        if is_event_record(qualified):
            typed |= {python_name(m.get("name")) for m in self._callables(EVENT_METHODS_OF)}
        # The fields of a record, which gi reads as properties.
        typed |= {python_name(f.get("name")) for f in children(self.repo.types[qualified], "field")}
        return typed

    def connect_text(self, qualified):
        """The connect() of a GObject class that adds signals or properties
        to its base's (the others inherit their base's)."""
        if self.repo.kinds[qualified] != "class" or "GObject.Object" not in \
                self.lineage(qualified) or not (
                    self._signal_elements(qualified) or self._property_elements(qualified)
                    or any(self._signal_elements(i) or self._property_elements(i)
                           for i in self.repo.interfaces(qualified))):
            return []
        namespace, name = qualified.split(".")
        signals = self.signals(qualified, namespace)
        notify = [["notify::" + n for n in self.property_names(qualified)]]
        protocol = f"_{name}Signals"
        # Not the GObject.Object a plug-in's own subclass of a GTK class
        # extends with signals of its own: any other name is taken.
        self.protocols.setdefault(namespace, []).extend(
            ["", ""] + signals_protocol(protocol, signals, self.names_of(namespace), notify,
                                        open_names=True))
        return connect_members(protocol)

    def names_of(self, namespace):
        return self.names.setdefault(namespace, Names())

    def _overrides(self, qualified, member):
        """Whether an ancestor or interface has a member of that name (GTK
        redefines many with other arguments)."""
        todo = [b for b in self._base_names(qualified)]
        seen = set()
        while todo:
            base = todo.pop()
            if base in seen or base not in self.repo.types:
                continue
            seen.add(base)
            if base in self.full and any(
                    python_name(m.get("shadows") or m.get("name")) == member
                    for m in self._callables(base)):
                return True
            if base == "GObject.Object" and member in GOBJECT_OBJECT_MEMBERS:
                return True
            todo += self._base_names(base)
        return qualified != "GObject.Object" and member in GOBJECT_OBJECT_MEMBERS

    def _base_names(self, qualified):
        if self.repo.kinds.get(qualified) not in ("class", "interface"):
            return []
        parent = self.repo.parent(qualified)
        return ([parent] if parent else []) + self.repo.interfaces(qualified)


class Signal:
    """A signal as its handler receives it: the handler is called with the
    object, these parameters ((name, annotation)) and any user data, and
    returns the annotation returns."""

    def __init__(self, name, params, returns):
        self.name, self.params, self.returns = name, params, returns

    @property
    def handler_result(self):
        # A handler of a signal with no result may return anything; a
        # handler that returns nothing to a boolean signal answers False.
        if self.returns == "None":
            return "object"
        return "bool | None" if self.returns == "bool" else self.returns


class Names:
    """The Literal types of a stub module's signal names: a list of more than
    a few names is written once, as an alias that every use shares."""

    def __init__(self, prefix="_Names"):
        self.prefix, self.aliases = prefix, {}

    def text(self, *segments):
        """The type of the names of segments (tuples of names), one union."""
        parts = []
        for names in segments:
            names = tuple(names)
            if not names:
                continue
            if len(names) <= 4:
                parts.append("Literal[" + ", ".join(f'"{n}"' for n in names) + "]")
            else:
                parts.append(self.aliases.setdefault(names, f"{self.prefix}{len(self.aliases)}"))
        return " | ".join(parts)

    def lines(self):
        return [f"{alias} = Literal[" + ", ".join(f'"{n}"' for n in names) + "]"
                for names, alias in self.aliases.items()]


def signals_protocol(name, signals, names, notify=(), open_names=False, common=None):
    """A protocol class of connect() and connect_after(), generic in the
    widget: the signals of common (all of signals when None) with their
    handlers' exact parameters, alone or with one user data value of any
    type; with more user data, and for the other signals, any handler.
    notify: segments of names ("notify::label") that take the handler of
    "notify". open_names: any other name is taken too (a class that plug-ins
    extend with signals of their own); otherwise a name no signal has is an
    error. names: the module's Names."""
    common = COMMON_SIGNALS if common is None else common
    groups, loose = {}, []
    for signal in signals:
        if signal.name in common:
            key = (tuple(t for _, t in signal.params), signal.handler_result)
            segments = groups.setdefault(key, [[]])
            segments[0].append(signal.name)
            if signal.name == "notify":
                segments.extend(notify)
        else:
            loose.append(signal.name)
            if signal.name == "notify":
                loose.extend(n for segment in notify for n in segment)
    out = [f"class {name}(Protocol[_W]):"]

    def overload(params):
        # Positional only, as PyGObject's connect takes its arguments.
        first, star, rest = params.partition(", *")
        params = f"{first}, /, *{rest}" if star else f"{params}, /"
        out.extend(["    @overload",
                    f"    def __call__(self, detailed_signal: {params}) -> int: ..."])

    for (types, result), segments in groups.items():
        handler = ", ".join(["_W", *types])
        kinds = names.text(*segments)
        overload(f"{kinds}, handler: Callable[[{handler}], {result}]")
        overload(f"{kinds}, handler: Callable[[{handler}, _T], {result}], user_data: _T")
    if open_names:
        overload("str, handler: Callable[..., object], *user_data: Any")
    else:
        typed = [n for segments in groups.values() for segment in segments for n in segment]
        if typed:
            overload(f"{names.text(typed)}, handler: Callable[..., object], user_data: Any, "
                     "more_user_data: Any, *rest: Any")
        if loose:
            overload(f"{names.text(loose)}, handler: Callable[..., object], *user_data: Any")
    return out


def connect_members(protocol):
    """The class members that connect through the protocol."""
    return [f"    connect: {protocol}[Self]  # type: ignore[assignment]",
            f"    connect_after: {protocol}[Self]  # type: ignore[assignment]"]


# The parts of GObject that PyGObject writes itself (no GIR describes them).
GOBJECT_PRELUDE = '''
class GType:
    name: str
    parent: GType
    pytype: type | None
    fundamental: GType
    def __init__(self, type_or_name: object = ...) -> None: ...
    @staticmethod
    def from_name(name: str) -> GType: ...
    def is_a(self, other: GType | type) -> bool: ...
    def is_interface(self) -> bool: ...
    def is_classed(self) -> bool: ...
    def is_abstract(self) -> bool: ...
    def is_value_type(self) -> bool: ...
    def is_instantiatable(self) -> bool: ...
    children: list[GType]
    interfaces: list[GType]
    depth: int


class GEnum(int):
    value_name: str
    value_nick: str
    __gtype__: GType
    def __new__(cls, value: int) -> Any: ...


class GFlags(int):
    first_value_name: str | None
    first_value_nick: str | None
    value_names: list[str]
    value_nicks: list[str]
    __gtype__: GType
    def __new__(cls, value: int) -> Self: ...
    def __or__(self, other: int) -> Self: ...  # type: ignore[override]
    def __and__(self, other: int) -> Self: ...  # type: ignore[override]
    def __xor__(self, other: int) -> Self: ...  # type: ignore[override]


class GInterface:
    __gtype__: GType


class GBoxed:
    __gtype__: GType


class GPointer:
    __gtype__: GType


class ParamSpec:
    name: str
    nick: str
    blurb: str
    flags: int
    value_type: GType
    owner_type: GType
    default_value: Any
    def __getattr__(self, name: str) -> Any: ...


class Object(metaclass=GObjectMeta):
    __gtype__: GType
    _new_keywords_listed: ClassVar[Literal[False]]
    __gsignals__: Mapping[str, Any]
    __gproperties__: Mapping[str, Any]
    props: Any
    def __init__(self, **properties: Any) -> None: ...
    def connect(self, detailed_signal: str, handler: Callable[..., Any], *args: Any) -> int: ...
    def connect_after(self, detailed_signal: str, handler: Callable[..., Any],
                      *args: Any) -> int: ...
    def connect_object(self, detailed_signal: str, handler: Callable[..., Any],
                       object: Object, *args: Any) -> int: ...
    def disconnect(self, handler_id: int) -> None: ...
    def disconnect_by_func(self, func: Callable[..., Any]) -> None: ...
    def handler_disconnect(self, handler_id: int) -> None: ...
    def handler_is_connected(self, handler_id: int) -> bool: ...
    def handler_block(self, handler_id: int) -> Any: ...
    def handler_unblock(self, handler_id: int) -> None: ...
    def handler_block_by_func(self, func: Callable[..., Any]) -> int: ...
    def handler_unblock_by_func(self, func: Callable[..., Any]) -> int: ...
    def emit(self, signal_name: str, *args: Any) -> Any: ...
    def stop_emission_by_name(self, detailed_signal: str) -> None: ...
    def get_property(self, property_name: str) -> Any: ...
    def set_property(self, property_name: str, value: Any) -> None: ...
    def get_properties(self, *names: str) -> tuple[Any, ...]: ...
    def set_properties(self, **properties: Any) -> None: ...
    def freeze_notify(self) -> Any: ...
    def thaw_notify(self) -> None: ...
    def notify(self, property_name: str) -> None: ...
    def get_data(self, key: str) -> Any: ...
    def set_data(self, key: str, data: Any) -> None: ...
    # A transform function takes the binding and the value (and the user
    # data, when given) and returns the value to set.
    @overload
    def bind_property(self, source_property: str, target: Object, target_property: str,
                      flags: BindingFlags | int = ...,
                      transform_to: Callable[[Binding, Any], Any] | None = ...,
                      transform_from: Callable[[Binding, Any], Any] | None = ...,
                      user_data: None = ...) -> Binding: ...
    @overload
    def bind_property(self, source_property: str, target: Object, target_property: str,
                      flags: BindingFlags | int,
                      transform_to: Callable[[Binding, Any, _T], Any] | None,
                      transform_from: Callable[[Binding, Any, _T], Any] | None,
                      user_data: _T) -> Binding: ...
    def weak_ref(self, callback: Callable[..., Any] | None = ..., *args: Any) -> Any: ...
    def is_floating(self) -> bool: ...
    def ref_sink(self) -> Object: ...
    def force_floating(self) -> None: ...
    def run_dispose(self) -> None: ...
    @classmethod
    def find_property(cls, property_name: str) -> ParamSpec | None: ...
    @classmethod
    def list_properties(cls) -> list[ParamSpec]: ...
    @classmethod
    def install_property(cls, property_id: int, pspec: ParamSpec) -> None: ...


# GObject.new of a class whose properties the stubs list (the editor's
# classes, which fenkui's stubs give overloads of their own, before these)
# takes only their keywords: such a class sets _new_keywords_listed to True,
# so that the next overload, which takes any keyword, refuses it.
class _UnlistedKeywords(Protocol):
    _new_keywords_listed: ClassVar[Literal[False]]


_O = TypeVar("_O", bound=_UnlistedKeywords)
@NEW_OVERLOADS@
@overload
def new(gtype: type[_O], **properties: Any) -> _O: ...
@overload
def new(gtype: GType, **properties: Any) -> Any: ...
def type_name(type: GType | type) -> str: ...
def type_from_name(name: str) -> GType: ...
def type_parent(type: GType | type) -> GType: ...
def type_is_a(type: GType | type, is_a_type: GType | type) -> bool: ...
def signal_list_names(type: GType | type) -> tuple[str, ...]: ...
def signal_list_ids(type: GType | type) -> tuple[int, ...]: ...
def signal_lookup(name: str, type: GType | type) -> int: ...
def signal_name(signal_id: int) -> str | None: ...
def signal_query(id_or_name: int | str, type: GType | type = ...) -> Any: ...
def list_properties(type: GType | type) -> list[ParamSpec]: ...
def idle_add(function: Callable[..., Any], *args: Any, priority: int = ...) -> int: ...
def timeout_add(interval: int, function: Callable[..., Any], *args: Any,
                priority: int = ...) -> int: ...
def source_remove(tag: int) -> bool: ...
class Property:
    """A property of a plug-in's own class: an attribute, or a decorator of its
    getter (with .setter for its setter)."""
    name: str | None
    type: GType
    default: Any
    nick: str
    blurb: str
    flags: int
    minimum: Any
    maximum: Any
    def __init__(self, getter: Callable[[Any], Any] | None = ...,
                 setter: Callable[[Any, Any], None] | None = ..., type: Any = ...,
                 default: Any = ..., nick: str = ..., blurb: str = ...,
                 flags: ParamFlags | int = ..., minimum: Any = ..., maximum: Any = ...) -> None: ...
    def __get__(self, instance: Any, klass: type | None = ...) -> Any: ...
    def __set__(self, instance: Any, value: Any) -> None: ...
    def __call__(self, fget: Callable[[Any], Any]) -> Property: ...
    def getter(self, fget: Callable[[Any], Any]) -> Property: ...
    def setter(self, fset: Callable[[Any, Any], None]) -> Property: ...


class Signal(str):
    """A signal of a plug-in's own class, or a decorator of its class closure;
    on an instance, the signal bound to it (widget.pushed.connect(handler))."""
    class BoundSignal(str):
        def __call__(self, *args: Any, **kargs: Any) -> Any: ...
        def connect(self, callback: Callable[..., Any], *args: Any, **kargs: Any) -> int: ...
        def connect_detailed(self, callback: Callable[..., Any], detail: str, *args: Any,
                             **kargs: Any) -> int: ...
        def disconnect(self, handler_id: int) -> None: ...
        def emit(self, *args: Any, **kargs: Any) -> Any: ...
    name: str
    func: Callable[..., Any] | None
    flags: int
    return_type: Any
    arg_types: Any
    def __new__(cls, name: str | Callable[..., Any] = ..., *args: Any, **kargs: Any) -> Self: ...
    def __init__(self, name: str | Callable[..., Any] = ...,
                 func: Callable[..., Any] | None = ..., flags: SignalFlags | int = ...,
                 return_type: Any = ..., arg_types: Any = ..., doc: str = ...,
                 accumulator: Callable[..., Any] | None = ..., accu_data: Any = ...) -> None: ...
    @overload
    def __get__(self, instance: None, owner: type | None = ...) -> Self: ...
    @overload
    def __get__(self, instance: object, owner: type | None = ...) -> Signal.BoundSignal: ...
    def __call__(self, obj: Callable[..., Any], *args: Any, **kargs: Any) -> Signal: ...
    def copy(self, newName: str | None = ...) -> Signal: ...


class SignalOverride(Signal): ...
SIGNAL_RUN_FIRST: int
SIGNAL_RUN_LAST: int
SIGNAL_ACTION: int
PARAM_READABLE: int
PARAM_WRITABLE: int
PARAM_READWRITE: int
TYPE_NONE: GType
TYPE_INTERFACE: GType
TYPE_BOOLEAN: GType
TYPE_INT: GType
TYPE_UINT: GType
TYPE_LONG: GType
TYPE_ULONG: GType
TYPE_INT64: GType
TYPE_UINT64: GType
TYPE_FLOAT: GType
TYPE_DOUBLE: GType
TYPE_STRING: GType
TYPE_POINTER: GType
TYPE_BOXED: GType
TYPE_PARAM: GType
TYPE_OBJECT: GType
TYPE_PYOBJECT: GType
TYPE_ENUM: GType
TYPE_FLAGS: GType
G_MAXINT: int
G_MININT: int
G_MAXUINT: int
G_MAXDOUBLE: float
'''
GOBJECT_WRITTEN = {"GObject.Object", "GObject.ParamSpec", "GObject.TypeInterface"}
GOBJECT_OBJECT_MEMBERS = set(re.findall(r"^    def (\w+)", GOBJECT_PRELUDE.split(
    "class Object(metaclass=GObjectMeta):")[1].split("\n\n\n")[0], re.M))

# Where PyGObject's overrides change what GTK's own signature says: each
# member that gi.overrides defines on a class written in full is typed here
# as PyGObject runs it, or named in KEPT_OVERRIDES where GTK's signature (or
# the stubs' **properties constructor) still says what it takes
# (tests/test_typing.py checks that none is missed).
_PATH = "TreePath | int | str | tuple[int, ...] | list[int]"
_ROW = "list[Any] | tuple[Any, ...]"
CONSTRUCTOR_OVERRIDES = {
    "Gtk.ListStore": "    def __init__(self, *column_types: Any) -> None: ...",
    "Gtk.TreeStore": "    def __init__(self, *column_types: Any) -> None: ...",
    "GLib.MainLoop": "    def __init__(self, context: MainContext | None = ...) -> None: ...",
}
METHOD_OVERRIDES = {
    "Gtk.Widget.translate_coordinates":
        "    def translate_coordinates(self, dest_widget: Widget, src_x: int, src_y: int)"
        " -> tuple[int, int] | None: ...",
    "Gtk.Widget.freeze_child_notify":
        "    def freeze_child_notify(self) -> ContextManager[None]: ...",
    "Gtk.Widget.drag_dest_set_target_list":
        "    def drag_dest_set_target_list(self, target_list: TargetList | "
        "list[tuple[str, TargetFlags | int, int]] | None) -> None: ...",
    "Gtk.Widget.drag_source_set_target_list":
        "    def drag_source_set_target_list(self, target_list: TargetList | "
        "list[tuple[str, TargetFlags | int, int]] | None) -> None: ...",
    "Gtk.Widget.style_get_property":
        "    def style_get_property(self, property_name: str, value: Any = ...) -> Any: ...",
    "Gtk.Container.child_get_property":
        "    def child_get_property(self, child: Widget, property_name: str, value: Any = ...)"
        " -> Any: ...",
    "Gtk.Container.child_get":
        "    def child_get(self, child: Widget, *prop_names: str) -> list[Any]: ...",
    "Gtk.Container.child_set":
        "    def child_set(self, child: Widget, **kwargs: Any) -> None: ...",
    "Gtk.Container.get_focus_chain":
        "    def get_focus_chain(self) -> list[Widget] | None: ...",
    "Gtk.Dialog.add_buttons":
        "    def add_buttons(self, *args: str | int) -> None: ...",
    "Gtk.Paned.pack1":
        "    def pack1(self, child: Widget, resize: bool = ..., shrink: bool = ...) -> None: ...",
    "Gtk.Paned.pack2":
        "    def pack2(self, child: Widget, resize: bool = ..., shrink: bool = ...) -> None: ...",
    "Gtk.ComboBox.get_active_iter":
        "    def get_active_iter(self) -> TreeIter | None: ...",
    "Gtk.ComboBox.get_model":
        "    def get_model(self) -> TreeModel | None: ...",
    "Gtk.TreeModel.sort_new_with_model":
        "    def sort_new_with_model(self) -> Any: ...",
    "Gtk.TreeModel.get_iter_first":
        "    def get_iter_first(self) -> TreeIter | None: ...",
    "Gtk.TreeModel.iter_children":
        "    def iter_children(self, parent: TreeIter | None) -> TreeIter | None: ...",
    "Gtk.TreeModel.iter_nth_child":
        "    def iter_nth_child(self, parent: TreeIter | None, n: int) -> TreeIter | None: ...",
    "Gtk.TreeModel.iter_parent":
        "    def iter_parent(self, child: TreeIter) -> TreeIter | None: ...",
    "Gtk.TreeModel.get_iter_from_string":
        "    def get_iter_from_string(self, path_string: str) -> TreeIter: ...",
    "Gtk.TreeModel.get_iter":
        f"    def get_iter(self, path: {_PATH}) -> TreeIter: ...",
    "Gtk.TreeModel.iter_next":
        "    def iter_next(self, iter: TreeIter) -> TreeIter | None: ...",
    "Gtk.TreeModel.iter_previous":
        "    def iter_previous(self, iter: TreeIter) -> TreeIter | None: ...",
    "Gtk.TreeModel.set_row":
        f"    def set_row(self, treeiter: TreeIter, row: {_ROW}) -> None: ...",
    "Gtk.TreeModel.get_value":
        "    def get_value(self, iter: TreeIter, column: int) -> Any: ...",
    "Gtk.TreeModel.get":
        "    def get(self, treeiter: TreeIter, *columns: int) -> tuple[Any, ...]: ...",
    "Gtk.TreeModel.row_changed":
        f"    def row_changed(self, path: {_PATH}, iter: TreeIter) -> None: ...",
    "Gtk.TreeModel.row_inserted":
        f"    def row_inserted(self, path: {_PATH}, iter: TreeIter) -> None: ...",
    "Gtk.TreeModel.row_has_child_toggled":
        f"    def row_has_child_toggled(self, path: {_PATH}, iter: TreeIter) -> None: ...",
    "Gtk.TreeModel.row_deleted":
        f"    def row_deleted(self, path: {_PATH}) -> None: ...",
    "Gtk.TreeModel.rows_reordered":
        f"    def rows_reordered(self, path: {_PATH}, iter: TreeIter | None, "
        "new_order: list[int]) -> None: ...",
    "Gtk.TreeSortable.get_sort_column_id":
        "    def get_sort_column_id(self) -> tuple[int, SortType] | tuple[None, None]: ...",
    "Gtk.TreeSortable.set_sort_func":
        "    def set_sort_func(self, sort_column_id: int, sort_func: Callable[..., int] | None,"
        " user_data: Any = ...) -> None: ...",
    "Gtk.TreeSortable.set_default_sort_func":
        "    def set_default_sort_func(self, sort_func: Callable[..., int] | None,"
        " user_data: Any = ...) -> None: ...",
    "Gtk.ListStore.append":
        f"    def append(self, row: {_ROW} | None = ...) -> TreeIter: ...",
    "Gtk.ListStore.prepend":
        f"    def prepend(self, row: {_ROW} | None = ...) -> TreeIter: ...",
    "Gtk.ListStore.insert":
        f"    def insert(self, position: int, row: {_ROW} | None = ...) -> TreeIter: ...",
    "Gtk.ListStore.insert_before":
        f"    def insert_before(self, sibling: TreeIter | None, row: {_ROW} | None = ...)"
        " -> TreeIter: ...",
    "Gtk.ListStore.insert_after":
        f"    def insert_after(self, sibling: TreeIter | None, row: {_ROW} | None = ...)"
        " -> TreeIter: ...",
    "Gtk.ListStore.set_value":
        "    def set_value(self, treeiter: TreeIter, column: int, value: Any) -> None: ...",
    "Gtk.ListStore.set":
        "    def set(self, treeiter: TreeIter, *args: Any) -> None: ...",
    "Gtk.TextIter.forward_search":
        "    def forward_search(self, str: str, flags: TextSearchFlags, limit: TextIter | None)"
        " -> tuple[TextIter, TextIter] | None: ...",
    "Gtk.TextIter.backward_search":
        "    def backward_search(self, str: str, flags: TextSearchFlags, limit: TextIter | None)"
        " -> tuple[TextIter, TextIter] | None: ...",
    "Gtk.Editable.insert_text":
        "    def insert_text(self, text: str, position: int) -> int: ...",
    "Gtk.Editable.get_selection_bounds":
        "    def get_selection_bounds(self) -> tuple[int, int] | tuple[()]: ...",
    "Gtk.Table.attach":
        "    def attach(self, child: Widget, left_attach: int, right_attach: int, top_attach: int,"
        " bottom_attach: int, xoptions: AttachOptions = ..., yoptions: AttachOptions = ...,"
        " xpadding: int = ..., ypadding: int = ...) -> None: ...",
    "Gtk.Builder.connect_signals":
        "    def connect_signals(self, obj_or_map: object) -> None: ...",
    "Gtk.Builder.add_from_string":
        "    def add_from_string(self, buffer: str) -> int: ...",
    "Gtk.Builder.add_objects_from_string":
        "    def add_objects_from_string(self, buffer: str, object_ids: list[str]) -> int: ...",
    "GdkPixbuf.Pixbuf.new_from_data":
        "    @classmethod\n"
        "    def new_from_data(cls, data: bytes | bytearray, colorspace: Colorspace,"
        " has_alpha: bool, bits_per_sample: int, width: int, height: int, rowstride: int,"
        " destroy_fn: Callable[..., Any] | None = ..., *destroy_fn_data: Any) -> Pixbuf: ...",
}
# Overrides whose GTK signature (or the **properties constructor) stands.
KEPT_OVERRIDES = {
    "Gtk.Window.__init__", "Gtk.Dialog.__init__", "Gtk.Dialog.run", "Gtk.Label.__init__",
    "Gtk.Box.__init__", "Gtk.Button.__init__", "Gtk.Button.set_focus_on_click",
    "Gtk.Button.get_focus_on_click", "Gtk.Table.__init__", "Gtk.Adjustment.__init__",
    "Gtk.ListStore.__init__", "Gtk.ListStore.insert_with_values", "Gdk.Cursor.__new__",
    "Gdk.Event.__repr__", "Gtk.TreePath.__init__", "Gtk.TreePath.__eq__",
    "Gtk.TreePath.__ne__", "Gtk.ScrolledWindow.__init__", "Gtk.FileChooserDialog.__init__",
    "GLib.MainLoop.run",
}
# PyGObject gives each event record a handler receives (Gdk.EventButton,
# ...) the methods of Gdk.Event, these four without their success flag
# (None where it is false).
EVENT_METHODS_OF = "Gdk.Event"
EVENT_STRIPPED = {"get_state", "get_axis", "get_coords", "get_root_coords"}


def is_event_record(qualified):
    return qualified.startswith("Gdk.Event") and qualified != EVENT_METHODS_OF


# Members PyGObject adds that no GTK function has.
CLASS_EXTRA = {
    "Gtk.Container": [
        "    def __len__(self) -> int: ...",
        "    def __contains__(self, child: object) -> bool: ...",
        "    def __iter__(self) -> Iterator[Widget]: ...",
        "    def __bool__(self) -> bool: ...",
    ],
    "Gtk.Dialog": [
        "    @property",
        "    def action_area(self) -> Widget: ...",
        "    @property",
        "    def vbox(self) -> Box: ...",
    ],
    "Gtk.TreeModel": [
        "    def __len__(self) -> int: ...",
        "    def __bool__(self) -> bool: ...",
        f"    def __getitem__(self, key: TreeIter | {_PATH}) -> TreeModelRow: ...",
        f"    def __setitem__(self, key: TreeIter | {_PATH}, value: {_ROW}) -> None: ...",
        f"    def __delitem__(self, key: TreeIter | {_PATH}) -> None: ...",
        "    def __iter__(self) -> TreeModelRowIter: ...",
    ],
    "Gtk.TreePath": [
        f"    def __new__(cls, path: {_PATH} = ...) -> TreePath: ...",
        "    def __str__(self) -> str: ...",
        "    def __lt__(self, other: TreePath) -> bool: ...",
        "    def __le__(self, other: TreePath) -> bool: ...",
        "    def __gt__(self, other: TreePath) -> bool: ...",
        "    def __ge__(self, other: TreePath) -> bool: ...",
        "    def __iter__(self) -> Iterator[int]: ...",
        "    def __len__(self) -> int: ...",
        "    def __getitem__(self, index: int) -> int: ...",
    ],
    "GLib.MainLoop": [
        "    def __new__(cls, context: MainContext | None = ...) -> MainLoop: ...",
    ],
    # A union of the event records: a field of any of them is read and set.
    "Gdk.Event": [
        "    def __getattr__(self, name: str) -> Any: ...",
        "    def __setattr__(self, name: str, value: Any) -> None: ...",
    ],
}
# Python classes of PyGObject's own, per namespace.
NAMESPACE_EXTRA = {"Gtk": '''

class TreeModelRow:
    """A row of a tree model: model[path], or each row of iter(model)."""
    model: TreeModel
    iter: TreeIter
    def __init__(self, model: TreeModel, iter_or_path: TreeIter | TreePath) -> None: ...
    @property
    def path(self) -> TreePath: ...
    @property
    def next(self) -> TreeModelRow | None: ...
    @property
    def previous(self) -> TreeModelRow | None: ...
    @property
    def parent(self) -> TreeModelRow | None: ...
    def get_next(self) -> TreeModelRow | None: ...
    def get_previous(self) -> TreeModelRow | None: ...
    def get_parent(self) -> TreeModelRow | None: ...
    @overload
    def __getitem__(self, key: int) -> Any: ...
    @overload
    def __getitem__(self, key: slice | tuple[int, ...] | list[int]) -> list[Any]: ...
    def __setitem__(self, key: int | slice | tuple[int, ...] | list[int], value: Any) -> None: ...
    def iterchildren(self) -> TreeModelRowIter: ...


class TreeModelRowIter:
    model: TreeModel
    iter: TreeIter | None
    def __init__(self, model: TreeModel, aiter: TreeIter | None) -> None: ...
    def __next__(self) -> TreeModelRow: ...
    def __iter__(self) -> TreeModelRowIter: ...


class Template:
    """A class's UI template: @Gtk.Template(string=...), with Template.Child()
    for its objects and @Gtk.Template.Callback() for its handlers."""
    def __init__(self, *, string: str | bytes | GLib.Bytes = ..., filename: str = ...,
                 resource_path: str = ...) -> None: ...
    @classmethod
    def from_file(cls, filename: str) -> Template: ...
    @classmethod
    def from_string(cls, string: str) -> Template: ...
    @classmethod
    def from_resource(cls, resource_path: str) -> Template: ...
    def __call__(self, cls: _C) -> _C: ...
    class Callback:
        def __init__(self, name: str | None = ...) -> None: ...
        def __call__(self, func: _F) -> _F: ...
    # A class at run time; what it gives the class's instances is the object.
    @staticmethod
    def Child(name: str | None = ..., *, internal: bool = ...) -> Any: ...
'''}


def make_writer(roots, gir_dir=GIR_DIR):
    repository = Repository(gir_dir)
    if repository.missing:
        raise FileNotFoundError("GIR files missing (install libgirepository1.0-dev and "
                                "libgtk-3-dev): " + ", ".join(repository.missing))
    return Writer(repository, roots)


def write_tree(roots, destination, gir_dir=GIR_DIR, writer=None, new_overloads=(),
               new_imports=()):
    """Writes destination/fenkui.gi-stubs/gi-stubs/... and returns
    {path: text} without writing when destination is None. new_overloads:
    lines of GObject.new overloads of classes whose keywords are listed (with
    the modules they name, new_imports), before the general ones."""
    writer = writer or make_writer(roots, gir_dir)
    writer.new_overloads, writer.new_imports = list(new_overloads), list(new_imports)
    files = {}
    base = os.path.join(FOLDER, PACKAGE)
    files[os.path.join(base, "__init__.pyi")] = (
        '"""PyGObject (type stubs of the parts fenkui uses)."""\n'
        "from typing import Any\n\n"
        "version_info: tuple[int, int, int]\n"
        "def require_version(namespace: str, version: str) -> None: ...\n"
        "def require_versions(requires: dict[str, str]) -> None: ...\n"
        "def check_version(version: str) -> None: ...\n")
    # Partial: a module these stubs lack is looked for in the runtime package.
    files[os.path.join(base, "py.typed")] = "partial\n"
    files[os.path.join(base, "repository", "__init__.pyi")] = ""
    files[os.path.join(base, "types.pyi")] = (
        '"""The metaclass of PyGObject\'s classes."""\nfrom typing import Any\n\n\n'
        "class GObjectMeta(type): ...\n\n\n"
        "# The metaclass, in these stubs only, of the classes written without\n"
        "# members: any attribute is Any, on the class (its constructors and\n"
        "# functions) as on its instances.\n"
        "class _AnyMembers(GObjectMeta):\n"
        "    def __getattr__(cls, name: str) -> Any: ...\n")
    for namespace in NAMESPACES:
        text = writer.module_text(namespace)
        files[os.path.join(base, "repository", f"{namespace}.pyi")] = text
    if destination is not None:
        for rel, text in files.items():
            path = os.path.join(destination, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    return files


def roots_of(classes):
    """The gi classes that the given classes derive from, qualified."""
    found = []
    for cls in classes:
        for base in cls.__mro__:
            module = base.__module__
            for prefix in ("gi.repository.", "gi.overrides."):
                if module.startswith(prefix):
                    name = f"{module[len(prefix):]}.{base.__name__}"
                    if name not in found:
                        found.append(name)
    return found


if __name__ == "__main__":
    destination = sys.argv[1] if len(sys.argv) > 1 else "."
    write_tree(sys.argv[2:] or ["Gtk.Dialog"], destination)
