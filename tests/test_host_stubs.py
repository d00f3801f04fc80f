"""The hand-written stubs of the host modules fenk and fenkcolor agree with
the built modules: the same names, bases and members, attributes writable
where the stubs say so and of the stubbed types, and every callable takes
the stubbed parameters (by name where they are not positional-only, each
required one needed, no more) and returns the stubbed type."""
import ast
import os
import re
import site
import subprocess
import sys
import types
import typing

import pytest

import fenk
import fenkcolor
from gi.repository import GObject

MODULES = {"fenk": fenk, "fenkcolor": fenkcolor}
# Dunder members that a stub names because callers use them.
STUBBED_DUNDERS = {"__copy__", "__deepcopy__"}
CONSTRUCTORS = {"__new__", "__init__"}
# The parser's own complaints about the arguments of a call.
ARGUMENT_ERROR = re.compile(r"argument|keyword|takes no|takes exactly|takes at most|expected")


def stub_path(name):
    """The stub that ships beside the module in use."""
    return os.path.join(os.path.dirname(MODULES[name].__file__), f"{name}.pyi")


def read_stub(name):
    with open(stub_path(name), encoding="utf-8") as f:
        return f.read()


def sample(annotation):
    """A fresh value of a stubbed parameter or attribute type."""
    if typing.get_origin(annotation) in (typing.Union, types.UnionType):
        return sample(next(a for a in typing.get_args(annotation) if a is not type(None)))
    if typing.get_origin(annotation) is tuple:
        items = typing.get_args(annotation)
        return () if items[-1:] == (...,) else tuple(sample(a) for a in items)
    if typing.get_origin(annotation) is dict:
        return {}
    makers = {bool: lambda: True, int: lambda: 1, float: lambda: 0.5, str: lambda: "sample", bytes: lambda: b"\0" * 4,
              object: object, fenk.Image: lambda: fenk.Image(4, 4), fenkcolor.RGB: fenkcolor.RGB}
    return makers[annotation]()


# Arguments a call must be given to answer at all (a name the editor knows),
# where a sample value would be refused and the result not be checked.
KNOWN_ARGUMENTS = {"procedure_lookup": {"name": "fenk-layer-new"}}

# instance_counts() answers only once counting runs (a second start changes nothing).
fenk.start_instance_count()

INSTANCES = {
    "Image": lambda: fenk.Image(4, 4),
    "Drawable": lambda: fenk.Layer(fenk.Image(4, 4), "layer", 4, 4),
    "Layer": lambda: fenk.Layer(fenk.Image(4, 4), "layer", 4, 4),
    "Channel": lambda: fenk.Channel(fenk.Image(4, 4), "channel", 4, 4),
    "Vectors": lambda: fenk.Vectors(fenk.Image(4, 4), "vectors"),
    "Parasite": lambda: fenk.Parasite("parasite", 1, b"data"),
    "RGB": fenkcolor.RGB,
    "HSV": lambda: fenkcolor.HSV(0.1, 0.2, 0.3),
    "ProcedureInfo": lambda: fenk.procedure_lookup("fenk-layer-new"),
    "ProcedureParam": lambda: fenk.procedure_lookup("fenk-layer-new").params[0],
}


def is_final(annotation):
    return isinstance(annotation, ast.Subscript) and ast.unparse(annotation.value) == "Final"


def conforms(value, annotation):
    origin = typing.get_origin(annotation)
    if annotation is None or annotation is type(None):
        return value is None
    if origin is typing.Final:
        return conforms(value, typing.get_args(annotation)[0])
    if origin in (typing.Union, types.UnionType):
        return any(conforms(value, a) for a in typing.get_args(annotation))
    if origin is tuple:
        items = typing.get_args(annotation)
        if items[-1:] == (...,):
            return isinstance(value, tuple) and all(conforms(v, items[0]) for v in value)
        return (isinstance(value, tuple) and len(value) == len(items)
                and all(conforms(v, a) for v, a in zip(value, items)))
    if origin is list:
        (item,) = typing.get_args(annotation)
        return isinstance(value, list) and all(conforms(v, item) for v in value)
    if origin is dict:
        key, item = typing.get_args(annotation)
        return isinstance(value, dict) and all(conforms(k, key) and conforms(v, item)
                                               for k, v in value.items())
    return isinstance(value, annotation)


class Checker:
    """Compares one module with the text of its stub; collects the problems."""

    def __init__(self, module, text):
        self.module = module
        self.tree = ast.parse(text)
        self.namespace = {"fenk": fenk, "fenkcolor": fenkcolor, "GObject": GObject,
                          "Final": typing.Final, **vars(module)}
        self.problems = []

    def evaluate(self, node):
        return eval(compile(ast.Expression(node), "<stub>", "eval"), self.namespace)

    def report(self, where, text):
        self.problems.append(f"{self.module.__name__}.{where}: {text}")

    def run(self):
        body = self.tree.body
        stubbed = {n.name: n for n in body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
        stubbed.update({n.target.id: n for n in body if isinstance(n, ast.AnnAssign)})
        public = {k for k in vars(self.module) if not k.startswith("_")}
        for name in sorted(public - set(stubbed)):
            self.report(name, "not in the stub")
        for name in sorted(set(stubbed) - public):
            self.report(name, "in the stub only")
        for name in sorted(public & set(stubbed)):
            node, value = stubbed[name], getattr(self.module, name)
            if isinstance(node, ast.ClassDef):
                self.check_class(node, value)
            elif isinstance(node, ast.FunctionDef):
                self.check_call(name, value, node, skip_first=False)
            elif not conforms(value, self.evaluate(node.annotation)):
                self.report(name, f"{value!r} is not {ast.unparse(node.annotation)}")
        return self.problems

    def check_class(self, node, cls):
        # A generic base (tuple[str, str] of a record type) is its class.
        bases = [typing.get_origin(b) or b for b in map(self.evaluate, node.bases)] or [object]
        if bases != list(cls.__bases__):
            self.report(cls.__name__, f"bases {cls.__bases__} stubbed as {bases}")
        if issubclass(cls, BaseException):
            return
        members = {n.name: n for n in node.body if isinstance(n, ast.FunctionDef)}
        members.update({n.target.id: n for n in node.body if isinstance(n, ast.AnnAssign)})
        runtime = {k for k in vars(cls) if not k.startswith("_") or k in STUBBED_DUNDERS}
        for name in sorted(runtime ^ (set(members) - CONSTRUCTORS)):
            where = "the stub" if name in members else "the module"
            self.report(f"{cls.__name__}.{name}", f"only in {where}")
        constructor = next((members[n] for n in CONSTRUCTORS if n in members), None)
        if constructor is None:
            complaint, _ = self.call(cls, [], {})
            if complaint is not None or self.call(cls, [1], {})[0] is not None:
                self.report(cls.__name__, "takes arguments, but the stub has no constructor")
        else:
            self.check_call(cls.__name__, cls, constructor, skip_first=True, returns=cls)
        for name in sorted(runtime & set(members)):
            member = members[name]
            where = f"{cls.__name__}.{name}"
            if isinstance(member, ast.AnnAssign) and is_final(member.annotation):
                # A constant of the class (an enumeration's member): read on the class.
                expected = self.evaluate(member.annotation.slice)
                if not conforms(getattr(cls, name), expected):
                    self.report(where, f"{getattr(cls, name)!r} is not {ast.unparse(member.annotation)}")
            elif isinstance(member, ast.AnnAssign):
                self.check_attribute(where, cls, name, member.annotation, writable=True)
            elif any(ast.unparse(d) == "property" for d in member.decorator_list):
                self.check_attribute(where, cls, name, member.returns, writable=False)
            else:
                self.check_call(where, lambda *a, _n=name, **k: getattr(INSTANCES[cls.__name__](), _n)(*a, **k),
                                member, skip_first=True)

    def check_attribute(self, where, cls, name, annotation, writable):
        instance = INSTANCES[cls.__name__]()
        expected = self.evaluate(annotation)
        value = getattr(instance, name)
        if not conforms(value, expected):
            self.report(where, f"{value!r} is not {ast.unparse(annotation)}")
        try:
            setattr(instance, name, sample(expected) if writable else value)
            if not writable:
                self.report(where, "writable, stubbed as read-only")
        except AttributeError:
            if writable:
                self.report(where, "read-only, stubbed as writable")

    def call(self, function, positional, keywords):
        """The parser's complaint about the arguments, or None; and the result."""
        try:
            return None, function(*positional, **keywords)
        except TypeError as error:
            return (str(error) if ARGUMENT_ERROR.search(str(error)) else None), None
        except (ValueError, LookupError, fenk.error):  # the arguments were taken
            return None, None

    def check_call(self, where, function, node, skip_first, returns=None):
        args = node.args
        params = [(a, True) for a in args.posonlyargs] + [(a, False) for a in args.args]
        every = len(params)
        params = params[1:] if skip_first else params
        defaults = [None] * (every - len(args.defaults)) + list(args.defaults)
        required = [d is None for d in defaults[every - len(params):]]
        known = KNOWN_ARGUMENTS.get(where, {})
        values = [known[a.arg] if a.arg in known else sample(self.evaluate(a.annotation))
                  for a, _ in params]

        def arguments(skip=None):
            positional = [values[i] for i, (_, only) in enumerate(params) if only and i != skip]
            keywords = {a.arg: values[i] for i, (a, only) in enumerate(params)
                        if not only and i != skip}
            return positional, keywords

        complaint, result = self.call(function, *arguments())
        if complaint:
            self.report(where, f"refuses the stubbed arguments: {complaint}")
        expected = returns if returns is not None else self.evaluate(node.returns)
        if complaint is None and result is not None and not conforms(result, expected):
            self.report(where, f"returned {result!r}, stubbed as {ast.unparse(node.returns)}")
        for i, (a, _) in enumerate(params):
            complaint = self.call(function, *arguments(skip=i))[0]
            if required[i] and complaint is None:
                self.report(where, f"takes no required argument {a.arg}")
            elif not required[i] and complaint is not None:
                self.report(where, f"needs {a.arg}, stubbed as optional: {complaint}")
        for k in range(1, len(params)):  # the order: the first k by position, the rest by name
            positional = values[:k]
            keywords = {a.arg: values[i] for i, (a, only) in enumerate(params) if i >= k}
            complaint = self.call(function, positional, keywords)[0]
            if complaint and not any(only for _, only in params[k:]):
                self.report(where, f"takes its arguments in another order: {complaint}")
                break
        extra = [sample(self.evaluate(a.annotation)) for a, _ in params] + [1]
        if self.call(function, extra, {})[0] is None:
            self.report(where, f"takes more than the {len(params)} stubbed arguments")
        for i, (a, only) in enumerate(params):
            if only:
                positional, keywords = arguments(skip=i)
                keywords[a.arg] = values[i]
                if self.call(function, positional, keywords)[0] is None:
                    self.report(where, f"takes {a.arg} by keyword, stubbed as positional-only")


@pytest.mark.parametrize("name", sorted(MODULES))
def test_stub_agrees_with_the_module(name):
    assert Checker(MODULES[name], read_stub(name)).run() == []


# Mistakes planted into the real stubs, and what the check says of each.
PLANTED = [
    ("fenk", "def live_object_count() -> int: ...\n", "", "live_object_count: not in the stub"),
    ("fenk", "RGB: Final[int]\n", "RGB: Final[int]\nCMYK: Final[int]\n", "CMYK: in the stub only"),
    ("fenk", "RGB: Final[int]", "RGB: Final[str]", "RGB: 0 is not Final[str]"),
    ("fenk", "class Layer(Drawable):", "class Layer:", "Layer: bases"),
    ("fenk", "    def fill(self, pixel: bytes) -> None: ...\n", "", "Drawable.fill: only in the module"),
    ("fenk", "def fill(self, pixel: bytes)", "def fill(self, colour: bytes)",
     "Drawable.fill: refuses the stubbed arguments"),
    ("fenk", "def __new__(cls, width: int, height: int, type: int = ...)",
     "def __new__(cls, width: int, height: int = ..., type: int = ...)",
     "Image: needs height, stubbed as optional"),
    ("fenk", "def __new__(cls, image: Image, name: str) -> Vectors",
     "def __new__(cls, image: Image, name: str, /) -> Vectors",
     "Vectors: takes name by keyword, stubbed as positional-only"),
    ("fenk", "image: Image, name: str, width: int, height: int, type: int = ...,",
     "image: Image, name: str, height: int, width: int, type: int = ...,",
     "Layer: takes its arguments in another order"),
    ("fenk", "def progress_update(fraction: float, /)", "def progress_update(fraction: float)",
     "progress_update: refuses the stubbed arguments"),
    ("fenk", "def get_pixels(self, x: int, y: int, width: int, height: int)",
     "def get_pixels(self, x: int, y: int, width: int)", "Drawable.get_pixels: takes more than"),
    ("fenk", "def image_list() -> list[Image]", "def image_list() -> list[Layer]",
     "image_list: returned"),
    ("fenk", "    @property\n    def bpp(self) -> int: ...", "    bpp: int",
     "Drawable.bpp: read-only, stubbed as writable"),
    ("fenk", "    name: str\n    @property\n    def image(self) -> Image: ...\n    def delete",
     "    @property\n    def name(self) -> str: ...\n    @property\n"
     "    def image(self) -> Image: ...\n    def delete", "Vectors.name: writable, stubbed as read-only"),
    ("fenk", "    def __new__(cls, name: str, flags: int, data: bytes) -> Parasite: ...\n", "",
     "Parasite: takes arguments, but the stub has no constructor"),
    ("fenk", "    def menu_path(self) -> str | None: ...", "    def menu_path(self) -> str: ...",
     "ProcedureInfo.menu_path: None is not str"),
    ("fenk", "    def params(self) -> tuple[ProcedureParam, ...]: ...",
     "    def params(self) -> tuple[str, ...]: ...", "ProcedureInfo.params: (fenk.ProcedureParam("),
    ("fenk", "def procedure_lookup(name: str) -> ProcedureInfo: ...",
     "def procedure_lookup(name: str) -> ProcedureParam: ...", "procedure_lookup: returned"),
    ("fenkcolor", "    def to_hsv(self) -> HSV: ...", "    def to_hsv(self) -> RGB: ...",
     "RGB.to_hsv: returned"),
    ("fenkcolor", "def __init__(self, h: float, s: float, v: float, a: float = ...)",
     "def __init__(self, h: float, s: float, v: float = ..., a: float = ...)",
     "HSV: needs v, stubbed as optional"),
    ("fenkcolor", "def __init__(self, r: float = ...,", "def __init__(self, r: float,",
     "RGB: takes no required argument r"),
]


@pytest.mark.parametrize("name,old,new,problem", PLANTED,
                         ids=[p[3].split(":")[0] + "-" + str(i) for i, p in enumerate(PLANTED)])
def test_stub_check_reports_a_planted_mistake(name, old, new, problem):
    text = read_stub(name)
    assert text.count(old) == 1, "the planted text must name one place"
    problems = Checker(MODULES[name], text.replace(old, new)).run()
    assert any(p.startswith(f"{name}.") and problem in p for p in problems), problems


@pytest.mark.parametrize("name", sorted(MODULES))
def test_stub_ships_beside_the_module(name):
    assert os.path.exists(stub_path(name))


# ------------------------------------------------------------ a type checker

# A plug-in's lines, each mistake marked with what the checker must say of it.
PLUGIN = '''\
import fenk, fenkcolor
image = fenk.Image(10, 10)
layer = fenk.Layer(image, "layer", 10, 10, opacity=50.0)
layer.name = "renamed"
pixels: bytes = layer.get_pixels(0, 0, 2, 2)
found = fenk.item_from_id(layer.ID)
if isinstance(found, fenk.Layer):
    found.fill(b"\\0\\0\\0\\0")
hue: float = fenkcolor.RGB(0.1, 0.2).to_hsv().h
channel = fenk.Channel(image, "channel", 2, 2, color=fenkcolor.RGB())
info = fenk.procedure_lookup(fenk.procedures_get_list()[0])
kind, first_name = info.kind, [param.name for param in info.params][0]
param_type, param_name, description = info.return_vals[0]
fenk.Image("ten", 10)  # error: incompatible type "str"
layer.width = 3  # error: read-only
fenk.image_from_id(id=3)  # error: Unexpected keyword argument "id"
fenk.Vectors(image)  # error: Missing positional argument "name"
fenkcolor.HSV(0.1, 0.2).to_rgb()  # error: Missing positional argument "v"
found.fill(b"\\0")  # error: Item "None" of
fenkcolor.RGB().to_hsv().h + "x"  # error: Unsupported operand types
layer.pixels  # error: has no attribute "pixels"
info.blurb = "mine"  # error: read-only
info.menu_path.upper()  # error: Item "None" of
'''


def test_type_checker_finds_the_common_mistakes(tmp_path):
    """mypy, with only the stubs that ship beside the modules, flags each
    marked line and no other."""
    plugin = tmp_path / "plugin.py"
    plugin.write_text(PLUGIN)
    pydir = os.path.dirname(fenk.__file__)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "MYPYPATH")}
    if pydir not in site.getsitepackages():
        env["MYPYPATH"] = pydir  # the build tree: fenk.pyi beside fenk
    proc = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir",
                           os.devnull, "--ignore-missing-imports", "--python-executable",
                           sys.executable, "--no-error-summary", "--hide-error-context",
                           str(plugin)], env=env, cwd=tmp_path, capture_output=True, text=True,
                          timeout=120)
    said = {}
    for line in proc.stdout.splitlines():
        match = re.match(r".*plugin\.py:(\d+): error: (.*)", line)
        if match:
            said.setdefault(int(match.group(1)), []).append(match.group(2))
    expected = {number: text.split("# error: ")[1]
                for number, text in enumerate(PLUGIN.splitlines(), 1) if "# error: " in text}
    assert set(said) == set(expected), proc.stdout + proc.stderr
    for number, what in expected.items():
        assert any(what in message for message in said[number]), (number, said[number])
