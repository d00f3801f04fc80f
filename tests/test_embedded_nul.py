"""Text with an embedded NUL, wherever a plug-in hands text to the editor:
the host sees C strings, which would end at the NUL and so take a text other
than the one given. Every such text is refused with ValueError "embedded
null character", and nothing is changed or made. (The parser's own "s" and
"z" units are held against the interpreter's parser in test_parser.py; one
stands for them here.)"""
import types

import pytest

import fenk
import fenkui

NUL = "Layer\x00 copy"


@pytest.fixture
def items():
    image = fenk.Image(8, 8)
    yield types.SimpleNamespace(
        image=image, layer=fenk.Layer(image, "Background", 8, 8),
        channel=fenk.Channel(image, "Mask", 8, 8), vectors=fenk.Vectors(image, "Path"))
    image.delete()


SELECT_BUTTONS = [fenkui.PatternSelectButton, fenkui.PaletteSelectButton,
                  fenkui.GradientSelectButton, fenkui.FontSelectButton, fenkui.BrushSelectButton]

CASES = [
    # the host module's names
    ("image name", lambda i: setattr(i.image, "name", NUL)),
    ("layer name", lambda i: setattr(i.layer, "name", NUL)),
    ("channel name", lambda i: setattr(i.channel, "name", NUL)),
    ("vectors name", lambda i: setattr(i.vectors, "name", NUL)),
    ("new layer", lambda i: fenk.Layer(i.image, NUL, 4, 4)),
    ("new channel", lambda i: fenk.Channel(i.image, NUL, 4, 4)),
    ("new vectors", lambda i: fenk.Vectors(i.image, NUL)),
    ("parasite name", lambda i: fenk.Parasite(NUL, 0, b"")),
    ("progress message", lambda i: fenk.progress_init(NUL)),
    # labels in tuples of pairs
    ("int combo box label", lambda i: fenkui.IntComboBox((NUL, 1))),
    ("int combo box prepend", lambda i: fenkui.IntComboBox().prepend((NUL, 1))),
    ("int combo box append", lambda i: fenkui.IntComboBox().append((NUL, 1))),
    ("dialog button", lambda i: fenkui.Dialog("t", "r", buttons=(NUL, 1))),
    ("browser search type", lambda i: fenkui.Browser().add_search_types((NUL, 1))),
    # a parsed "s" unit
    ("path editor set_path", lambda i: fenkui.PathEditor("t", "/a").set_path("/a\x00/b")),
    # constructors that set text properties
    ("path editor title", lambda i: fenkui.PathEditor(NUL)),
    ("path editor path", lambda i: fenkui.PathEditor("t", "/a\x00/b")),
    ("hint box hint", lambda i: fenkui.HintBox(NUL)),
    ("hint box icon", lambda i: fenkui.HintBox("hint", "dialog-information\x00x")),
    ("cell renderer icon", lambda i: fenkui.CellRendererToggle("media-record\x00x")),
    ("number pair separators", lambda i: fenkui.NumberPairEntry("x\x00:", True, 0.0, 10.0)),
    ("frame label", lambda i: fenkui.Frame(NUL)),
    *[(f"{cls.__name__} title", lambda i, cls=cls: cls(NUL)) for cls in SELECT_BUTTONS],
    *[(f"{cls.__name__} name", lambda i, cls=cls: cls("title", "Serif\x00x"))
      for cls in SELECT_BUTTONS],
    # value names of enumerations and flags, and type names
    ("enum property by name", lambda i: fenkui.ChainButton("FENK_CHAIN_TOP\x00x")),
    ("brush paint mode by name",
     lambda i: fenkui.BrushSelectButton("t", None, 100.0, 10, "FENK_MULTIPLY_MODE\x00x")),
    ("enum argument by name", lambda i: fenkui.ZoomModel().zoom("FENK_ZOOM_IN\x00x", 1.0)),
    ("flags argument by names",
     lambda i: fenkui.CellRendererToggle().clicked("0", ("GDK_SHIFT_MASK\x00x",))),
    ("enum store type name", lambda i: fenkui.EnumStore("FenkChainPosition\x00x")),
    ("enum combo box type name", lambda i: fenkui.EnumComboBox("FenkChainPosition\x00x")),
    ("enum label type name", lambda i: fenkui.EnumLabel("FenkChainPosition\x00x", 0)),
    ("enum store range type name",
     lambda i: fenkui.fenk_enum_store_new_with_range("FenkChainPosition\x00x", 0, 1)),
]


@pytest.mark.parametrize("call", [c for _, c in CASES], ids=[name for name, _ in CASES])
def test_text_with_nul_is_refused(items, call):
    with pytest.raises(ValueError, match="^embedded null character$"):
        call(items)


def test_refused_names_stay_as_they_were(items):
    for item, name in [(items.image, None), (items.layer, "Background"),
                       (items.channel, "Mask"), (items.vectors, "Path")]:
        before = item.name if name is None else name
        with pytest.raises(ValueError):
            item.name = NUL
        assert item.name == before


def test_refused_history_writes_no_other_file(tmp_path):
    with pytest.raises(ValueError):
        fenkui.ColorProfileStore(str(tmp_path / "profilerc\x00.old"))
    assert list(tmp_path.iterdir()) == []


def test_pairs_before_a_refused_label_stay(items):
    combo = fenkui.IntComboBox()
    with pytest.raises(ValueError):
        combo.append(("First", 1, NUL, 2))
    assert [tuple(row)[:2] for row in combo.get_model()] == [(1, "First")]
