"""Display filters and stacks converting caller's pixels in place, and the
colour profile store and combo box."""
import array
import math
import os

import pytest

import fenkui
from gi.repository import GObject, Gtk

from colour_fixtures import make_filter

GAMMA, CONTRAST = "FenkColorDisplayGamma", "FenkColorDisplayContrast"


def gamma_of(value, gamma):
    return max(0, min(255, math.floor((value / 255.0) ** (1.0 / gamma) * 255.0 + 0.5)))


def contrast_of(value, contrast):
    return max(0, min(255, math.floor((0.5 + (value / 255.0 - 0.5) * contrast) * 255.0 + 0.5)))


def expected(pixels, bpp, fn):
    """pixels converted by fn on the colour bytes (alpha is the byte after them)."""
    colour_bytes = 1 if bpp <= 2 else 3
    return bytearray(fn(v) if i % bpp < colour_bytes else v for i, v in enumerate(pixels))


def ramp(n):
    return bytearray((i * 37 + 11) % 256 for i in range(n))


@pytest.fixture
def gamma():
    return make_filter(GAMMA, gamma=2.0)


@pytest.fixture
def contrast():
    return make_filter(CONTRAST, contrast=1.5)


class TestColorDisplay:
    def test_filters_are_color_displays(self, gamma, contrast):
        assert isinstance(gamma, fenkui.ColorDisplay) and isinstance(contrast, fenkui.ColorDisplay)
        assert gamma.get_enabled()

    def test_base_is_abstract(self):
        with pytest.raises(TypeError):
            fenkui.ColorDisplay()

    @pytest.mark.parametrize("bpp", [1, 2, 3, 4])
    def test_convert_rewrites_callers_buffer(self, gamma, bpp):
        buf = ramp(3 * 2 * bpp)
        before = bytes(buf)
        assert gamma.convert(buf, 3, 2, bpp, 3 * bpp) is None
        assert buf == expected(before, bpp, lambda v: gamma_of(v, 2.0))
        assert buf != before

    @pytest.mark.parametrize("make", [
        lambda data: memoryview(data),
        lambda data: array.array("B", data),
    ], ids=["memoryview", "array"])
    def test_any_writable_buffer(self, contrast, make):
        data = ramp(16)
        buf = make(data)
        contrast.convert(buf, 4, 1, 4, 16)
        assert bytes(buf) == expected(ramp(16), 4, lambda v: contrast_of(v, 1.5))

    @pytest.mark.parametrize("buf", [bytes(16), "abcd" * 4])
    def test_read_only_buffer_refused(self, gamma, buf):
        with pytest.raises(TypeError):
            gamma.convert(buf, 4, 1, 4, 16)

    @pytest.mark.parametrize("buf, type_name", [
        (bytes(16), "bytes"), ("abcd" * 4, "str"), (None, "None"), (16, "int"),
        (memoryview(bytearray(16)).toreadonly(), "memoryview"),
        (memoryview(bytearray(32))[::2], "memoryview"),  # not contiguous
    ], ids=["bytes", "str", "None", "int", "read-only view", "strided view"])
    @pytest.mark.parametrize("target", ["ColorDisplay", "ColorDisplayStack"])
    def test_unwritable_buffer_refused_with_the_parsers_text(self, gamma, buf, type_name, target):
        converter = gamma if target == "ColorDisplay" else fenkui.ColorDisplayStack()
        text = (f"Fenk.{target}.convert() argument 1 must be read-write bytes-like object, "
                f"not {type_name}")
        with pytest.raises(TypeError) as raised:
            converter.convert(buf, 4, 1, 4, 16)
        assert str(raised.value) == text
        with pytest.raises(TypeError) as raised:
            converter.convert(buf=buf, width=4, height=1, bpp=4, bpl=16)
        assert str(raised.value) == text

    @pytest.mark.parametrize("bpl, refused", [(16, False), (8, True)],
                             ids=["converted", "geometry refused"])
    @pytest.mark.parametrize("target", ["display", "stack"])
    def test_buffer_released_when_the_call_returns(self, gamma, bpl, refused, target):
        converter = gamma
        if target == "stack":
            converter = fenkui.ColorDisplayStack()
            converter.add(gamma)
        buf = ramp(16)
        if refused:
            with pytest.raises(ValueError):
                converter.convert(buf, 4, 1, 4, bpl)
        else:
            converter.convert(buf, 4, 1, 4, bpl)
        buf.extend(b"more")  # BufferError while the wrapper still holds the bytes

    def test_stride_padding_untouched(self, gamma):
        width, height, bpp, bpl = 2, 3, 3, 8
        buf = bytearray([200] * (bpl * (height - 1) + width * bpp))  # last row unpadded
        gamma.convert(buf, width, height, bpp, bpl)
        for row in range(height):
            start = row * bpl
            assert buf[start:start + 6] == bytearray([gamma_of(200, 2.0)] * 6)
            assert buf[start + 6:start + bpl] == bytearray([200] * len(buf[start + 6:start + bpl]))

    @pytest.mark.parametrize("bpp", [3, 4])
    def test_large_buffer_maps_every_colour_byte(self, gamma, bpp):
        # big enough for the two-bytes-at-a-time path, with padded rows
        width, height, pad = 700, 200, 5
        bpl = width * bpp + pad
        buf = ramp(bpl * height)
        want = bytearray(buf)
        for row in range(height):
            start = row * bpl
            want[start:start + width * bpp] = expected(buf[start:start + width * bpp], bpp,
                                                       lambda v: gamma_of(v, 2.0))
        gamma.convert(buf, width, height, bpp, bpl)
        assert buf == want

    @pytest.mark.parametrize("size, geometry", [
        (15, (2, 2, 4, 8)),      # one byte short
        (64, (2, 2, 4, 0)),      # zero stride
        (64, (2, 2, 4, -8)),     # negative stride
        (64, (4, 2, 4, 8)),      # stride shorter than a row
        (64, (2, 2, 0, 8)),      # no bytes per pixel
        (64, (2, 2, 5, 16)),     # more than the filters handle
        (64, (-1, 2, 4, 8)),
        (64, (2, -1, 4, 8)),
        (64, (1, 2**30, 4, 2**30)),  # would reach far beyond the buffer
    ])
    @pytest.mark.parametrize("target", ["display", "stack"])
    def test_bad_geometry_refused_before_any_change(self, gamma, size, geometry, target):
        converter = gamma
        if target == "stack":
            converter = fenkui.ColorDisplayStack()
            converter.add(gamma)
        buf = ramp(size)
        with pytest.raises(ValueError):
            converter.convert(buf, *geometry)
        assert buf == ramp(size)

    @pytest.mark.parametrize("geometry", [(0, 5, 4, 4), (5, 0, 4, 20)])
    def test_empty_geometry_converts_nothing(self, gamma, geometry):
        buf = ramp(8)
        gamma.convert(bytearray(), *geometry)
        gamma.convert(buf, *geometry)
        assert buf == ramp(8)

    def test_disabled_filter_keeps_pixels(self, gamma):
        gamma.set_enabled(False)
        assert not gamma.get_enabled()
        buf = ramp(12)
        gamma.convert(buf, 3, 1, 4, 12)
        assert buf == ramp(12)

    def test_clone_is_independent_copy(self, gamma):
        copy = gamma.clone()
        assert type(copy) is type(gamma) and copy is not gamma
        assert copy.get_property("gamma") == 2.0
        copy.set_property("gamma", 3.0)
        assert gamma.get_property("gamma") == 2.0

    def test_configure_edits_and_reset_restores(self, gamma):
        widget = gamma.configure()
        assert isinstance(widget, Gtk.Widget)
        spin = next(w for w in widget.get_children() if isinstance(w, Gtk.SpinButton))
        assert spin.get_value() == 2.0
        spin.set_value(0.5)
        assert gamma.get_property("gamma") == 0.5
        gamma.configure_reset()
        assert gamma.get_property("gamma") == 1.0 and spin.get_value() == 1.0
        widget.destroy()

    def test_changed_signal(self, gamma):
        seen = []
        gamma.connect("changed", lambda d: seen.append(1))
        gamma.set_property("gamma", 1.2)
        gamma.changed()
        assert len(seen) == 2


class TestColorDisplayStack:
    @staticmethod
    def converted(stack, data, bpp=4):
        buf = bytearray(data)
        stack.convert(buf, len(data) // bpp, 1, bpp, len(data))
        return buf

    def test_converts_through_filters_in_order(self, gamma, contrast):
        stack = fenkui.ColorDisplayStack()
        stack.add(gamma)
        stack.add(display=contrast)
        data = ramp(32)
        gamma_first = expected(expected(data, 4, lambda v: gamma_of(v, 2.0)), 4,
                               lambda v: contrast_of(v, 1.5))
        contrast_first = expected(expected(data, 4, lambda v: contrast_of(v, 1.5)), 4,
                                  lambda v: gamma_of(v, 2.0))
        assert gamma_first != contrast_first
        assert self.converted(stack, data) == gamma_first
        stack.reorder_up(contrast)
        assert self.converted(stack, data) == contrast_first
        stack.reorder_up(contrast)  # already first: no change
        assert self.converted(stack, data) == contrast_first
        stack.reorder_down(contrast)
        assert self.converted(stack, data) == gamma_first
        stack.remove(gamma)
        assert self.converted(stack, data) == expected(data, 4, lambda v: contrast_of(v, 1.5))

    def test_filter_added_once_and_disabled_ones_skipped(self, gamma, contrast):
        stack = fenkui.ColorDisplayStack()
        stack.add(gamma)
        stack.add(gamma)
        data = ramp(16)
        assert self.converted(stack, data) == expected(data, 4, lambda v: gamma_of(v, 2.0))
        gamma.set_enabled(False)
        assert self.converted(stack, data) == data

    @pytest.mark.parametrize("method", ["add", "remove", "reorder_up", "reorder_down"])
    @pytest.mark.parametrize("bad", [None, "gamma", "stack"])
    def test_non_filters_refused(self, method, bad):
        stack = fenkui.ColorDisplayStack()
        arg = stack if bad == "stack" else bad
        with pytest.raises(TypeError, match=f"Fenk.ColorDisplayStack.{method}"):
            getattr(stack, method)(arg)

    def test_python_subclass_of_display_accepted(self):
        class Identity(fenkui.ColorDisplay):
            pass
        stack = fenkui.ColorDisplayStack()
        stack.add(Identity())
        assert self.converted(stack, ramp(8)) == ramp(8)

    def test_clone_has_copies_of_filters(self, gamma, contrast):
        stack = fenkui.ColorDisplayStack()
        stack.add(gamma)
        stack.add(contrast)
        copy = stack.clone()
        assert isinstance(copy, fenkui.ColorDisplayStack) and copy is not stack
        data = ramp(24)
        assert self.converted(copy, data) == self.converted(stack, data)
        gamma.set_property("gamma", 4.0)  # the copy has its own filters
        assert self.converted(copy, data) != self.converted(stack, data)

    def test_changed_follows_filters(self, gamma):
        stack = fenkui.ColorDisplayStack()
        seen = []
        stack.connect("changed", lambda s: seen.append(1))
        stack.add(gamma)
        gamma.set_property("gamma", 1.5)
        stack.remove(gamma)
        gamma.set_property("gamma", 1.7)  # no longer in the stack
        stack.changed()
        assert len(seen) == 4

    def test_plain_constructor_takes_no_arguments(self):
        with pytest.raises(TypeError, match="fenkui.ColorDisplayStack.__init__"):
            fenkui.ColorDisplayStack(1)


def profiles(store):
    """(filename, label) of every profile row, in order (the dialog row excluded)."""
    return [(row[1], row[2]) for row in store if row[0] == 0]


class TestColorProfileStore:
    def test_history_survives_a_new_store(self, tmp_path):
        history = str(tmp_path / "profilerc")
        store = fenkui.ColorProfileStore(history)
        store.add("/p/one.icc", "One")
        store.add(filename="/p/two.icc", label="Two")
        store.add("/p/one.icc", "One again")  # moves to the front
        assert profiles(store) == [("/p/one.icc", "One again"), ("/p/two.icc", "Two")]
        assert profiles(fenkui.ColorProfileStore(history=history)) == profiles(store)

    def test_history_replaced_by_rename(self, tmp_path):
        history = tmp_path / "profilerc"
        store = fenkui.ColorProfileStore(str(history))
        store.add("/p/one.icc", "One")
        inode = os.stat(history).st_ino
        store.add("/p/two.icc", "Two")
        assert os.stat(history).st_ino != inode  # a new file, not rewritten in place
        assert sorted(os.listdir(tmp_path)) == ["profilerc"]

    def test_odd_names_round_trip(self, tmp_path):
        history = str(tmp_path / "profilerc")
        name, label = "/p/tab\there\nnew line\\é.icc", "Läbel\twith tab"
        fenkui.ColorProfileStore(history).add(name, label)
        assert profiles(fenkui.ColorProfileStore(history)) == [(name, label)]

    # A history reached through a symbolic link is written where the link
    # points, and the link stays; a loop of links is refused with a warning.
    @pytest.mark.parametrize("link", [
        {"profilerc": "real/history"},                       # relative
        {"profilerc": "{tmp}/real/history"},                 # absolute
        {"profilerc": "chain", "chain": "real/history"},      # a link to a link
    ])
    @pytest.mark.parametrize("exists", [True, False])
    def test_history_written_through_a_symlink(self, tmp_path, link, exists):
        (tmp_path / "real").mkdir()
        target = tmp_path / "real" / "history"
        if exists:
            fenkui.ColorProfileStore(str(target)).add("/p/old.icc", "Old")
        for name, to in link.items():
            os.symlink(to.format(tmp=tmp_path), tmp_path / name)
        store = fenkui.ColorProfileStore(str(tmp_path / "profilerc"))
        store.add("/p/new.icc", "New")
        assert all(os.path.islink(tmp_path / name) for name in link)
        wanted = [("/p/new.icc", "New")] + ([("/p/old.icc", "Old")] if exists else [])
        assert profiles(fenkui.ColorProfileStore(str(target))) == wanted
        assert sorted(os.listdir(tmp_path / "real")) == ["history"]

    def test_history_in_a_loop_of_links_is_left_alone(self, tmp_path, capfd):
        os.symlink("b", tmp_path / "a")
        os.symlink("a", tmp_path / "b")
        fenkui.ColorProfileStore(str(tmp_path / "a")).add("/p/one.icc", "One")
        assert "cannot save colour profile history" in capfd.readouterr().err
        assert sorted(os.listdir(tmp_path)) == ["a", "b"] and os.path.islink(tmp_path / "a")

    # Names exactly as the file holds them: a backslash that starts no
    # escape (one at the end, "\q") stands for itself, with no GLib warning;
    # a name that is no UTF-8 (written as octal escapes) comes back as
    # os.fsdecode reads it and names the same profile when passed back.
    def test_history_names_kept_exactly(self, tmp_path, capfd):
        history = tmp_path / "profilerc"
        history.write_bytes(b"# fenk colour profile history 1\n"
                            b"/p/ends in\\\tLabel\\\n"
                            b"C:\\q\\x.icc\tOdd \\q\n"
                            b"/p/caf\\351.icc\tCaf\\303\\251\n")
        store = fenkui.ColorProfileStore(str(history))
        odd = os.fsdecode(b"/p/caf\xe9.icc")
        assert [row[2] for row in store if row[0] == 0] == ["Label\\", "Odd \\q", "Caf\u00e9"]
        dialog = Gtk.FileChooserDialog(title="Pick a profile")
        combo = fenkui.ColorProfileComboBox(dialog, store)
        try:
            wanted = ["/p/ends in\\", "C:\\q\\x.icc", odd]
            for row, name in enumerate(wanted):
                Gtk.ComboBox.set_active(combo, row)
                assert combo.get_active() == name
            Gtk.ComboBox.set_active(combo, 0)
            combo.set_active(odd, "Again")  # the same profile: chosen, none added
            assert combo.get_active() == odd and len(combo.get_model()) == 4
            combo.add(os.fsdecode(b"/p/na\xefve.icc"), "Naive")
        finally:
            combo.destroy()
        assert "g_strcompress" not in capfd.readouterr().err
        assert history.read_bytes() == (b"# fenk colour profile history 1\n"
                                        b"/p/na\\357ve.icc\tNaive\n"
                                        b"/p/ends in\\\\\tLabel\\\\\n"
                                        b"C:\\\\q\\\\x.icc\tOdd \\\\q\n"
                                        b"/p/caf\\351.icc\tCaf\\303\\251\n")

    @pytest.mark.parametrize("content", [b"garbage\n", b"\x00\x01\x02", b"",
                                         b"# fenk colour profile history 1\nno tab\n"])
    def test_corrupt_history_gives_empty_store_and_warning(self, tmp_path, capfd, content):
        history = tmp_path / "profilerc"
        history.write_bytes(content)
        store = fenkui.ColorProfileStore(str(history))
        assert profiles(store) == []
        assert "corrupt" in capfd.readouterr().err
        store.add("/p/one.icc", "One")
        assert profiles(fenkui.ColorProfileStore(str(history))) == [("/p/one.icc", "One")]

    def test_unreadable_history_warns(self, tmp_path, capfd):
        store = fenkui.ColorProfileStore(str(tmp_path))  # a directory
        assert profiles(store) == []
        assert "cannot read" in capfd.readouterr().err

    def test_missing_history_is_empty_without_warning(self, tmp_path, capfd):
        store = fenkui.ColorProfileStore(str(tmp_path / "new"))
        assert profiles(store) == []
        assert capfd.readouterr().err == ""

    def test_failed_save_keeps_store(self, tmp_path, capfd):
        store = fenkui.ColorProfileStore(str(tmp_path / "missing-dir" / "profilerc"))
        store.add("/p/one.icc", "One")
        assert profiles(store) == [("/p/one.icc", "One")]
        assert "cannot save" in capfd.readouterr().err

    def test_history_argument_required(self):
        with pytest.raises(TypeError, match="fenkui.ColorProfileStore.__init__"):
            fenkui.ColorProfileStore()

    @pytest.mark.parametrize("args", [(None, "x"), ("x", None), ("x",)])
    def test_add_needs_two_strings(self, args):
        with pytest.raises(TypeError):
            fenkui.ColorProfileStore(None).add(*args)


class TestColorProfileComboBox:
    @pytest.fixture
    def combo(self):
        dialog = Gtk.FileChooserDialog(title="Pick a profile", action=Gtk.FileChooserAction.OPEN)
        dialog.add_button("_Open", Gtk.ResponseType.ACCEPT)
        combo = fenkui.ColorProfileComboBox(dialog, fenkui.ColorProfileStore(None))
        yield combo
        combo.destroy()

    def test_active_profile(self, combo):
        assert combo.get_active() is None
        combo.add("/p/a.icc", "A")
        assert combo.get_active() is None
        combo.set_active("/p/b.icc", "B")  # new: added and made active
        active = combo.get_active()
        assert active == "/p/b.icc"
        combo.set_active(filename="/p/a.icc", label="A")
        assert active == "/p/b.icc" and combo.get_active() == "/p/a.icc"
        assert profiles(combo.get_model()) == [("/p/b.icc", "B"), ("/p/a.icc", "A")]

    def test_dialog_row_opens_dialog_and_takes_file(self, combo, tmp_path, run_until):
        profile = tmp_path / "picked.icc"
        profile.write_bytes(b"icc")
        combo.set_active("/p/a.icc", "A")
        dialog = combo.get_property("dialog")
        # "changed" tells of a profile chosen, never of the dialog row.
        changes = []
        combo.connect("changed", lambda c: changes.append(c.get_active()))
        combo.connect_after("changed", lambda c: changes.append(("after", c.get_active())))
        combo.set_active_iter(combo.get_model().get_iter(len(combo.get_model()) - 1))
        assert dialog.get_visible()
        assert combo.get_active() == "/p/a.icc"  # the dialog row is never the choice
        assert changes == []
        dialog.set_filename(str(profile))
        assert run_until(lambda: dialog.get_filename() == str(profile))
        dialog.response(Gtk.ResponseType.ACCEPT)
        assert not dialog.get_visible()
        assert combo.get_active() == str(profile)
        assert changes == [str(profile), ("after", str(profile))]
        assert profiles(combo.get_model())[0] == (str(profile), "picked.icc")

    @pytest.mark.parametrize("args", [(), (None,)])
    def test_both_arguments_required(self, args):
        with pytest.raises(TypeError, match="fenkui.ColorProfileComboBox.__init__"):
            fenkui.ColorProfileComboBox(*args)

    def test_unconvertible_dialog_refused(self):
        with pytest.raises(TypeError):
            fenkui.ColorProfileComboBox(Gtk.Label(), fenkui.ColorProfileStore(None))

    def test_is_a_combo_box(self, combo):
        assert isinstance(combo, Gtk.ComboBox)
        assert isinstance(combo.get_model(), fenkui.ColorProfileStore)
        assert isinstance(combo.get_model(), GObject.Object)


# Every path of the table filters (byte by byte, pairs of bytes, 64-byte
# permutes, AVX2 byte shuffles, rows split over threads) must give what the table gives byte by
# byte. The paths are chosen once per process, so each setting runs in a
# process of its own.
FAST_PATH_CHECK = r'''
import os, sys
import fenkui
from gi.repository import GObject
sys.path.insert(0, sys.argv[1])
from test_colour_display import gamma_of, contrast_of

CONFIGS = {
    "gamma": [("FenkColorDisplayGamma", {"gamma": 2.2})],
    "contrast": [("FenkColorDisplayContrast", {"contrast": 1.7})],
    "gamma then contrast": [("FenkColorDisplayGamma", {"gamma": 0.45}),
                            ("FenkColorDisplayContrast", {"contrast": 2.5})],
    "disabled between": [("FenkColorDisplayContrast", {"contrast": 0.3}),
                         ("FenkColorDisplayGamma", {"gamma": 3.0, "enabled": False}),
                         ("FenkColorDisplayGamma", {"gamma": 1.6})],
}
FUNCS = {"FenkColorDisplayGamma": lambda p: lambda v: gamma_of(v, p["gamma"]),
         "FenkColorDisplayContrast": lambda p: lambda v: contrast_of(v, p["contrast"])}

def table_of(config):
    table = bytes(range(256))
    for name, props in config:
        if props.get("enabled", True):
            fn = FUNCS[name](props)
            table = bytes(fn(v) for v in table)
    return table

def reference(buf, width, height, bpp, bpl, table):
    out = bytearray(buf)
    colour = 1 if bpp <= 2 else 3
    for row in range(height):
        start = row * bpl
        pixels = buf[start:start + width * bpp]
        mapped = bytearray(pixels.translate(table))
        for k in range(colour, bpp):
            mapped[k::bpp] = pixels[k::bpp]
        out[start:start + width * bpp] = mapped
    return out

def geometries(bpp):
    yield 1, 1, 0
    yield 37, 5, 3          # small: byte by byte, then pairs once seen again
    yield 301, 450, 7       # large enough for pairs at once
    yield 1025, 2300000 // (1025 * bpp) + 1, 5   # more than two parts of rows
    yield 37, 5, 0          # rows without a gap: one run of pixels
    yield 301, 450, 0
    # Row and run ends of every length a vector loop leaves (32 bytes and
    # less), padded rows of odd strides and runs.
    for width in range(1, 34, 2 if bpp > 1 else 1):
        yield width, 2, 5
        yield width, 3, 0

def build(config):
    stack = fenkui.ColorDisplayStack()
    filters = [GObject.new(GObject.type_from_name(name), **props) for name, props in config]
    for f in filters:
        stack.add(f)
    return stack, filters

failures = []
for label, original in CONFIGS.items():
    for bpp in (1, 2, 3, 4):
        for width, height, pad in geometries(bpp):
            config = [(name, dict(props)) for name, props in original]
            stack, filters = build(config)
            bpl = width * bpp + pad
            for turn in range(3):
                if turn == 2:  # a changed filter must not reuse the old table
                    name, props = config[-1]
                    key = "gamma" if "Gamma" in name else "contrast"
                    props[key] = 0.8
                    filters[-1].set_property(key, 0.8)
                table = table_of(config)
                buf = bytearray(os.urandom(bpl * height))
                want = reference(buf, width, height, bpp, bpl, table)
                assert width * height < 16 or want != buf, "a reference that changes nothing"
                stack.convert(buf, width, height, bpp, bpl)
                if buf != want:
                    failures.append((label, bpp, width, height, pad, turn))
print("FAILURES", failures)
'''


@pytest.mark.parametrize("env", [{}, {"FENK_PIXEL_SIMD": "0"}, {"FENK_PIXEL_THREADS": "1"},
                                 {"FENK_PIXEL_THREADS": "2", "FENK_PIXEL_SIMD": "0"},
                                 {"FENK_PIXEL_SIMD": "avx2"}, {"FENK_PIXEL_SIMD": "ssse3"},
                                 {"FENK_PIXEL_THREADS": "2", "FENK_PIXEL_SIMD": "avx2"}],
                         ids=["default", "portable", "one thread", "two threads portable",
                              "avx2", "ssse3", "two threads avx2"])
def test_table_paths_match_byte_by_byte_reference(env):
    import subprocess
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    proc = subprocess.run([sys.executable, "-c", FAST_PATH_CHECK, here],
                          env={**os.environ, **env}, capture_output=True, text=True, timeout=300)
    assert proc.returncode == 0, proc.stderr
    assert "FAILURES []" in proc.stdout, proc.stdout + proc.stderr
