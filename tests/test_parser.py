"""The wrappers' parser against the interpreter's own: for every wrapper
that parses a format, calls with wrong arguments (too many, too few, given
twice, unknown keywords, values no unit takes) must raise exactly what
PyArg_ParseTupleAndKeywords raises for the same format and keywords, the
same exception type with the same text."""
import ctypes
import random

import pytest

import fenkui
import _fenkui

VALUES = [1, -1, 2 ** 31, 2 ** 63, 1.5, "text", "a\0b", "\udc80", None, b"x", b"xy",
          bytearray(b"x"), True, object(), (1, 2), memoryview(b"abcd")[::2]]

_parse = ctypes.pythonapi.PyArg_ParseTupleAndKeywords
_parse.restype = ctypes.c_int
_release = ctypes.pythonapi.PyBuffer_Release
_release.argtypes = [ctypes.c_void_p]


def units_of(fmt):
    units, body, i = [], fmt.split(":", 1)[0], 0
    while i < len(body):
        code = body[i]
        i += 1
        if code == "|":
            continue
        while i < len(body) and body[i] in "*!#":
            code += body[i]
            i += 1
        units.append(code)
    return units


def reference_parse(fmt, keywords, classes, args, kwargs):
    """What the interpreter's parser raises for the call, or None."""
    outs, buffers = [], []
    for code, cls in zip(units_of(fmt), classes):
        if code == "O!":
            outs.append(ctypes.py_object(cls))
        out = ctypes.create_string_buffer(96)  # room for any unit, a Py_buffer too
        if code in ("y*", "w*"):
            buffers.append(out)
        outs.append(out)
    names = (ctypes.c_char_p * (len(keywords) + 1))(*[k.encode() for k in keywords], None)
    try:
        ok = _parse(ctypes.py_object(tuple(args)),
                    ctypes.py_object(kwargs) if kwargs else None, fmt.encode(), names, *outs)
    except Exception as exc:  # noqa: BLE001 - any exception is a result to compare
        return type(exc), str(exc)
    assert ok
    for view in buffers:
        _release(ctypes.addressof(view))
    return None


def call_result(target, args, kwargs):
    try:
        target(*args, **kwargs)
    except Exception as exc:  # noqa: BLE001
        return type(exc), str(exc)
    return None


def targets_of(key):
    """The callables for a record: a method bound to an instance without a
    GObject (the parser runs before the instance is looked at); for a
    constructor, the class itself (tp_init, from a tuple and a dict) and
    __init__ called as a method on such an instance; a module function."""
    if "." not in key:
        return [getattr(_fenkui, key)]
    owner, name = key.split(".", 1)
    cls = getattr(_fenkui, owner)
    instance = cls.__new__(cls)
    if name != "__init__":
        return [getattr(instance, name)]
    return [cls, lambda *a, **k: cls.__init__(instance, *a, **k)]


def cases(keywords, rng):
    n = len(keywords)
    for count in range(n + 2):
        yield [rng.choice(VALUES) for _ in range(count)], {}
    for _ in range(6):
        given = rng.randrange(n + 1)
        args = [rng.choice(VALUES) for _ in range(given)]
        kwargs = {k: rng.choice(VALUES) for k in keywords[given:] if rng.random() < 0.6}
        if rng.random() < 0.3 and keywords:
            kwargs[rng.choice(keywords)] = rng.choice(VALUES)  # maybe given twice
        if rng.random() < 0.3:
            kwargs["no_such_keyword"] = 1
        yield args, kwargs


def none_is_absent(key, fmt):
    """Keywords of optional class units whose record says None: there the
    module takes None as the argument left out, as PyGObject does, where
    the interpreter's parser refuses it."""
    record = _fenkui._records.get(key, {})
    return {k for k, code, default in zip(record.get("keywords", ()), units_of(fmt),
                                          record.get("defaults", ()))
            if code == "O!" and default == "None"}


def file_names(key):
    """Keywords of file name units: there a str with surrogate escapes (what
    os.fsdecode makes of bytes that are no UTF-8) is taken, encoded back as
    os.fsencode does, where the interpreter's "s" refuses it."""
    return set(_fenkui._records.get(key, {}).get("file_names", ()))


def mismatches(key, fmt, keywords, classes, seed=0):
    rng = random.Random(f"{key}:{seed}")
    targets = targets_of(key)
    absent = none_is_absent(key, fmt)
    escaped = file_names(key)
    found = []
    for args, kwargs in cases(list(keywords), rng):
        given = dict(zip(keywords, args), **kwargs)
        if any(given.get(k, 0) is None for k in absent):
            continue  # the module's own rule, checked where the class is tested
        if any(given.get(k) == "\udc80" for k in escaped):
            continue  # the same
        expected = reference_parse(fmt, keywords, classes, args, kwargs)
        if expected is None:
            continue
        for target in targets:
            got = call_result(target, args, kwargs)
            if got != expected:
                found.append((args, kwargs, expected, got))
    return found


PARSED = sorted(_fenkui._argument_specs.items())


@pytest.mark.parametrize("key,spec", PARSED, ids=[k for k, _ in PARSED])
def test_errors_are_the_interpreters(key, spec):
    fmt, keywords, classes = spec
    assert mismatches(key, fmt, keywords, classes) == []


def test_the_comparison_sees_a_planted_difference():
    """The check can fail: against a format whose name and keywords differ
    from the wrapper's, the texts differ."""
    fmt, keywords, classes = _fenkui._argument_specs["Ruler.set_range"]
    planted = fmt.replace("Fenk.Ruler.set_range", "Fenk.Ruler.set_span")
    assert mismatches("Ruler.set_range", planted, keywords, classes)
    assert mismatches("Ruler.set_range", fmt, ("upper", "lower", "max_size"), classes)


def test_a_built_widget_keeps_its_object_and_still_refuses_wrong_arguments():
    ruler = fenkui.Ruler(0)
    first = hash(ruler)
    ruler.__init__()  # as PyGObject calls it on a wrapper it made
    ruler.__init__(1, 2.0, 3.0, 4.0)
    assert hash(ruler) == first and ruler.get_range() == (0.0, 100.0, 100.0)
    for cls, args in [(fenkui.Ruler, (object(), object(), object(), object(), object())),
                      (fenkui.Frame, (object(), object())),
                      (fenkui.ChainButton, (object(), object()))]:
        built = cls(*([0] if cls is not fenkui.Frame else ["x"]))
        with pytest.raises(TypeError, match=r"takes at most \d+ arguments? \(\d+ given\)"):
            built.__init__(*args)


@pytest.mark.parametrize("base,properties", [
    ("Ruler", {}), ("Frame", {"label": "x"}), ("SizeEntry", {"number_of_fields": 1}),
    ("UnitMenu", {}), ("MemsizeEntry", {}), ("ColorButton", {}),
])
def test_gobject_new_of_a_python_subclass_is_initialised_quietly(base, properties):
    """PyGObject initialises the wrapper it made for GObject.new without
    arguments: every constructor, the abstract ones too, lets it keep its
    object and raises nothing (a raise would be printed and lost)."""
    import subprocess
    import sys
    script = (f"import fenkui\nfrom gi.repository import GObject\n"
              f"class Mine(fenkui.{base}): pass\n"
              f"made = GObject.new(Mine, **{properties!r})\n"
              f"assert type(made) is Mine and made.__gtype__.name != '{base}'\n")
    proc = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          timeout=60)
    assert proc.returncode == 0 and proc.stderr == "", proc.stderr


# A call that gives every argument by position converts floats and one-digit
# ints in the wrapper itself; a keyword call goes through the parser. The two
# must agree on every value, kept or refused.
class IntSub(int):
    pass


class FloatSub(float):
    pass


INT_VALUES = [0, 1, -1, 7, -7, True, False, 2 ** 30 - 1, -(2 ** 30 - 1), 2 ** 30, -(2 ** 30),
              2 ** 31 - 1, -(2 ** 31), 2 ** 31, -(2 ** 31) - 1, IntSub(-5), 1.5, "1", None]
FLOAT_VALUES = [0.0, -0.0, 1.5, -1e300, float("inf"), 3, -3, True, FloatSub(2.5), 2 ** 70,
                10 ** 400, "1", None]


def outcome(call):
    try:
        return "kept", call()
    except Exception as error:  # the refusal itself is compared
        return type(error), str(error)


def both_ways(setter, getter, keyword, value):
    by_position = outcome(lambda: (setter(value), getter())[1])
    by_keyword = outcome(lambda: (setter(**{keyword: value}), getter())[1])
    return by_position, by_keyword


@pytest.mark.parametrize("value", INT_VALUES, ids=repr)
def test_positional_ints_convert_as_the_parser_does(value):
    label = fenkui.EnumLabel(fenkui.ColorAreaType, 1)
    by_position, by_keyword = both_ways(label.set_value, lambda: label.props.enum_value,
                                        "value", value)
    assert by_position == by_keyword
    if isinstance(value, int) and -(2 ** 31) <= value < 2 ** 31:
        assert by_position == ("kept", int(value))


@pytest.mark.parametrize("value", FLOAT_VALUES, ids=repr)
def test_positional_floats_convert_as_the_parser_does(value):
    from gi.repository import Gtk
    ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL)
    by_position, by_keyword = both_ways(ruler.set_position, ruler.get_position, "position", value)
    assert by_position == by_keyword
    if by_position[0] == "kept":
        assert by_position[1] == float(value)
