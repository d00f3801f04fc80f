"""What a plug-in author reads: help() and signatures derived from each
wrapper's own parser, and the type stubs and reference generated from the
module, which must agree with it."""
import ast
import importlib.util
import inspect
import os
import pydoc
from typing import Any, Callable

import pytest

import _fenkui
import fenk
import fenkcolor
import fenkui
from fenkui import _classdocs
from gi.repository import Gdk, GdkPixbuf, GObject, Gtk

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load_generator():
    spec = importlib.util.spec_from_file_location("gen_docs", os.path.join(ROOT, "tools",
                                                                          "gen_docs.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


gen_docs = load_generator()

# Wrappers that take any positional arguments by design, or whose keywords
# cannot be written in a signature ("stock-id"), or that refuse everything.
FREE_ARGUMENTS = {"Dialog.set_transient", "Browser.add_search_types",
                  "DrawablePreview.draw_region", "HintBox.__init__", "SizeEntry.__init__",
                  "UnitMenu.__init__"}

def own_classes():
    return sorted((name, cls) for name, cls in vars(_fenkui).items()
                  if isinstance(cls, type) and cls.__module__ == "fenkui")


def enum_classes():
    return sorted((name, cls) for name, cls in vars(_fenkui).items()
                  if isinstance(cls, type) and issubclass(cls, GObject.GEnum))


def module_functions():
    return sorted((name, f) for name, f in vars(_fenkui).items()
                  if type(f).__name__ == "builtin_function_or_method")


def wrappers():
    """(key, callable) of every method, constructor and module function."""
    found = [(name, f) for name, f in module_functions()]
    for class_name, cls in own_classes():
        for name, value in vars(cls).items():
            if type(value).__name__ == "method_descriptor":
                found.append((f"{class_name}.{name}", value))
    return found


def wrapper_params():
    return [pytest.param(key, obj, id=key) for key, obj in wrappers()]


# ------------------------------------------------------- help and signatures

@pytest.mark.parametrize("key,wrapper", wrapper_params())
def test_signature_is_the_parsers(key, wrapper):
    """inspect.signature names exactly the keywords the wrapper parses."""
    signature = inspect.signature(wrapper)
    names = [p.name for p in signature.parameters.values() if p.name != "self"]
    kinds = {p.kind for p in signature.parameters.values()}
    if key in FREE_ARGUMENTS:
        assert inspect.Parameter.VAR_POSITIONAL in kinds
        return
    spec = _fenkui._argument_specs.get(key)
    if spec is None:  # a wrapper without arguments (METH_NOARGS)
        assert names == [], f"{key} takes arguments but records no format"
    else:
        assert names == list(spec[1])
        assert inspect.Parameter.VAR_POSITIONAL not in kinds


@pytest.mark.parametrize("key,wrapper",
                         wrapper_params())
def test_doc_has_summary_and_result(key, wrapper):
    doc = wrapper.__doc__ or ""
    paragraphs = doc.strip().split("\n\n")
    summary = paragraphs[0]
    assert summary and not summary.startswith(("Arguments:", "Returns:")), f"{key}: no summary"
    assert "\n" not in summary, f"{key}: summary of more than one line: {summary!r}"
    results = [line for line in doc.splitlines() if line.startswith("Returns: ")]
    if key.endswith(".__init__"):
        assert results == []
    else:
        assert len(results) == 1, f"{key}: no result documented"


@pytest.mark.parametrize("target,fragments", [
    (fenkui.Ruler.set_range, ["set_range(self, /, lower, upper, max_size)",
                              "Sets the ruler's range", "lower: float", "Returns: None"]),
    (fenkui.LayerComboBox.set_active_layer, ["set_active_layer(self, /, layer)",
                                             "layer: fenk.Layer", "Returns: None"]),
    (fenkui.Ruler, ["Ruler(orientation, lower=0.0, upper=100.0, max_size=100.0)",
                    _classdocs.CLASS_DOCS["Ruler"], "get_range(self, /)",
                    "Returns: tuple[float, float, float]"]),
    (fenkui.fenk_enum_store_new_with_range, ["fenk_enum_store_new_with_range(enum_type, minimum,"
                                             " maximum)", "minimum: int",
                                             "Returns: EnumStore | None"]),
])
def test_help_says_what_is_taken_and_returned(target, fragments):
    text = pydoc.render_doc(target, renderer=pydoc.plaintext)
    for fragment in fragments:
        assert fragment in text


def test_every_class_has_its_line():
    named = set(_classdocs.CLASS_DOCS)
    offered = {name for name, _ in own_classes()} | {name for name, _ in enum_classes()}
    assert named == offered
    assert all(cls.__doc__ == _classdocs.CLASS_DOCS[name] for name, cls in own_classes())


# ---------------------------------------------------------------- stubs

def stub_tree(path=os.path.join(ROOT, "fenkui", "package", "__init__.pyi")):
    with open(path, encoding="utf-8") as f:
        return ast.parse(f.read())


STUB = stub_tree()
# The module's names; the stubs' private ones (the props classes, the
# protocols of connect and the names of signals) are theirs alone.
STUB_CLASSES = {node.name: node for node in STUB.body
                if isinstance(node, ast.ClassDef) and not node.name.startswith("_")}
STUB_FUNCTIONS = {}
for _node in STUB.body:  # an overloaded function by its first signature
    if isinstance(_node, ast.FunctionDef):
        STUB_FUNCTIONS.setdefault(_node.name, _node)
STUB_CONSTANTS = {node.target.id: node for node in STUB.body
                  if isinstance(node, ast.AnnAssign) and not node.target.id.startswith("_")}
STUB_PRIVATE = set()
for _node in STUB.body:
    if isinstance(_node, ast.ClassDef):
        STUB_PRIVATE.add(_node.name)
    elif isinstance(_node, ast.Assign):
        STUB_PRIVATE.update(t.id for t in _node.targets if isinstance(t, ast.Name))
STUB_PRIVATE = {name for name in STUB_PRIVATE if name.startswith("_")}
# The package's Python modules are typed in their source; the stubs import them.
STUB_IMPORTED = {alias.asname: node.module for node in STUB.body
                 if isinstance(node, ast.ImportFrom) and node.level == 1 for alias in node.names}


def stub_params(function):
    """(name, kind, has default) of a stub function, as inspect names them."""
    a = function.args
    P = inspect.Parameter
    positional = [(arg.arg, P.POSITIONAL_ONLY) for arg in a.posonlyargs] + \
                 [(arg.arg, P.POSITIONAL_OR_KEYWORD) for arg in a.args]
    first_default = len(positional) - len(a.defaults)
    params = [(name, kind, i >= first_default) for i, (name, kind) in enumerate(positional)]
    if a.vararg:
        params.append((a.vararg.arg, P.VAR_POSITIONAL, False))
    params += [(arg.arg, P.KEYWORD_ONLY, default is not None)
               for arg, default in zip(a.kwonlyargs, a.kw_defaults)]
    if a.kwarg:
        params.append((a.kwarg.arg, P.VAR_KEYWORD, False))
    return params


def runtime_params(wrapper):
    return [(p.name, p.kind, p.default is not p.empty)
            for p in inspect.signature(wrapper).parameters.values()]


def test_stubs_name_everything_the_module_offers():
    stubbed = set(STUB_CLASSES) | set(STUB_FUNCTIONS) | set(STUB_CONSTANTS) | set(STUB_IMPORTED)
    assert stubbed == set(fenkui.__all__)
    for name, module in STUB_IMPORTED.items():
        assert getattr(fenkui, name) is getattr(getattr(fenkui, module), name)


@pytest.mark.parametrize("name,cls", own_classes(), ids=[n for n, _ in own_classes()])
def test_stub_class_agrees(name, cls):
    node = STUB_CLASSES[name]
    assert [ast.unparse(base) for base in node.bases] == [gen_docs.qualified(cls.__bases__[0])]
    methods = {}
    for n in node.body:  # an overloaded method by its first signature
        if isinstance(n, ast.FunctionDef):
            methods.setdefault(n.name, n)
    own = {key: value for key, value in vars(cls).items()
           if type(value).__name__ == "method_descriptor"}
    assert set(methods) == set(own)
    for method_name, wrapper in own.items():
        assert stub_params(methods[method_name]) == runtime_params(wrapper), method_name


def test_stub_functions_and_constants_agree():
    for name, function in module_functions():
        assert stub_params(STUB_FUNCTIONS[name]) == runtime_params(function), name
    for name, node in STUB_CONSTANTS.items():
        assert ast.unparse(node.annotation) == type(getattr(fenkui, name)).__name__, name


def test_stub_annotations_name_real_types():
    """Every base, argument and result type of the stubs is a valid type
    expression of names that exist (the results come from the records)."""
    import typing
    from gi.repository import Atk, Gio, GLib, Pango
    namespace = dict(vars(fenkui), fenk=fenk, fenkcolor=fenkcolor, Atk=Atk, Gdk=Gdk,
                     GdkPixbuf=GdkPixbuf, Gio=Gio, GLib=GLib, GObject=GObject, Gtk=Gtk,
                     Pango=Pango, **{name: getattr(typing, name) for name in typing.__all__})
    namespace.update(dict.fromkeys(STUB_PRIVATE, Any))
    namespace.update(_T=typing.TypeVar("_T"), _W=typing.TypeVar("_W"))
    expressions = []
    for node in STUB.body:
        if isinstance(node, ast.ClassDef) and not node.name.startswith("_"):
            expressions += node.bases
    for node in ast.walk(STUB):
        if isinstance(node, ast.arg) and node.annotation is not None:
            expressions.append(node.annotation)
        elif isinstance(node, ast.FunctionDef):
            expressions.append(node.returns)
    bad = []
    for expression in expressions:
        try:
            eval(compile(ast.Expression(expression), "<stub>", "eval"), namespace)
        except Exception as error:  # noqa: BLE001 - reported below
            bad.append(f"{ast.unparse(expression)}: {error}")
    assert bad == []


def test_stubs_ship_with_the_package():
    """PEP 561: the built package carries the stubs and its py.typed marker."""
    package = os.path.dirname(fenkui.__file__)
    assert os.path.exists(os.path.join(package, "py.typed"))
    shipped = stub_tree(os.path.join(package, "__init__.pyi"))
    assert ast.dump(shipped) == ast.dump(STUB), "the built stubs are older: rebuild"


# ------------------------------------------------------ generated files

OUTPUTS = sorted(gen_docs.outputs(gen_docs.Model()).items())


@pytest.mark.parametrize("path,text", OUTPUTS, ids=[os.path.basename(p) for p, _ in OUTPUTS])
def test_generated_file_is_current(path, text):
    with open(path, encoding="utf-8") as f:
        current = f.read()
    assert current == text, f"{os.path.relpath(path, ROOT)} is stale: run tools/gen_docs.py"
