"""The small widgets: button, cell renderers, chain button, frame, hint box,
pick button, progress bar and ruler."""
import cairo
import pytest

import fenk
import fenkcolor
import fenkui
from gi.repository import Gdk, Gtk

from conftest import pump, run_until
from entries_fixtures import show


@pytest.mark.parametrize("cls", [fenkui.Button, fenkui.CellRendererColor, fenkui.PickButton,
                                 fenkui.ProgressBar, fenkui.PageSelector])
def test_plain_constructors_refuse_arguments(cls):
    name = f"fenkui.{cls.__name__}.__init__"
    with pytest.raises(TypeError, match=name):
        cls(1)
    with pytest.raises(TypeError, match=name):
        cls(label="x")
    assert isinstance(cls(), cls)


class TestButton:
    @pytest.mark.parametrize("state, expected", [
        (Gdk.ModifierType.SHIFT_MASK, Gdk.ModifierType.SHIFT_MASK),
        (Gdk.ModifierType.SHIFT_MASK | Gdk.ModifierType.CONTROL_MASK, 5),
        (4, Gdk.ModifierType.CONTROL_MASK),
        (0, 0),
        ("GDK_MOD1_MASK", Gdk.ModifierType.MOD1_MASK),
    ])
    def test_extended_clicked_emits_state(self, state, expected):
        button = fenkui.Button()
        seen = []
        button.connect("extended-clicked", lambda b, s: seen.append(s))
        button.extended_clicked(state=state)
        assert seen == [expected]

    @pytest.mark.parametrize("bad", ["no such flag", 1.5, None])
    def test_bad_state_not_emitted(self, bad):
        button = fenkui.Button()
        seen = []
        button.connect("extended-clicked", lambda b, s: seen.append(s))
        with pytest.raises(TypeError):
            button.extended_clicked(bad)
        assert seen == []

    def test_click_reports_state(self):
        button = fenkui.Button()
        seen = []
        button.connect("extended-clicked", lambda b, s: seen.append(int(s)))
        button.clicked()
        assert seen == [0]


class TestCellRenderers:
    def test_toggle_default_and_given_stock_id(self):
        assert fenkui.CellRendererToggle().props.stock_id is None
        assert fenkui.CellRendererToggle(stock_id="fenk-eye").props.stock_id == "fenk-eye"
        assert fenkui.CellRendererToggle("fenk-eye").props.stock_id == "fenk-eye"

    def test_toggle_clicked(self):
        toggle = fenkui.CellRendererToggle()
        seen = []
        toggle.connect("clicked", lambda t, path, state: seen.append((path, state)))
        toggle.clicked("1:2", Gdk.ModifierType.SHIFT_MASK)
        toggle.clicked(path="0", state=0)
        assert seen == [("1:2", Gdk.ModifierType.SHIFT_MASK), ("0", 0)]

    @pytest.mark.parametrize("args", [(None, 0), ("0", "bogus"), ("0",)])
    def test_toggle_clicked_bad_arguments(self, args):
        with pytest.raises(TypeError):
            fenkui.CellRendererToggle().clicked(*args)

    def test_toggle_activation_reports_click_then_toggle(self):
        toggle = fenkui.CellRendererToggle()
        seen = []
        toggle.connect("clicked", lambda t, path, state: seen.append(("clicked", path, state)))
        toggle.connect("toggled", lambda t, path: seen.append(("toggled", path)))
        area = Gdk.Rectangle()
        area.width = area.height = 16
        event = Gdk.Event.new(Gdk.EventType.BUTTON_PRESS)
        event.state = Gdk.ModifierType.SHIFT_MASK | Gdk.ModifierType.BUTTON1_MASK
        assert toggle.activate(event, Gtk.TreeView(), "3", area, area, 0)
        assert seen == [("clicked", "3", Gdk.ModifierType.SHIFT_MASK), ("toggled", "3")]

    @pytest.mark.parametrize("opaque, alpha, expected", [(True, 0.5, (255, 0, 0)),
                                                         (False, 0.0, None)])
    def test_color_renderer_draws_color(self, opaque, alpha, expected):
        renderer = fenkui.CellRendererColor()
        renderer.props.color = fenkcolor.RGB(1.0, 0.0, 0.0, alpha)
        renderer.props.opaque = opaque
        surface = cairo.ImageSurface(cairo.FORMAT_RGB24, 24, 24)
        area = Gdk.Rectangle()
        area.width = area.height = 24
        renderer.render(cairo.Context(surface), Gtk.TreeView(), area, area, 0)
        surface.flush()
        b, g, r, _ = surface.get_data()[(12 * 24 + 12) * 4:(12 * 24 + 12) * 4 + 4]
        if expected:
            assert (r, g, b) == expected
        else:
            assert r == g == b != 0  # the checks show through


    def test_color_renderer_in_a_tree_view(self, toplevel):
        # A tree view asks its cells for one size at a time (the other
        # pointer empty), and draws each swatch at the size they gave.
        store = Gtk.ListStore(fenkcolor.RGB)
        store.append([fenkcolor.RGB(0.0, 0.0, 1.0, 1.0)])
        view = Gtk.TreeView(model=store, headers_visible=False)
        view.append_column(Gtk.TreeViewColumn("colour", fenkui.CellRendererColor(), color=0))
        drawn = []
        view.connect_after("draw", lambda *_: drawn.append(True))
        show(toplevel, view)
        assert run_until(lambda: drawn)
        area = view.get_cell_area(Gtk.TreePath.new_first(), view.get_column(0))
        assert (area.width, area.height) >= (16, 16)  # the menu icon's swatch
        surface = cairo.ImageSurface(cairo.FORMAT_RGB24, view.get_allocated_width(),
                                     view.get_allocated_height())
        view.draw(cairo.Context(surface))
        surface.flush()
        x, y = view.convert_bin_window_to_widget_coords(area.x + area.width // 2,
                                                        area.y + area.height // 2)
        offset = (y * surface.get_width() + x) * 4
        b, g, r, _ = surface.get_data()[offset:offset + 4]
        assert (r, g, b) == (0, 0, 255)

class TestChainButton:
    def test_position_required(self):
        with pytest.raises(TypeError, match="fenkui.ChainButton.__init__"):
            fenkui.ChainButton()

    @pytest.mark.parametrize("position", [fenkui.CHAIN_TOP, fenkui.CHAIN_LEFT, 2, "FENK_CHAIN_RIGHT"])
    def test_positions(self, position):
        chain = fenkui.ChainButton(position=position)
        assert chain.props.position == (3 if isinstance(position, str) else position)

    def test_active(self):
        chain = fenkui.ChainButton(fenkui.CHAIN_TOP)
        toggles = []
        chain.connect("toggled", lambda c: toggles.append(c.get_active()))
        assert chain.get_active() is False
        chain.set_active(active=5)
        chain.set_active(1)
        assert chain.get_active() is True and toggles == [True]

    def test_clicking_toggles(self, toplevel):
        chain = fenkui.ChainButton(fenkui.CHAIN_LEFT)
        show(toplevel, chain)
        button = [c for c in chain.get_children() if isinstance(c, Gtk.Button)][0]
        button.clicked()
        assert chain.get_active() is True
        button.clicked()
        assert chain.get_active() is False


class TestFrameAndHintBox:
    def test_frame_label_required_and_shown(self):
        with pytest.raises(TypeError, match="fenkui.Frame.__init__"):
            fenkui.Frame()
        frame = fenkui.Frame(label="Options")
        assert frame.get_label() == "Options"
        frame.set_label("Other")
        assert frame.get_label_widget().get_text() == "Other"

    def test_hint_box_default_stock_id(self):
        box = fenkui.HintBox("Some hint")
        assert box.props.hint == "Some hint"
        assert box.props.stock_id == "dialog-information"

    @pytest.mark.parametrize("args, kwargs", [(("hint", "dialog-warning"), {}),
                                              (("hint",), {"stock-id": "dialog-warning"}),
                                              ((), {"hint": "hint", "stock-id": "dialog-warning"})])
    def test_hint_box_stock_id_by_position_or_dict(self, args, kwargs):
        assert fenkui.HintBox(*args, **kwargs).props.stock_id == "dialog-warning"

    def test_hint_box_refuses_underscore_keyword(self):
        with pytest.raises(TypeError, match="fenkui.HintBox.__init__"):
            fenkui.HintBox("hint", stock_id="dialog-warning")

    def test_hint_box_shows_text(self):
        labels = [c for c in fenkui.HintBox("Read me").get_children() if isinstance(c, Gtk.Label)]
        assert [label.get_text() for label in labels] == ["Read me"]


class TestProgressBar:
    def test_follows_reported_progress(self):
        bar = fenkui.ProgressBar()
        assert fenk.progress_init("Working") is True
        assert (bar.get_text(), bar.get_fraction()) == ("Working", 0.0)
        fenk.progress_update(0.25)
        assert (bar.get_text(), bar.get_fraction()) == ("Working", 0.25)
        fenk.progress_update(7.0)
        assert bar.get_fraction() == 1.0
        fenk.progress_init(None)
        assert bar.get_text() is None

    def test_destroyed_bar_stops_listening(self):
        bar = fenkui.ProgressBar()
        bar.destroy()
        del bar
        fenk.progress_init("after")  # must not reach the gone bar
        fenk.progress_update(0.5)


class TestRuler:
    def test_orientation_required(self):
        with pytest.raises(TypeError, match="fenkui.Ruler.__init__"):
            fenkui.Ruler()

    def test_host_defaults(self):
        ruler = fenkui.Ruler(Gtk.Orientation.VERTICAL)
        assert ruler.props.orientation == Gtk.Orientation.VERTICAL
        assert ruler.get_range() == (0.0, 100.0, 100.0)

    def test_keywords(self):
        ruler = fenkui.Ruler(orientation=Gtk.Orientation.HORIZONTAL, lower=-5.0, max_size=50.0)
        assert ruler.get_range() == (-5.0, 100.0, 50.0)

    def test_get_range_after_set_range(self):
        ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL)
        ruler.set_range(0.0, 100.0, 1000.0)
        result = ruler.get_range()
        assert result == (0.0, 100.0, 1000.0) and type(result) is tuple
        ruler.set_range(lower=10, upper=-10, max_size=0)
        assert ruler.get_range() == (10.0, -10.0, 0.0)

    def test_position(self):
        ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL)
        ruler.set_position(position=42.5)
        assert ruler.get_position() == 42.5 and type(ruler.get_position()) is float
        with pytest.raises(TypeError, match="Fenk.Ruler.set_position"):
            ruler.set_position()
        with pytest.raises(TypeError):
            ruler.set_position("far")

    @pytest.mark.parametrize("orientation", [Gtk.Orientation.HORIZONTAL, Gtk.Orientation.VERTICAL])
    @pytest.mark.parametrize("lower, upper", [(0.0, 500.0), (1e17, 1e17 + 10), (5.0, -5.0),
                                              (3.0, 3.0)])
    def test_draws_any_range(self, toplevel, orientation, lower, upper):
        ruler = fenkui.Ruler(orientation, lower=lower, upper=upper, max_size=upper)
        ruler.set_size_request(200, 200)
        show(toplevel, ruler)
        ruler.set_position((lower + upper) / 2)
        ruler.queue_draw()
        pump(0.05)


class TestPickButton:
    def test_pick_reports_screen_color(self, toplevel):
        swatch = Gtk.DrawingArea()
        swatch.set_size_request(60, 60)

        def paint(widget, cr):
            cr.set_source_rgb(0.0, 1.0, 0.0)
            cr.paint()

        swatch.connect("draw", paint)
        box = Gtk.Box()
        button = fenkui.PickButton()
        box.pack_start(swatch, False, False, 0)
        box.pack_start(button, False, False, 0)
        show(toplevel, box)
        pump(0.2)
        picked = []
        button.connect("color-picked", lambda b, rgb: picked.append(rgb))  # kept past the signal
        button.clicked()
        grab = Gtk.grab_get_current()
        if grab is None:
            pytest.skip("the display refused the pointer grab")
        _, x, y = swatch.get_window().get_origin()
        alloc = swatch.get_allocation()
        event = Gdk.Event.new(Gdk.EventType.BUTTON_PRESS)
        event.window = grab.get_window()
        event.button = 1
        event.x_root, event.y_root = x + alloc.x + 30, y + alloc.y + 30
        grab.event(event)
        assert [(rgb.r, rgb.g, rgb.b, rgb.a) for rgb in picked] == [(0.0, 1.0, 0.0, 1.0)]
        assert Gtk.grab_get_current() is None

    def test_escape_cancels(self, toplevel):
        button = fenkui.PickButton()
        show(toplevel, button)
        picked = []
        button.connect("color-picked", lambda b, rgb: picked.append(rgb))
        button.clicked()
        grab = Gtk.grab_get_current()
        if grab is None:
            pytest.skip("the display refused the pointer grab")
        event = Gdk.Event.new(Gdk.EventType.KEY_PRESS)
        event.window = grab.get_window()
        event.keyval = Gdk.KEY_Escape
        grab.event(event)
        assert Gtk.grab_get_current() is None and picked == []
