#!/usr/bin/env python3
"""Writes the type stubs of fenkui (fenkui/package/__init__.pyi) and the
reference (docs/reference.md) from the built module's own records: each
wrapper's keywords, argument types, real defaults, summary and result
(_fenkui._records, made from the record tables of the family sources),
each class's line and group (_fenkui._classes); each class's own signals
and properties from its GType (tools/gobject_facts.py); and the stubs of
the PyGObject classes the module derives from, from the system's GIR files
(tools/gi_stubs.py, into stubs/); the Glade catalogue of the classes
(tools/gen_glade.py, glade/fenkui.xml.in); and the stubs of the host
modules fenk and fenkcolor (tools/gen_host_stubs.py).

Run after a build, with the built modules on the path and a display:

    PYTHONPATH=build/python tools/with-display python3 tools/gen_docs.py
    ... tools/gen_docs.py --check   # fails when the files are out of date
"""
import argparse
import inspect
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_glade  # noqa: E402
import gen_host_stubs  # noqa: E402
import gi_stubs  # noqa: E402
import gobject_facts  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STUBS = os.path.join(ROOT, "fenkui", "package", "__init__.pyi")
REFERENCE = os.path.join(ROOT, "docs", "reference.md")
# The stubs of the PyGObject classes the module derives from (tools/gi_stubs.py).
GI_STUBS = os.path.join(ROOT, "stubs")
# The package's own Python modules, typed in their source: the stubs import
# their names, the reference has a section of them.
PACKAGE_MODULES = [("selectors", "Selectors"), ("params", "Parameter lists"),
                   ("paramdialog", "Parameter dialogs")]

# ------------------------------------------------------------ the model

def qualified(cls):
    """The name a stub uses for a class: fenkui's bare, gi's as Gtk.X."""
    module = cls.__module__
    if module in ("fenkui", "_fenkui"):
        return cls.__name__
    if module == "builtins":
        return cls.__qualname__
    for prefix in ("gi.repository.", "gi.overrides."):
        if module.startswith(prefix):
            return module[len(prefix):] + "." + cls.__name__
    return module + "." + cls.__qualname__


class Param:
    def __init__(self, name, kind, default, annotation):
        self.name, self.kind, self.default, self.annotation = name, kind, default, annotation

    @property
    def has_default(self):
        return self.default is not None


class Callable_:
    """A method, constructor or module function as the stubs and the
    reference describe it: its record, and the signature Python reads."""

    def __init__(self, owner, name, obj, records):
        self.owner, self.name = owner, name
        self.key = f"{owner}.{name}" if owner else name
        record = records.get(self.key, {})
        self.summary = record.get("summary") or ""
        self.returns = record.get("returns")
        self.signature = inspect.signature(obj)
        annotations = dict(zip(record.get("keywords", ()), record.get("annotations", ())))
        # A loose wrapper's types: of *args, then of **kwargs; one whose
        # keywords no signature can name takes its arguments' one type.
        loose = list(record.get("annotations", ()))
        if record.get("keywords"):
            loose = [loose[0]] * 2 if len(set(loose)) == 1 else []
        defaults = dict(zip(record.get("keywords", ()), record.get("defaults", ())))
        self.params = []
        for p in self.signature.parameters.values():
            annotation = None
            if p.name != "self":
                if p.kind in (inspect.Parameter.VAR_POSITIONAL, inspect.Parameter.VAR_KEYWORD):
                    annotation = loose.pop(0) if loose else "Any"
                else:
                    annotation = annotations.get(p.name, "Any")
            default = None
            if p.default is not p.empty:
                default = defaults.get(p.name) or repr(p.default)
            self.params.append(Param(p.name, p.kind, default, annotation))

    @property
    def is_constructor(self):
        return self.name == "__init__"

    def parameter_text(self, annotate=True, with_self=True, real_defaults=False):
        """The parameters as a def writes them; stubs write "= ..." for a
        default, the reference (real_defaults) what leaving it out means."""
        parts, slash_done, star_done = [], False, False
        for p in self.params:
            if p.name == "self" and not with_self:
                continue
            if p.kind is not inspect.Parameter.POSITIONAL_ONLY and not slash_done:
                if any(q.kind is inspect.Parameter.POSITIONAL_ONLY for q in self.params) \
                        and with_self:
                    parts.append("/")
                slash_done = True
            if p.kind is inspect.Parameter.KEYWORD_ONLY and not star_done:
                parts.append("*")
                star_done = True
            prefix = {inspect.Parameter.VAR_POSITIONAL: "*",
                      inspect.Parameter.VAR_KEYWORD: "**"}.get(p.kind, "")
            if p.kind is inspect.Parameter.VAR_POSITIONAL:
                star_done = True
            text = prefix + p.name
            if annotate and p.annotation:
                text += ": " + p.annotation
            if p.has_default:
                default = p.default if real_defaults or not annotate else "..."
                text += f" = {default}" if annotate else f"={default}"
            parts.append(text)
        if not slash_done and with_self and any(
                q.kind is inspect.Parameter.POSITIONAL_ONLY for q in self.params):
            parts.append("/")
        return ", ".join(parts)

    @property
    def return_annotation(self):
        if self.is_constructor:
            return "None"
        return self.returns or "Any"


class Class_:
    def __init__(self, cls, doc, records):
        self.cls, self.name, self.doc = cls, cls.__name__, doc
        self.base = cls.__bases__[0]
        own = cls.__dict__
        self.constructor = (Callable_(self.name, "__init__", own["__init__"], records)
                            if "__init__" in own else None)
        self.methods = [Callable_(self.name, name, value, records)
                        for name, value in own.items()
                        if name != "__init__" and type(value).__name__ == "method_descriptor"]

    @property
    def base_name(self):
        return qualified(self.base)

    @property
    def own_base(self):
        return self.base.__module__ == "fenkui"


class Enum_:
    def __init__(self, cls, doc, module):
        self.cls, self.name, self.doc = cls, cls.__name__, doc
        self.constants = sorted(
            ((name, int(value)) for name, value in vars(module).items()
             if type(value) is cls and not name.startswith("_")),
            key=lambda item: (item[1], item[0]))


class Model:
    """What the module offers, in the reference's groups."""

    def __init__(self):
        import _fenkui
        import fenkui
        from fenkui import _classdocs
        from gi.repository import GObject

        specs = _fenkui._records
        self.doc = _fenkui.__doc__
        self.sections = []  # (title, [Class_ or Enum_])
        seen = set()
        for title, docs in _classdocs.SECTIONS:
            entries = []
            for name, doc in docs.items():
                cls = getattr(_fenkui, name, None)
                if cls is None:
                    continue
                seen.add(name)
                if issubclass(cls, GObject.GEnum):
                    entries.append(Enum_(cls, doc, _fenkui))
                else:
                    entries.append(Class_(cls, doc, specs))
            self.sections.append((title, entries))
        # Anything the module has that the class lines do not name yet.
        extra = []
        for name in sorted(dir(_fenkui)):
            cls = getattr(_fenkui, name)
            if name in seen or not isinstance(cls, type) or name.startswith("_"):
                continue
            if issubclass(cls, GObject.GEnum):
                extra.append(Enum_(cls, "", _fenkui))
            elif getattr(cls, "__module__", None) == "fenkui":
                extra.append(Class_(cls, "", specs))
        if extra:
            self.sections.append(("Other", extra))
        self.functions = [Callable_(None, name, getattr(_fenkui, name), specs)
                          for name in sorted(dir(_fenkui))
                          if type(getattr(_fenkui, name)).__name__ == "builtin_function_or_method"]
        self.package_doc = fenkui.__doc__

    def classes(self):
        return [e for _, entries in self.sections for e in entries if isinstance(e, Class_)]

    def enums(self):
        return [e for _, entries in self.sections for e in entries if isinstance(e, Enum_)]


# ---------------------------------------------------------------- stubs

def stub_text(model):
    out = ['"""The editor\'s widgets for plug-in dialogs (type stubs of fenkui).',
           "",
           "Generated by tools/gen_docs.py from the built module; do not edit.",
           '"""',
           "from typing import Any, Callable, ClassVar, final",
           "",
           "import fenk",
           "import fenkcolor",
           "from gi.repository import Gdk, GdkPixbuf, GObject, Gtk",
           ""]

    for enum in model.enums():
        members = ", ".join(f"{name} ({value})" for name, value in enum.constants)
        # final: the module's enumeration types cannot be subclassed.
        out += ["", "@final", f"class {enum.name}(GObject.GEnum):",
                f'    """{enum.doc}', "", f'    Members (module constants): {members}."""',
                f"    __enum_values__: ClassVar[dict[int, {enum.name}]]", ""]
        out += [f"{name}: {enum.name}" for name, _ in enum.constants]

    emitted = set()

    def emit(cls):
        if cls.name in emitted:
            return
        if cls.own_base:
            base = next(c for c in model.classes() if c.name == cls.base.__name__)
            emit(base)
        emitted.add(cls.name)
        out.extend(["", "", f"class {cls.name}({cls.base_name}):", f'    """{cls.doc}"""'])
        out.extend([""] + gobject_facts.stub_lines(cls.cls))
        members = ([cls.constructor] if cls.constructor else []) + cls.methods
        for member in members:
            out.append("")
            # Many of the editor's methods take other arguments than GTK's
            # of the same name: the stubs say so rather than hide it.
            ignore = "  # type: ignore[override]" if not member.is_constructor and any(
                member.name in vars(base) for base in cls.cls.__mro__[1:]) else ""
            out.append(f"    def {member.name}({member.parameter_text()}) -> "
                       f"{member.return_annotation}:{ignore}")
            out.append(f'        """{member.summary}"""')

    for cls in model.classes():
        emit(cls)

    for function in model.functions:
        out += ["", "", f"def {function.name}({function.parameter_text()}) -> "
                        f"{function.return_annotation}:",
                f'    """{function.summary}"""']
    out += ["", "", "# The package's Python modules, typed in their source."]
    for name, _title in PACKAGE_MODULES:
        out.append(f"from .{name} import (")
        out += [f"    {n} as {n}," for n in package_module(name).__all__]
        out.append(")")
    return "\n".join(out) + "\n"


def package_module(name):
    import importlib
    return importlib.import_module("fenkui." + name)


def package_members(name):
    """(name, object) of a package module's exported classes and functions."""
    module = package_module(name)
    return [(n, getattr(module, n)) for n in module.__all__]


# Aliases that params.py needs where Param's own int and float shadow the builtins.
SOURCE_ALIASES = {"_Int": "int", "_Float": "float"}


def annotation_text(annotation):
    text = getattr(annotation, "__forward_arg__", annotation)
    if not isinstance(text, str):
        text = inspect.formatannotation(text)
    return re.sub(r"\b(" + "|".join(SOURCE_ALIASES) + r")\b",
                  lambda m: SOURCE_ALIASES[m.group()], text)


def python_signature(obj, drop_self=False):
    """A signature as the source writes it (its annotations are text)."""
    signature = inspect.signature(obj)
    parts, marked_keywords = [], False
    for param in signature.parameters.values():
        if drop_self and not parts and param.name in ("self", "cls"):
            continue
        text = param.name
        if param.kind == param.VAR_POSITIONAL:
            text, marked_keywords = "*" + text, True
        elif param.kind == param.VAR_KEYWORD:
            text = "**" + text
        elif param.kind == param.KEYWORD_ONLY and not marked_keywords:
            parts.append("*")
            marked_keywords = True
        if param.annotation is not param.empty:
            text += ": " + annotation_text(param.annotation)
        if param.default is not param.empty:
            text += (" = " if param.annotation is not param.empty else "=") + repr(param.default)
        parts.append(text)
    result = ""
    if signature.return_annotation is not signature.empty:
        result = " -> " + annotation_text(signature.return_annotation)
    return f"({', '.join(parts)}){result}"


def first_paragraph(doc):
    return " ".join((inspect.cleandoc(doc or "").split("\n\n") or [""])[0].split())


def own_public_methods(cls):
    found = []
    shared = ("get_value", "set_value", "label_target")  # said once for every selector
    for name, value in vars(cls).items():
        if name.startswith(("_", "do_")) or not (inspect.isfunction(value) or isinstance(
                value, (classmethod, staticmethod))):
            continue
        if name in shared and not getattr(value, "__doc__", None):
            continue
        found.append((name, getattr(cls, name)))
    return found


def reference_package():
    out = ["", "## Plug-in parameters", "",
           "Written in Python in the package (`fenkui/package/selectors.py`, `params.py`, "
           "`paramdialog.py`) and typed in their source; every name here is also an "
           "attribute of `fenkui`."]
    for module_name, title in PACKAGE_MODULES:
        module = package_module(module_name)
        out += ["", f"### {title}", "", first_paragraph(module.__doc__)]
        if module_name == "selectors":
            out += ["", "Every selector has `get_value()`, `set_value(value)` and "
                    "`label_target()` (the widget a label's mnemonic focuses and names), "
                    'and the property "value": what get_value() returns, with '
                    '"notify::value" on each change.']
        for name, obj in package_members(module_name):
            if not (inspect.isclass(obj) or inspect.isfunction(obj)):
                out += ["", f"`{name} = {obj!r}`"]
                continue
            if inspect.isclass(obj) and issubclass(obj, tuple) and hasattr(obj, "_fields"):
                fields = ", ".join(
                    f"{f}: {annotation_text(obj.__annotations__[f])}" + (f" = {obj._field_defaults[f]!r}"
                                                          if f in obj._field_defaults else "")
                    for f in obj._fields)
                out += ["", f"#### {name}", "", f"`{name}({fields})`, a named tuple: "
                        f"{first_paragraph(obj.__doc__)}"]
                continue
            if inspect.isfunction(obj):
                out += ["", f"`{name}{python_signature(obj)}`: {first_paragraph(obj.__doc__)}"]
                continue
            bases = ", ".join(qualified(b) for b in obj.__bases__ if not b.__name__.startswith("_"))
            out += ["", f"#### {name}", "", f"`class {name}({bases})`: "
                    f"{first_paragraph(obj.__doc__)}"]
            if "__init__" in vars(obj) or "__new__" in vars(obj):
                maker = vars(obj).get("__init__") or vars(obj)["__new__"]
                out += ["", f"Constructor: `{name}{python_signature(maker, True)}`."]
            methods = own_public_methods(obj)
            if methods:
                out += ["", "| Method | What it does |", "|---|---|"]
                for method_name, method in methods:
                    call = f"`{method_name}{python_signature(method, True)}`"
                    out.append(f"| {md_escape(call)} | "
                               f"{md_escape(first_paragraph(method.__doc__))} |")
    return out


# ------------------------------------------------------------- reference

def md_escape(text):
    return text.replace("|", "\\|")


def call_text(member, name):
    return f"`{name}({member.parameter_text(with_self=False, real_defaults=True)})`"


def reference_text(model):
    out = ["# fenkui reference", "",
           "Generated by `tools/gen_docs.py` from the built module (each wrapper's record "
           "in its family source: keywords, argument types, defaults, summary and result); "
           "do not edit. `help()` on any class or method says the same, and the type stubs "
           "(`fenkui/__init__.pyi`) say it to editors and type checkers.", "",
           "Every class is a GTK 3 class as well: it has all the methods, properties and "
           "signals of its base. An argument shown with a default (`width=-1`) may be left "
           "out, and that is what leaving it out means; `self` and the arguments before `/` "
           "are positional only.", "",
           "A class's own signals and properties are listed under it, read from its GType: "
           "a handler is called with the widget, the signal's arguments and any user data "
           "given to `connect`; a property is read and set as `widget.props.name` (with "
           "`_` for `-`), with `get_property`/`set_property`, or passed to `GObject.new`. "
           "Properties whose values Python cannot hold are not listed.", ""]
    out.append("## Contents")
    out.append("")
    for title, entries in model.sections:
        links = ", ".join(f"[{e.name}](#{e.name.lower()})" for e in entries)
        out.append(f"- {title}: {links}")
    out.append("- [Module functions](#module-functions)")
    out.append("- [Plug-in parameters](#plug-in-parameters): "
               + ", ".join(f"[{title}](#{title.lower().replace(' ', '-')})"
                           for _name, title in PACKAGE_MODULES))
    for title, entries in model.sections:
        out += ["", f"## {title}"]
        for entry in entries:
            out += [""] + (reference_enum(entry) if isinstance(entry, Enum_)
                           else reference_class(entry))
    out += ["", "## Module functions", "", "| Function | Returns | What it does |",
            "|---|---|---|"]
    for function in model.functions:
        out.append(f"| {md_escape(call_text(function, function.name))} | "
                   f"`{md_escape(function.return_annotation)}` | "
                   f"{md_escape(function.summary)} |")
    out += reference_package()
    return "\n".join(out) + "\n"


def reference_class(cls):
    out = [f"### {cls.name}", "", f"`class {cls.name}({cls.base_name})`: {cls.doc}", ""]
    if cls.constructor:
        out.append(f"Constructor: {call_text(cls.constructor, cls.name)}. "
                   f"{cls.constructor.summary}")
    elif cls.own_base:
        out.append(f"Constructor: inherited from {cls.base_name}.")
    else:
        out.append(f"No constructor of its own ({cls.base_name}'s applies).")
    if cls.own_base:
        out += ["", f"Inherits the methods of [{cls.base_name}](#{cls.base_name.lower()})."]
    if cls.methods:
        out += ["", "| Method | Returns | What it does |", "|---|---|---|"]
        for method in cls.methods:
            out.append(f"| {md_escape(call_text(method, method.name))} | "
                       f"`{md_escape(method.return_annotation)}` | "
                       f"{md_escape(method.summary)} |")
    out += gobject_facts.reference_lines(cls.cls)
    return out


def reference_enum(enum):
    out = [f"### {enum.name}", "", f"`class {enum.name}(GObject.GEnum)`: {enum.doc}", "",
           "| Constant | Value |", "|---|---|"]
    out += [f"| `{name}` | {value} |" for name, value in enum.constants]
    return out


# ------------------------------------------------------------------ main

def gi_roots(model, stubs):
    """The gi classes fenkui derives from and those its stubs name."""
    roots = gi_stubs.roots_of([c.cls for c in model.classes()])
    for name in re.findall(r"\b((?:Gtk|Gdk|GdkPixbuf|GObject)\.[A-Z]\w*)", stubs):
        if name not in roots:
            roots.append(name)
    return roots


def outputs(model):
    stubs = stub_text(model)
    files = {STUBS: stubs, REFERENCE: reference_text(model)}
    for rel, text in gi_stubs.write_tree(gi_roots(model, stubs), None).items():
        files[os.path.join(GI_STUBS, rel)] = text
    files[gen_glade.CATALOGUE] = gen_glade.catalogue_text()
    files.update(gen_host_stubs.outputs())
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a file differs from what the module says")
    args = parser.parse_args()
    stale = []
    for path, text in outputs(Model()).items():
        current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if current == text:
            continue
        stale.append(os.path.relpath(path, ROOT))
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check and stale:
        print("out of date (run tools/gen_docs.py):", ", ".join(stale), file=sys.stderr)
        return 1
    for path in stale:
        print("wrote", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
