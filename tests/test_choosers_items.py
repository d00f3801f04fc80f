"""The image, drawable, channel, layer and vectors combo boxes: what they
list, the constraint bridge and its references, the active object."""
import ctypes
import functools
import sys
import types

import pytest

import fenk
import fenkui
from gi.repository import GObject, Gtk

import internals_fixtures as internals
from choosers_fixtures import editor, rows  # noqa: F401  (fixture)


def items_of(state, kind):
    """What a combo box of kind lists of the fixture's images, in order."""
    per_image = {
        "layer": lambda image: image.layers,
        "channel": lambda image: image.channels,
        "vectors": lambda image: image.vectors,
        "drawable": lambda image: image.layers + image.channels,
    }[kind]
    return [item for image in (state.alpha, state.beta) for item in per_image(image)]


KINDS = [
    ("drawable", fenkui.DrawableComboBox, fenk.Drawable),
    ("channel", fenkui.ChannelComboBox, fenk.Channel),
    ("layer", fenkui.LayerComboBox, fenk.Layer),
    ("vectors", fenkui.VectorsComboBox, fenk.Vectors),
]


def mine(state):
    return lambda image, *rest: image.ID in state.ids


# ------------------------------------------------------------------ listing

def test_image_combo_box_lists_images_and_activates_the_first(editor):
    combo = fenkui.ImageComboBox(lambda image: image.ID in editor.ids)
    assert rows(combo) == [("alpha-%d" % editor.alpha.ID, editor.alpha.ID),
                           ("beta-%d" % editor.beta.ID, editor.beta.ID)]
    active = combo.get_active_image()
    assert isinstance(active, fenk.Image) and active.ID == editor.alpha.ID


def test_image_combo_box_without_constraint_lists_every_image(editor):
    combo = fenkui.ImageComboBox()
    assert [value for _, value in rows(combo)] == [image.ID for image in fenk.image_list()]


@pytest.mark.parametrize("kind, cls, item_type", KINDS)
def test_item_combo_boxes_list_their_kind_in_order(editor, kind, cls, item_type):
    combo = cls(constraint=mine(editor))
    expected = items_of(editor, kind)
    assert [value for _, value in rows(combo)] == [item.ID for item in expected]
    first = expected[0]
    assert rows(combo)[0][0] == "alpha-%d/%s-%d" % (editor.alpha.ID, first.name, first.ID)
    active = getattr(combo, "get_active_" + kind)()
    assert isinstance(active, item_type) and active.ID == first.ID


# --------------------------------------------------------------- constraint

@pytest.mark.parametrize("data, extra", [(None, ()), ("tag", ("tag",)), (0, (0,))])
def test_image_constraint_arguments(editor, data, extra):
    calls = []
    fenkui.ImageComboBox(lambda *args: calls.append(args), data)
    assert [(args[0].ID,) + args[1:] for args in calls if args[0].ID in editor.ids] == [
        (editor.alpha.ID,) + extra, (editor.beta.ID,) + extra]
    assert all(isinstance(args[0], fenk.Image) for args in calls)


@pytest.mark.parametrize("kind, cls, item_type", KINDS)
@pytest.mark.parametrize("data, extra", [(None, ()), ("tag", ("tag",))])
def test_item_constraint_arguments(editor, kind, cls, item_type, data, extra):
    calls = []
    cls(lambda *args: calls.append(args), data=data)
    ours = [args for args in calls if args[0].ID in editor.ids]
    assert [(args[0].ID, args[1].ID) + args[2:] for args in ours] == [
        (item.image.ID, item.ID) + extra for item in items_of(editor, kind)]
    assert all(isinstance(args[1], item_type) for args in ours)


@pytest.mark.parametrize("answer, listed", [
    (0, False), ("", False), (None, False), ([], False),
    (1, True), ("yes", True), ([0], True),
])
def test_constraint_truth_value_decides(editor, answer, listed):
    combo = fenkui.ImageComboBox(lambda image: image.ID in editor.ids and answer)
    assert [value for _, value in rows(combo)] == (
        [editor.alpha.ID, editor.beta.ID] if listed else [])


class Recorder:
    """Records each call's arguments and keeps the images of the editor."""

    def __init__(self, editor):
        self.calls, self.ids = [], editor.ids

    def method(self, *args):
        self.calls.append(args)
        return args[0].ID in self.ids

    __call__ = method


# How a plug-in may hand over its constraint: each reaches the constraint
# through another call path of the interpreter.
CALLABLE_FORMS = {
    "function": lambda rec: lambda *args: rec.method(*args),
    "bound method": lambda rec: rec.method,
    "callable object": lambda rec: rec,
    "partial": lambda rec: functools.partial(Recorder.method, rec),
}


@pytest.mark.parametrize("form", CALLABLE_FORMS)
@pytest.mark.parametrize("cls, kind", [(fenkui.ImageComboBox, None), (fenkui.LayerComboBox, "layer")])
@pytest.mark.parametrize("data, extra", [(None, ()), ("tag", ("tag",))])
def test_constraint_callables_of_every_form(editor, form, cls, kind, data, extra):
    recorder = Recorder(editor)
    combo = cls(CALLABLE_FORMS[form](recorder), data)
    ours = [args for args in recorder.calls if args[0].ID in editor.ids]
    expected = [editor.alpha, editor.beta] if kind is None else items_of(editor, kind)
    got = [(args[-1 - len(extra)].ID,) + args[len(args) - len(extra):] for args in ours]
    assert got == [(obj.ID,) + extra for obj in expected]
    assert [value for _, value in rows(combo)] == [obj.ID for obj in expected]


@pytest.mark.parametrize("cls, kind", [(fenkui.ImageComboBox, None)] + [(c, k) for k, c, _ in KINDS])
def test_candidates_that_the_constraint_keeps_stay_themselves(editor, cls, kind):
    kept = []
    cls(lambda *args: kept.append(args) or False)
    ours = [args for args in kept if args[0].ID in editor.ids]
    expected = [editor.alpha, editor.beta] if kind is None else items_of(editor, kind)
    assert [(args[-1].ID, type(args[-1])) for args in ours] == [
        (obj.ID, type(obj)) for obj in expected]
    objects = [obj for args in kept for obj in args]
    assert len({id(obj) for obj in objects}) == len(objects)  # a new object each
    assert all(args[0].width > 0 for args in ours)


def test_answer_whose_truth_raises_leaves_that_candidate_out(editor, capsys):
    class Undecided:
        def __bool__(self):
            raise ArithmeticError("no truth")

    combo = fenkui.ImageComboBox(
        lambda image: image.ID in editor.ids and (Undecided() if image.ID == editor.alpha.ID else 1))
    assert [value for _, value in rows(combo)] == [editor.beta.ID]
    assert "ArithmeticError: no truth" in capsys.readouterr().err


def test_constraint_that_raises_leaves_only_that_candidate_out(editor, capsys):
    def constraint(image, layer):
        if layer.ID == editor.a_top.ID:
            raise ValueError("cannot judge the top layer")
        return image.ID in editor.ids

    combo = fenkui.LayerComboBox(constraint)
    assert [value for _, value in rows(combo)] == [editor.a_bottom.ID, editor.b_layer.ID]
    assert "ValueError: cannot judge the top layer" in capsys.readouterr().err


def test_constraint_is_asked_only_during_construction(editor):
    calls = []
    combo = fenkui.ChannelComboBox(lambda image, channel: calls.append(channel.ID) or True)
    asked = len(calls)
    assert asked >= 2
    combo.set_active_channel(editor.b_channel)
    combo.get_active_channel()
    rows(combo)
    assert len(calls) == asked


@pytest.fixture
def doomed():
    """Two images of two layers each that a constraint may delete; what is
    left is deleted after the test."""
    images = [fenk.Image(8, 8), fenk.Image(8, 8)]
    layers = [fenk.Layer(image, name, 8, 8) for image in images for name in ("a", "b")]
    yield types.SimpleNamespace(images=images, layers=layers, ids={i.ID for i in images})
    for image in images:
        if image.ID in [i.ID for i in fenk.image_list()]:
            image.delete()


# Each case: the combo box, what its constraint deletes when asked about
# which candidate (indices into the fixture's images or layers), and the
# indices that stay listed.
DELETING_CONSTRAINTS = [
    ("layer asked about", fenkui.LayerComboBox, "layers", {1: ("layers", 1)}, [0, 2, 3]),
    ("a later layer", fenkui.LayerComboBox, "layers", {0: ("layers", 3)}, [0, 1, 2]),
    ("its image", fenkui.LayerComboBox, "layers", {0: ("images", 0)}, [2, 3]),
    ("a later image", fenkui.DrawableComboBox, "layers", {1: ("images", 1)}, [0, 1]),
    ("image asked about", fenkui.ImageComboBox, "images", {0: ("images", 0)}, [1]),
    ("a later image", fenkui.ImageComboBox, "images", {0: ("images", 1)}, [0]),
]


@pytest.mark.parametrize("what, cls, kind, deletes, left", DELETING_CONSTRAINTS,
                         ids=[c[1].__name__ + ": " + c[0] for c in DELETING_CONSTRAINTS])
def test_what_a_constraint_deletes_is_left_out(doomed, capsys, what, cls, kind, deletes, left):
    candidates = getattr(doomed, kind)
    asked = []

    def constraint(image, *item):
        obj = item[0] if item else image
        if image.ID not in doomed.ids:
            return False
        index = [c.ID for c in candidates].index(obj.ID)
        asked.append(index)
        if index in deletes:
            victim_kind, victim = deletes[index]
            getattr(doomed, victim_kind)[victim].delete()
        return True

    combo = cls(constraint)
    listed = [value for _, value in rows(combo)]
    assert listed == [candidates[i].ID for i in left]
    assert set(asked) <= set(left) | set(deletes)  # a deleted one is not asked about
    assert "fenk.error" not in capsys.readouterr().err  # nor offered to the constraint
    kind_name = {fenkui.ImageComboBox: "image", fenkui.LayerComboBox: "layer",
                 fenkui.DrawableComboBox: "drawable"}[cls]
    for i in left:  # every listed one can be chosen
        getattr(combo, "set_active_" + kind_name)(candidates[i])
        assert getattr(combo, "get_active_" + kind_name)().ID == candidates[i].ID


@pytest.mark.parametrize("cls", [fenkui.ImageComboBox] + [cls for _, cls, _ in KINDS])
def test_references_of_constraint_and_data_restored(editor, cls):
    def constraint(*args):
        return True

    data = object()
    before = sys.getrefcount(constraint), sys.getrefcount(data)
    cls(constraint, data)
    assert (sys.getrefcount(constraint), sys.getrefcount(data)) == before


def test_data_alone_is_ignored(editor):
    data = object()
    before = sys.getrefcount(data)
    combo = fenkui.ImageComboBox(None, data)
    assert editor.alpha.ID in [value for _, value in rows(combo)]
    assert sys.getrefcount(data) == before


@pytest.mark.parametrize("cls", [fenkui.ImageComboBox] + [cls for _, cls, _ in KINDS])
@pytest.mark.parametrize("constraint", [5, "callable"])
def test_non_callable_constraint(cls, constraint):
    with pytest.raises(TypeError, match="^first arg must be callable$"):
        cls(constraint)


@pytest.mark.parametrize("cls", [fenkui.ImageComboBox] + [cls for _, cls, _ in KINDS])
def test_constructed_again_checks_arguments_and_keeps_its_list(editor, cls):
    combo = cls(mine(editor))
    listed = rows(combo)
    with pytest.raises(TypeError, match="^first arg must be callable$"):
        combo.__init__(5)
    asked = []
    combo.__init__(lambda *args: asked.append(args))  # dropped: not asked, nothing rebuilt
    assert rows(combo) == listed and asked == []


@pytest.mark.parametrize("cls", [fenkui.ImageComboBox] + [cls for _, cls, _ in KINDS])
def test_python_subclass_refused_after_building(editor, cls):
    sub = type("Sub", (cls,), {})
    calls = []
    with pytest.raises(RuntimeError) as raised:
        sub(lambda *args: calls.append(args) or True)
    assert str(raised.value) == (
        "GObject.Object.__init__ must be used when subclassing fenkui.%s" % cls.__name__)
    assert calls  # the widget was built (and its constraint asked) first


# ---------------------------------------------------------- active object

def test_get_active_none_when_nothing_is_listed():
    combo = fenkui.LayerComboBox(lambda image, layer: False)
    assert combo.get_active_layer() is None


@pytest.mark.parametrize("kind, cls, item_type", KINDS)
def test_set_active_round_trip(editor, kind, cls, item_type):
    combo = cls(mine(editor))
    last = items_of(editor, kind)[-1]
    getattr(combo, "set_active_" + kind)(last)
    assert getattr(combo, "get_active_" + kind)().ID == last.ID


def test_set_active_image_round_trip(editor):
    combo = fenkui.ImageComboBox(lambda image: image.ID in editor.ids)
    combo.set_active_image(image=editor.beta)
    assert combo.get_active_image().ID == editor.beta.ID
    assert combo.get_active() == editor.beta.ID  # inherited from IntComboBox


@pytest.mark.parametrize("cls, method, item, message", [
    (fenkui.ImageComboBox, "set_active_image", "alpha", "Image (ID %d) does not exist in FenkImageComboBox"),
    (fenkui.DrawableComboBox, "set_active_drawable", "a_mask", "Drawable (ID %d) does not exist in FenkDrawableComboBox"),
    (fenkui.ChannelComboBox, "set_active_channel", "a_mask", "Channel (ID %d) does not exist in FenkChannelComboBox"),
    (fenkui.LayerComboBox, "set_active_layer", "a_top", "Layer (ID %d) does not exist in FenkLayerComboBox"),
    (fenkui.VectorsComboBox, "set_active_vectors", "a_path", "Vectors (ID %d) does not exist in FenkVectorsComboBox"),
])
def test_set_active_unlisted_raises_host_error(editor, cls, method, item, message):
    item = getattr(editor, item)
    combo = cls(lambda *args: args[-1].ID != item.ID and args[0].ID in editor.ids)
    with pytest.raises(fenk.error) as raised:
        getattr(combo, method)(item)
    assert str(raised.value) == message % item.ID


@pytest.mark.parametrize("cls, method, wrong", [
    (fenkui.ImageComboBox, "set_active_image", "a_top"),
    (fenkui.LayerComboBox, "set_active_layer", "a_mask"),
    (fenkui.ChannelComboBox, "set_active_channel", "alpha"),
    (fenkui.VectorsComboBox, "set_active_vectors", "a_top"),
    (fenkui.DrawableComboBox, "set_active_drawable", "a_path"),
])
def test_set_active_refuses_other_kinds(editor, cls, method, wrong):
    with pytest.raises(TypeError):
        getattr(cls(), method)(getattr(editor, wrong))


def test_drawable_combo_box_takes_layers_and_channels(editor):
    combo = fenkui.DrawableComboBox(mine(editor))
    combo.set_active_drawable(editor.a_mask)
    assert isinstance(combo.get_active_drawable(), fenk.Channel)
    combo.set_active_drawable(editor.b_layer)
    assert isinstance(combo.get_active_drawable(), fenk.Layer)


def test_getter_passes_on_the_host_error_for_a_deleted_object(editor):
    combo = fenkui.VectorsComboBox(mine(editor))
    editor.a_path.delete()
    with pytest.raises(fenk.error):
        combo.get_active_vectors()


def test_many_images_list_without_menu_and_ask_once_each():
    images = [fenk.Image(1, 1) for _ in range(300)]
    try:
        asked = []
        combo = fenkui.ImageComboBox(lambda image: asked.append(image.ID) or True)
        ids = {image.ID for image in images}
        assert ids <= set(asked) and len(asked) == len(set(asked))
        assert isinstance(combo.get_popup_accessible(), Gtk.MenuAccessible) is \
            (not internals.long_list_mode())
        combo.set_active_image(images[150])
        assert combo.get_active_image().ID == images[150].ID
    finally:
        for image in images:
            image.delete()


@pytest.mark.parametrize("make", [lambda cls: cls(), lambda cls: GObject.new(cls)],
                         ids=["constructor", "made bare"])
@pytest.mark.parametrize("cls, per_image", [
    (fenkui.ImageComboBox, lambda image: image),
    (fenkui.LayerComboBox, lambda image: fenk.Layer(image, "l", 1, 1)),
])
def test_long_listings_go_to_the_long_list_however_made(make, cls, per_image):
    images = [fenk.Image(1, 1) for _ in range(300)]
    try:
        candidates = [per_image(image) for image in images]
        combo = make(cls)
        listed = [value for _, value in rows(combo)]
        assert [c.ID for c in candidates] == listed[len(listed) - len(candidates):]
        assert isinstance(combo.get_popup_accessible(), Gtk.MenuAccessible) is \
            (not internals.long_list_mode())
        assert combo.get_active() == listed[0]
        combo.destroy()
    finally:
        for image in images:
            image.delete()


# A text layer takes its whole text as its name: a name of 200 characters
# is cut in the box (and its menu), which stays narrower than a screen and
# can be narrowed further; assistive technologies read the whole label.
# Each case: the combo box and the object it offers under the long name.
LONG_NAME = ("A text layer takes the whole of its text as its name. " * 4)[:200]


@pytest.mark.parametrize("cls, named", [
    (fenkui.ImageComboBox, lambda image: image),
    (fenkui.DrawableComboBox, lambda image: fenk.Channel(image, LONG_NAME, 4, 4)),
    (fenkui.ChannelComboBox, lambda image: fenk.Channel(image, LONG_NAME, 4, 4)),
    (fenkui.LayerComboBox, lambda image: fenk.Layer(image, LONG_NAME, 4, 4)),
    (fenkui.VectorsComboBox, lambda image: fenk.Vectors(image, LONG_NAME)),
])
def test_long_names_cut_to_fit(toplevel, cls, named):
    image = fenk.Image(4, 4)
    try:
        if cls is fenkui.ImageComboBox:
            image.name = LONG_NAME
            combo = cls(lambda candidate: candidate.ID == image.ID)
        else:
            item = named(image)
            combo = cls(lambda owner, candidate: candidate.ID == item.ID)
        toplevel.add(combo)
        toplevel.show_all()
        (label, _), = rows(combo)
        assert LONG_NAME in label
        minimum, natural = combo.get_preferred_width()
        assert minimum < 150 and natural < 500, (minimum, natural)
        assert combo.get_accessible().get_name() == label
    finally:
        image.delete()


# A plug-in's emission hook on a signal that the combo box emits while it
# is made (choosing its first row; switching to the long list) sees the
# box before the constructor has returned it. Run in a child process: the
# fault ends the process.
HOOKED_CONSTRUCTION = """
import sys
import fenk, fenkui
from gi.repository import GObject, Gtk
signal, action, count, how = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
images = [fenk.Image(1, 1) for _ in range(count)]
Gtk.ComboBox().destroy()  # the class's signals are known from here on
seen = []
def hook(widget, *args):
    seen.append(widget)
    if action == "destroy":
        widget.destroy()
    elif action == "look":
        seen.pop()
    return True
GObject.add_emission_hook(fenkui.ImageComboBox, signal, hook)
combo = fenkui.ImageComboBox() if how == "constructor" else GObject.new(fenkui.ImageComboBox)
assert seen or action == "look", "the hook ran"
if action == "destroy":
    assert combo.get_model() is None or len(combo.get_model()) in (0, count)
else:
    assert [v for _, v in ((r[1], r[0]) for r in combo.get_model())] == [i.ID for i in images]
    assert combo.get_active() == (images[0].ID if images else -1) or not images
    if action == "keep":
        assert all(w == combo for w in seen)
combo.destroy()
del combo, seen
import gc; gc.collect()
print("ok")
"""


@pytest.mark.parametrize("how", ["constructor", "made bare"])
@pytest.mark.parametrize("signal, action, count", [
    ("changed", "look", 3), ("changed", "keep", 3), ("changed", "destroy", 3),
    ("changed", "look", 0),
    ("style-updated", "look", 300),
    pytest.param("style-updated", "destroy", 300, marks=internals.needs(*internals.LONG_LIST_MODE)),
])
def test_emission_hooks_during_construction(signal, action, count, how):
    import subprocess
    proc = subprocess.run([sys.executable, "-c", HOOKED_CONSTRUCTION, signal, action, str(count),
                           "constructor" if how == "constructor" else "bare"], capture_output=True, text=True, timeout=120)
    assert proc.returncode == 0 and proc.stdout.split()[-1:] == ["ok"], proc.stderr[-2000:]


# ------------------------------------------------- the host's filtering pass

def host_choosers():
    """libfenkui's combo box constructors, for callers in C."""
    lib = ctypes.CDLL(fenkui._fenkui.__file__)  # and the host libraries it links
    lib.pass_func = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
    lib.item_func = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_int32, ctypes.c_int32, ctypes.c_void_p)
    for kind in ("image", "layer"):
        getattr(lib, f"fenk_{kind}_combo_box_new_with_pass").argtypes = [lib.pass_func, ctypes.c_void_p]
        getattr(lib, f"fenk_{kind}_combo_box_new_with_pass").restype = ctypes.c_void_p
    lib.fenk_layer_combo_box_new.argtypes = [lib.item_func, ctypes.c_void_p]
    lib.fenk_layer_combo_box_new.restype = ctypes.c_void_p
    lib.fenk_candidates_next.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int32),
                                         ctypes.POINTER(ctypes.c_int32)]
    lib.fenk_candidates_judge.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.fenk_int_combo_box_set_active.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.g_object_ref_sink.argtypes = [ctypes.c_void_p]
    lib.g_object_ref_sink.restype = ctypes.c_void_p
    lib.g_object_unref.argtypes = [ctypes.c_void_p]
    lib.gtk_widget_destroy.argtypes = [ctypes.c_void_p]
    return lib


def listed_of(lib, combo, candidates):
    """Which of candidates the combo box made in C lists; the box goes."""
    try:
        return [c for c in candidates if lib.fenk_int_combo_box_set_active(combo, c.ID)]
    finally:
        lib.g_object_ref_sink(combo)
        lib.gtk_widget_destroy(combo)
        lib.g_object_unref(combo)


def candidate(pair):
    """The ID of the candidate of an (image ID, item ID) pair."""
    return pair[1] if pair[1] != -1 else pair[0]


class Candidates:
    """A pass function's view of the candidates: next() gives the pair
    (image ID, item ID) or None, judge() the verdict."""

    def __init__(self, lib, pointer):
        self.lib, self.pointer = lib, pointer

    def next(self):
        image, item = ctypes.c_int32(), ctypes.c_int32()
        if not self.lib.fenk_candidates_next(self.pointer, ctypes.byref(image), ctypes.byref(item)):
            return None
        return image.value, item.value

    def judge(self, keep):
        self.lib.fenk_candidates_judge(self.pointer, keep)


def every_other(cands, ours):
    n = 0
    while (pair := cands.next()) is not None:
        mine = candidate(pair) in ours
        cands.judge(mine and n % 2 == 0)
        n += mine


def judged_twice(cands, ours):
    while (pair := cands.next()) is not None:
        cands.judge(False)
        cands.judge(True)  # ignored: the first verdict stands


def judged_before_taken(cands, ours):
    cands.judge(True)  # nothing taken yet: ignored
    pair = cands.next()
    cands.next()  # the first one taken and not judged: left out
    cands.judge(True)


def stops_after_two_of_ours(cands, ours):
    kept = 0
    while kept < 2 and (pair := cands.next()) is not None:
        cands.judge(candidate(pair) in ours)
        kept += candidate(pair) in ours


def asked_past_the_end(cands, ours):
    while (pair := cands.next()) is not None:
        cands.judge(candidate(pair) in ours)
    assert cands.next() is None and cands.next() is None
    cands.judge(True)


# Each pass, and the indices of the candidates (ours, in order) it lists.
PASSES = [
    (every_other, lambda n: list(range(0, n, 2))),
    (judged_twice, lambda n: []),
    (judged_before_taken, None),  # the second candidate of all, when it is ours
    (stops_after_two_of_ours, lambda n: [0, 1]),
    (asked_past_the_end, lambda n: list(range(n))),
]


@pytest.mark.parametrize("kind", ["image", "layer"])
@pytest.mark.parametrize("body, expected", PASSES, ids=[p[0].__name__ for p in PASSES])
def test_host_pass_contract(editor, kind, body, expected):
    lib = host_choosers()
    ours = ([editor.alpha, editor.beta] if kind == "image"
            else [editor.a_bottom, editor.a_top, editor.b_layer])
    ids = {c.ID for c in ours}
    offered = []

    def run(pointer, _):
        cands = Candidates(lib, pointer)
        real_next = cands.next
        cands.next = lambda: (lambda pair: (offered.append(pair), pair)[1])(real_next())
        try:
            body(cands, ids)
        except BaseException as error:  # a callback cannot raise into C
            offered.append(error)

    callback = lib.pass_func(run)
    combo = getattr(lib, f"fenk_{kind}_combo_box_new_with_pass")(callback, None)
    pairs = [p for p in offered if p is not None]
    assert not [p for p in pairs if isinstance(p, BaseException)]
    ours_offered = [p for p in pairs if candidate(p) in ids]
    if kind == "image":
        assert all(item == -1 for _, item in pairs)
    else:
        assert ours_offered == [(layer.image.ID, layer.ID) for layer in ours][:len(ours_offered)]
    listed = listed_of(lib, combo, ours)
    if expected is None:
        second = candidate(pairs[1]) if len(pairs) > 1 else None
        assert listed == [c for c in ours if c.ID == second]
    else:
        assert listed == [ours[i] for i in expected(len(ours))]


def test_host_one_call_constraint_is_asked_once_each_in_order(editor):
    lib = host_choosers()
    ours = [editor.a_bottom, editor.a_top, editor.b_layer]
    asked = []

    def constraint(image_id, layer_id, _):
        asked.append((image_id, layer_id))
        return layer_id != editor.a_top.ID and layer_id in {c.ID for c in ours}

    callback = lib.item_func(constraint)
    combo = lib.fenk_layer_combo_box_new(callback, None)
    assert [p for p in asked if p[1] in {c.ID for c in ours}] == [
        (layer.image.ID, layer.ID) for layer in ours]
    assert listed_of(lib, combo, ours) == [editor.a_bottom, editor.b_layer]
