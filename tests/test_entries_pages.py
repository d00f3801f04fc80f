"""fenkui.OffsetArea, fenkui.PageSelector and fenkui.PathEditor."""
import os

import pytest

import fenkui
from gi.repository import Gdk, GdkPixbuf, Gtk

from conftest import press, pump, run_until, window_focus_in
from entries_fixtures import check_second_init, show


def descendants(widget):
    """The widget and the widgets inside it, depth first."""
    yield widget
    if isinstance(widget, Gtk.Container):
        for child in widget.get_children():
            yield from descendants(child)


def pixbuf(width=4, height=3):
    return GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, width, height)


def drag(area, start_x, end_x):
    """A drag with the first button along y = 10, as the area gets it."""
    for kind, x in [(Gdk.EventType.BUTTON_PRESS, start_x), (Gdk.EventType.MOTION_NOTIFY, end_x),
                    (Gdk.EventType.BUTTON_RELEASE, end_x)]:
        event = Gdk.Event.new(kind)
        event.window = area.get_window()
        event.x, event.y = x, 10.0
        if kind != Gdk.EventType.MOTION_NOTIFY:
            event.button = 1
        area.event(event)


class TestOffsetArea:
    @pytest.mark.parametrize("args, kwargs", [((10,), {}), ((), {"orig_width": 10}),
                                              ((10, 20, 30), {}), (("10", 20), {})])
    def test_constructor_arguments(self, args, kwargs):
        with pytest.raises(TypeError):
            fenkui.OffsetArea(*args, **kwargs)

    def test_keywords_like_positions(self):
        a, b = fenkui.OffsetArea(10, 20), fenkui.OffsetArea(orig_width=10, orig_height=20)
        assert a.get_preferred_size()[1].width == b.get_preferred_size()[1].width

    def test_host_refusing_size(self):
        with pytest.raises(RuntimeError, match="^could not create FenkOffsetArea object$"):
            fenkui.OffsetArea(0, 10)

    @pytest.mark.parametrize("canvas, offsets, clamped", [
        ((100, 50), (30, 20), (30, 20)),
        ((100, 50), (500, -5), (90, 0)),     # image 10x10 inside the canvas
        ((4, 4), (-20, 3), (-6, 0)),      # canvas inside the image: -6 .. 0
    ])
    def test_offsets_clamped_and_reported(self, canvas, offsets, clamped):
        area = fenkui.OffsetArea(10, 10)
        area.set_size(*canvas)
        seen = []
        area.connect("offsets-changed", lambda a, x, y: seen.append((x, y)))
        area.set_offsets(*offsets)
        assert seen == [clamped]

    def test_drag_moves_image(self, toplevel):
        area = fenkui.OffsetArea(orig_width=50, orig_height=50)
        area.set_size(100, 100)
        area.set_pixbuf(pixbuf(50, 50))
        toplevel.set_default_size(102, 102)
        show(toplevel, area)
        seen = []
        area.connect("offsets-changed", lambda a, x, y: seen.append((x, y)))
        scale = (min(area.get_allocated_width(), area.get_allocated_height()) - 2) / 100
        drag(area, 10, 30)
        assert seen == [(round(20 / scale), 0)]

    # A canvas as wide as an int holds: the image stops at its right edge,
    # 2**31 - 2, never wrapping round to the left.
    @pytest.mark.parametrize("move", ["Shift+Right", "drag right"])
    def test_moves_stop_at_the_edge_of_the_widest_canvas(self, toplevel, move):
        area = fenkui.OffsetArea(1, 1)
        area.set_size(2 ** 31 - 1, 1)
        area.set_offsets(2 ** 31 - 5, 0)
        show(toplevel, area)
        seen = []
        area.connect("offsets-changed", lambda a, x, y: seen.append((x, y)))
        if move == "Shift+Right":
            area.grab_focus()
            window_focus_in(toplevel)
            press(area, Gdk.KEY_Right, Gdk.ModifierType.SHIFT_MASK)
        else:
            drag(area, 10, 30)
        assert seen == [(2 ** 31 - 2, 0)]

    def test_set_pixbuf_needs_pixbuf(self):
        with pytest.raises(TypeError, match="Fenk.OffsetArea.set_pixbuf"):
            fenkui.OffsetArea(1, 1).set_pixbuf(Gtk.Label())


@pytest.fixture
def selector():
    selector = fenkui.PageSelector()
    selector.set_n_pages(n_pages=5)
    return selector


class TestPageSelector:
    def test_nothing_selected_is_empty_tuple(self, selector):
        assert selector.get_selected_pages() == ()
        assert selector.get_selected_range() == ""

    def test_selected_pages_tuple_in_order(self, selector):
        selector.select_page(2)
        selector.select_page(page_no=0)
        pages = selector.get_selected_pages()
        assert pages == (0, 2) and type(pages) is tuple
        assert selector.page_is_selected(2) is True and selector.page_is_selected(1) is False
        selector.unselect_page(0)
        assert selector.get_selected_pages() == (2,)

    @pytest.mark.parametrize("text, pages, normal", [
        ("1-3,5", (0, 1, 2, 4), "1-3,5"),
        ("-2", (0, 1), "1-2"),
        ("4-", (3, 4), "4-5"),
        ("3-1", (0, 1, 2), "1-3"),
        (" 2 , x, 9, 4", (1, 3), "2,4"),
        ("", (), ""),
    ])
    def test_select_range(self, selector, text, pages, normal):
        selector.select_all()
        selector.select_range(range=text)
        assert selector.get_selected_pages() == pages
        assert selector.get_selected_range() == normal

    def test_select_all_and_shrinking(self, selector):
        selector.select_all()
        assert selector.get_selected_pages() == (0, 1, 2, 3, 4)
        selector.set_n_pages(2)
        assert selector.get_selected_pages() == (0, 1) and selector.get_n_pages() == 2
        selector.unselect_all()
        assert selector.get_selected_pages() == ()

    def test_selection_changed_once(self, selector):
        seen = []
        selector.connect("selection-changed", lambda s: seen.append(s.get_selected_range()))
        selector.select_range("1-4")
        selector.select_range("1-4")
        assert seen == ["1-4"]

    @staticmethod
    def icon_view(selector):
        return next(w for w in descendants(selector) if isinstance(w, Gtk.IconView))

    def test_selection_made_in_view_is_read_back(self, selector):
        seen = []
        selector.connect("selection-changed", lambda s: seen.append(s.get_selected_range()))
        view = self.icon_view(selector)
        view.select_path(Gtk.TreePath.new_from_indices([3]))
        view.select_path(Gtk.TreePath.new_from_indices([1]))
        assert selector.get_selected_pages() == (1, 3) and selector.page_is_selected(3)
        assert seen == ["4", "2,4"]
        selector.unselect_page(3)
        assert [view.path_is_selected(Gtk.TreePath.new_from_indices([i])) for i in range(5)] == \
            [False, True, False, False, False]

    # Many pages at once go in and out with the view detached: the pages,
    # the view and the reports must come out as page by page.
    @pytest.mark.parametrize("start, selection, count, pages", [
        (5, "1-2,4", 500, (0, 1, 3)),
        (500, "2,300-302,500", 100, (1,)),
        (500, "1-500", 3, (0, 1, 2)),
        (500, "", 10, ()),
    ])
    def test_many_pages_added_or_removed_keep_selection(self, start, selection, count, pages):
        selector = fenkui.PageSelector()
        selector.set_n_pages(start)
        selector.select_range(selection)
        before = selector.get_selected_pages()
        seen = []
        selector.connect("selection-changed", lambda s: seen.append(s.get_selected_pages()))
        selector.set_n_pages(count)
        assert selector.get_n_pages() == count and selector.get_selected_pages() == pages
        assert seen == ([] if pages == before else [pages])
        view = self.icon_view(selector)
        assert len(view.get_model()) == count
        assert tuple(p.get_indices()[0] for p in sorted(view.get_selected_items())) == pages
        selector.select_page(count - 1)
        assert selector.get_selected_pages() == tuple(sorted(set(pages) | {count - 1}))

    # Many pages selected or unselected at once: all at once, none then the
    # wanted ones, all then the others off, or page by page; each must leave
    # the view, its accessible items and the reports as page by page.
    @pytest.mark.parametrize("before, after", [
        ("1-300", ""), ("", "1-300"), ("1-300", "1-3"), ("", "1-200"), ("1-300", "4-300"),
        ("1-100", "101-300"), ("1-150", "151-300"), ("201-300", "1-100"), ("5-250", "5-250"),
    ])
    def test_many_pages_selected_at_once(self, before, after):
        from gi.repository import Atk
        selector = fenkui.PageSelector()
        selector.set_n_pages(300)
        selector.select_range(before)
        view = self.icon_view(selector)
        seen = []
        selector.connect("selection-changed", lambda s: seen.append(s.get_selected_range()))
        selector.select_range(after)
        assert seen == ([] if before == after else [after])
        wanted = {page for part in after.split(",") if part
                  for page in range(int(part.split("-")[0]) - 1, int(part.split("-")[-1]))}
        assert set(selector.get_selected_pages()) == wanted
        assert {p.get_indices()[0] for p in view.get_selected_items()} == wanted
        accessible = view.get_accessible()
        assert accessible is not None and accessible.get_n_accessible_children() == 300
        assert {i for i in range(300) if accessible.ref_accessible_child(i).ref_state_set()
                .contains_state(Atk.StateType.SELECTED)} == wanted

    # A change of many pages sets the view's item flags in one walk: GTK's
    # own calls on the view afterwards must find them where it keeps them.
    @pytest.mark.parametrize("before, after, toggled", [
        ("", "1-100,201-300", (49, 149)),
        ("1-300", "2-299", (0, 150)),
        ("1-150", "151-300", (160, 10)),
    ])
    def test_view_finds_pages_changed_at_once(self, before, after, toggled):
        selector = fenkui.PageSelector()
        selector.set_n_pages(300)
        selector.select_range(before)
        selector.select_range(after)
        view = self.icon_view(selector)
        seen = []
        selector.connect("selection-changed", lambda s: seen.append(s.get_selected_pages()))
        wanted = set(selector.get_selected_pages())
        for page in toggled:
            path = Gtk.TreePath.new_from_indices([page])
            assert view.path_is_selected(path) == (page in wanted)
            if page in wanted:
                view.unselect_path(path)
            else:
                view.select_path(path)
            wanted ^= {page}
            assert seen[-1] == tuple(sorted(wanted))
        assert len(seen) == len(toggled)
        view.unselect_all()
        assert selector.get_selected_pages() == () and selector.get_selected_range() == ""

    # The view's handlers run with its accessible there, so that what they
    # do through GTK (a new model, the selector destroyed) finds it.
    @pytest.mark.parametrize("act", [
        lambda selector, view: view.set_model(None),
        lambda selector, view: selector.destroy(),
    ], ids=["new model", "destroy"])
    # The view's own "select-all" and "unselect-all" (its keys) go quiet too.
    @pytest.mark.parametrize("change", ["unselect_all", "select_all", "1-3", "101-300",
                                        "view select-all", "view unselect-all"])
    def test_view_handlers_of_a_change_of_many_pages(self, act, change):
        selector = fenkui.PageSelector()
        selector.set_n_pages(300)
        selector.select_range("" if change.endswith(" select-all") or change == "select_all"
                              else "1-100")
        view = self.icon_view(selector)
        accessible_there = []

        def changed(view):
            accessible_there.append(view.get_accessible() is not None)
            act(selector, view)
        view.connect("selection-changed", changed)
        if change in ("unselect_all", "select_all"):
            getattr(selector, change)()
        elif change.startswith("view "):
            view.emit(change[5:])
        else:
            selector.select_range(change)
        assert accessible_there and all(accessible_there)

    @pytest.mark.parametrize("signal, before, after", [
        ("unselect-all", "1-100", ""), ("select-all", "5-7", "1-300")])
    def test_view_keys_for_all_and_none(self, signal, before, after):
        from gi.repository import Atk
        selector = fenkui.PageSelector()
        selector.set_n_pages(300)
        selector.select_range(before)
        view = self.icon_view(selector)
        seen = []
        selector.connect("selection-changed", lambda s: seen.append(s.get_selected_range()))
        view.emit(signal)
        assert seen == [after] and selector.get_selected_range() == after
        wanted = set(range(300)) if after else set()
        accessible = view.get_accessible()
        assert {i for i in range(300) if accessible.ref_accessible_child(i).ref_state_set()
                .contains_state(Atk.StateType.SELECTED)} == wanted
        assert accessible.get_description() == (f"Selected pages: {after}" if after
                                                else "No page selected")

    # A page's label or thumbnail set on a shown selector skips the view's
    # clearing of every item's size: the view must still lay the page out
    # as it would from the start. Every page cell has one size (a long
    # label is cut to a line, a large thumbnail scaled to the icon).
    def test_pages_changed_when_shown_are_laid_out_afresh(self):
        def changed(selector):
            selector.set_page_label(3, "A label long enough to wrap over lines " * 3)
            selector.set_page_thumbnail(7, pixbuf(300, 200))
            selector.set_page_label(12, "Cover")

        def cells(selector):
            view = self.icon_view(selector)
            rects = [view.get_cell_rect(Gtk.TreePath.new_from_indices([i]))[1]
                     for i in range(16)]
            return [(r.x, r.y, r.width, r.height) for r in rects]

        layouts = []
        for before_shown in (True, False):
            window = Gtk.Window()
            window.set_default_size(400, 600)
            selector = fenkui.PageSelector()
            selector.set_n_pages(16)
            if before_shown:
                changed(selector)
            show(window, selector)
            first = cells(selector)
            if not before_shown:
                changed(selector)  # the first thumbnail: the cells take its room
                assert run_until(lambda: cells(selector) != first)
            pump()
            layouts.append(cells(selector))
            assert len({(w, h) for _, _, w, h in layouts[-1]}) == 1, layouts[-1]
            window.destroy()
        assert layouts[0] == layouts[1]

    # A cursor move without Ctrl over a large selection has the flags
    # cleared first, and put back when GTK changes nothing (here: the view
    # has no focus). The keys and clicks themselves: tests/input.
    def test_cursor_move_that_changes_nothing_keeps_many_selected(self, toplevel):
        selector = fenkui.PageSelector()
        selector.set_n_pages(300)
        show(toplevel, selector)
        view = self.icon_view(selector)
        view.set_cursor(Gtk.TreePath.new_from_indices([10]), None, False)
        selector.select_all()
        seen = []
        selector.connect("selection-changed", lambda s: seen.append(s.get_selected_pages()))
        view.emit("move-cursor", Gtk.MovementStep.VISUAL_POSITIONS, 1)
        assert seen == [] and selector.get_selected_pages() == tuple(range(300))
        assert len(view.get_selected_items()) == 300

    # Pages added or removed past the cursor, few or many (the view then
    # detached and made again): the keyboard cursor in sight stays where it
    # was, and so does the scrolled view.
    @pytest.mark.parametrize("count", [305, 330, 600, 250, 120])
    def test_pages_added_or_removed_keep_the_cursor_in_sight(self, toplevel, count):
        selector = fenkui.PageSelector()
        selector.set_n_pages(300)
        show(toplevel, selector)
        view = self.icon_view(selector)
        cursor = Gtk.TreePath.new_from_indices([100])
        view.scroll_to_path(cursor, True, 0.5, 0.5)
        view.set_cursor(cursor, None, False)
        pump()
        scrolled = view.get_vadjustment().get_value()
        assert scrolled > 0
        selector.set_n_pages(count)
        pump()
        found, path, _ = view.get_cursor()
        assert found and path.get_indices() == [100]
        assert view.get_vadjustment().get_value() == scrolled

    # The view's own "row-changed" handler is held back while the selector
    # sets a row; a handler of the change that gives the view its model
    # anew (a new handler of the view's) must leave both working.
    def test_row_change_whose_handler_gives_the_view_its_model_again(self):
        from test_after_destroy import glib_messages
        selector = fenkui.PageSelector()
        selector.set_n_pages(5)
        view = self.icon_view(selector)
        store = view.get_model()
        again = []

        def changed(*_):
            if not again:
                again.append(1)
                view.set_model(None)
                view.set_model(store)
        store.connect("row-changed", changed)
        with glib_messages() as seen:
            selector.set_page_label(1, "Cover")
            selector.set_page_label(2, "Back")
        assert seen == [] and again
        assert [row[3] for row in store] == ["Page 1", "Cover", "Back", "Page 4", "Page 5"]

    def test_page_label_none_or_copy(self, selector):
        assert selector.get_page_label(0) is None
        selector.set_page_label(1, "Cover")
        label = selector.get_page_label(page_no=1)
        assert label == "Cover" and selector.get_page_label(1) == "Cover"
        assert selector.get_page_label(99) is None

    def test_page_thumbnail_stays_host_s(self, selector):
        thumb = pixbuf(200, 100)
        assert selector.get_page_thumbnail(0) is None
        selector.set_page_thumbnail(0, thumbnail=thumb)
        assert selector.get_page_thumbnail(0) is thumb
        assert selector.get_page_thumbnail(0) is thumb

    def test_thumbnail_needs_pixbuf(self, selector):
        with pytest.raises(TypeError, match="Fenk.PageSelector.set_page_thumbnail"):
            selector.set_page_thumbnail(0, None)

    def test_target_is_enum(self, selector):
        target = selector.get_target()
        assert isinstance(target, fenkui.PageSelectorTarget) and target == 0
        selector.set_target(fenkui.PAGE_SELECTOR_TARGET_IMAGES)
        assert selector.get_target() == fenkui.PAGE_SELECTOR_TARGET_IMAGES == 1
        selector.set_target(target=0)
        assert selector.get_target() == fenkui.PAGE_SELECTOR_TARGET_LAYERS

    def test_bad_target_leaves_selector(self, selector):
        selector.set_target(1)
        with pytest.raises(TypeError):
            selector.set_target(2.5)
        assert selector.get_target() == 1


def made_selector():
    selector = fenkui.PageSelector()
    selector.set_n_pages(3)
    return selector


@pytest.mark.parametrize("make, again, wrong, state", [
    (lambda: fenkui.OffsetArea(4, 6), (8, 8), ("8", 8),
     lambda a: a.get_preferred_size()[1].height),
    (made_selector, (), (1,), lambda s: s.get_n_pages()),
    (lambda: fenkui.PathEditor("a", "/x"), ("b",), ("a", "b", "c"), lambda e: e.get_path()),
], ids=["OffsetArea", "PageSelector", "PathEditor"])
def test_second_init_keeps_the_object(make, again, wrong, state):
    check_second_init(make, again, wrong, state)


SEP = os.pathsep


class TestPathEditor:
    def test_title_required(self):
        with pytest.raises(TypeError, match="fenkui.PathEditor.__init__"):
            fenkui.PathEditor()

    def test_title_alone(self):
        editor = fenkui.PathEditor("Folders")
        assert editor.props.title == "Folders"
        assert editor.get_path() == "" and editor.get_writable_path() == ""

    def test_path_split_and_joined(self):
        editor = fenkui.PathEditor("x", path=SEP.join(["/a", "", "/b", "/a", "/c d"]))
        assert editor.get_path() == SEP.join(["/a", "/b", "/c d"])

    def test_writable_marks(self):
        editor = fenkui.PathEditor("x", SEP.join(["/a", "/b", "/c"]))
        editor.set_writable_path(path=SEP.join(["/c", "/a", "/elsewhere"]))
        assert editor.get_writable_path() == SEP.join(["/a", "/c"])
        assert editor.get_dir_writable("/a") is True and editor.get_dir_writable("/b") is False
        assert editor.get_dir_writable(directory="/elsewhere") is False
        editor.set_dir_writable("/a", 0)
        editor.set_dir_writable(directory="/b", writable=1)
        assert editor.get_writable_path() == SEP.join(["/b", "/c"])

    @pytest.mark.parametrize("change, path, writable", [
        (lambda model: model.remove(model.get_iter(0)), ["/b", "/c"], ["/c"]),
        (lambda model: model.swap(model.get_iter(0), model.get_iter(2)), ["/c", "/b", "/a"],
         ["/c", "/a"]),
        (lambda model: model.set_value(model.get_iter(1), 1, True), ["/a", "/b", "/c"],
         ["/a", "/b", "/c"]),
        (lambda model: model.set_value(model.get_iter(1), 0, "/z"), ["/a", "/z", "/c"],
         ["/a", "/c"]),
    ])
    def test_paths_follow_every_change_of_the_list(self, change, path, writable):
        # The paths read after any change of the list, also one made through
        # the view's model, are the list's.
        editor = fenkui.PathEditor("x", SEP.join(["/a", "/b", "/c"]))
        editor.set_writable_path(SEP.join(["/a", "/c"]))
        assert editor.get_path() == SEP.join(["/a", "/b", "/c"])
        assert editor.get_writable_path() == SEP.join(["/a", "/c"])
        view = next(w for w in descendants(editor) if isinstance(w, Gtk.TreeView))
        change(view.get_model())
        assert editor.get_path() == SEP.join(path)
        assert editor.get_writable_path() == SEP.join(writable)

    def test_set_path_keeps_marks_of_kept_dirs(self):
        editor = fenkui.PathEditor("x", SEP.join(["/a", "/b"]))
        editor.set_writable_path("/b")
        seen = []
        editor.connect("path-changed", lambda e: seen.append("path"))
        editor.connect("writable-changed", lambda e: seen.append("writable"))
        editor.set_path(SEP.join(["/b", "/new"]))
        assert editor.get_writable_path() == "/b" and seen == ["path"]
        editor.set_path("/new")
        assert editor.get_writable_path() == "" and seen == ["path", "path", "writable"]

    # The folder chooser opens in the selected folder, else (none selected,
    # or gone) in the home folder; a folder chosen there is added.
    @pytest.mark.parametrize("selected, opens_in", [
        ("other", "other"), (None, "home"), ("missing", "home")])
    def test_add_opens_in_the_selected_folder(self, tmp_path, selected, opens_in):
        from gi.repository import GLib
        folders = {"other": str(tmp_path / "other"), "missing": str(tmp_path / "missing"),
                   "home": GLib.get_home_dir(), "new": str(tmp_path / "new")}
        os.mkdir(folders["other"])
        os.mkdir(folders["new"])
        editor = fenkui.PathEditor("Folders", SEP.join([folders["other"], folders["missing"]]))
        window = Gtk.Window()
        window.add(editor)
        view = next(w for w in descendants(editor) if isinstance(w, Gtk.TreeView))
        if selected:
            view.get_selection().select_path(Gtk.TreePath.new_from_indices(
                [["other", "missing"].index(selected)]))
        add = next(w for w in descendants(editor) if isinstance(w, Gtk.Button)
                   and w.get_tooltip_text() == "Add a folder")
        add.clicked()
        chooser, = [w for w in Gtk.Window.list_toplevels()
                    if isinstance(w, Gtk.FileChooserDialog) and w.get_visible()]
        try:
            assert run_until(lambda: chooser.get_current_folder() == folders[opens_in])
            chooser.set_current_folder(folders["new"])  # with none selected, the one chosen
            assert run_until(lambda: chooser.get_filename() == folders["new"])
            chooser.response(Gtk.ResponseType.ACCEPT)
            assert editor.get_path().split(SEP)[-1] == folders["new"]
        finally:
            chooser.destroy()
            window.destroy()

    # The chooser goes with the editor: left behind, modal, its answer would
    # reach no editor and it could not be closed. Add clicked again shows
    # the chooser already open.
    @pytest.mark.parametrize("end", ["window destroyed", "taken out and dropped",
                                     "destroyed by a handler of the folder added"])
    def test_chooser_goes_with_the_editor(self, tmp_path, end):
        import gc
        editor = fenkui.PathEditor("Folders", str(tmp_path))
        window = Gtk.Window()
        window.add(editor)
        window.show_all()
        add = next(w for w in descendants(editor) if isinstance(w, Gtk.Button)
                   and w.get_tooltip_text() == "Add a folder")

        def choosers():
            return [w for w in Gtk.Window.list_toplevels()
                    if isinstance(w, Gtk.FileChooserDialog) and w.get_visible()]
        add.clicked()
        add.clicked()
        chooser, = choosers()
        try:
            assert Gtk.grab_get_current() is chooser
            if end == "window destroyed":
                window.destroy()
            elif end == "taken out and dropped":
                window.remove(editor)
                del editor, add
                gc.collect()
            else:
                editor.connect("path-changed", lambda e: window.destroy())
                os.mkdir(tmp_path / "new")
                chooser.set_current_folder(str(tmp_path / "new"))
                assert run_until(lambda: chooser.get_filename() == str(tmp_path / "new"))
                chooser.response(Gtk.ResponseType.ACCEPT)
            assert run_until(lambda: not choosers())
            assert Gtk.grab_get_current() is None
        finally:
            window.destroy()

    # File names are bytes: a folder whose name is no UTF-8, added with the
    # editor's own Add button, comes back as os.fsdecode gives it (the path
    # opens that folder), is shown through g_filename_display_name with no
    # Pango warning, and names the same folder when passed back; an edit
    # that leaves its shown name as it was keeps the bytes.
    def test_folder_name_that_is_no_utf8_kept_exactly(self, tmp_path, capfd):
        folder = os.path.join(os.fsencode(tmp_path), b"caf\xe9")
        os.mkdir(folder)
        name = os.fsdecode(folder)
        editor = fenkui.PathEditor("Folders", "/other")
        window = Gtk.Window()
        add = next(w for w in descendants(editor) if isinstance(w, Gtk.Button)
                   and w.get_tooltip_text() == "Add a folder")
        try:
            show(window, editor)
            add.clicked()
            chooser, = [w for w in Gtk.Window.list_toplevels()
                        if isinstance(w, Gtk.FileChooserDialog) and w.get_visible()]
            chooser.set_current_folder(name)
            assert run_until(lambda: chooser.get_filename() == name)
            chooser.response(Gtk.ResponseType.ACCEPT)
            assert editor.get_path() == SEP.join(["/other", name])
            assert os.path.isdir(editor.get_path().split(SEP)[1])
            view = next(w for w in descendants(editor) if isinstance(w, Gtk.TreeView))
            renderer = view.get_column(1).get_cells()[0]
            shown = view.get_model()[1][2]
            assert shown == os.fsdecode(tmp_path) + "/caf\ufffd"
            renderer.emit("edited", "1", shown)
            editor.set_dir_writable(name, True)
            assert editor.get_writable_path() == name and editor.get_dir_writable(name)
            editor.set_path(SEP.join([name, "/new"]))
            assert editor.get_path() == SEP.join([name, "/new"])
            assert editor.get_writable_path() == name
            view.queue_draw()
            pump(0.1)
        finally:
            window.destroy()
        assert "Pango" not in capfd.readouterr().err

    @pytest.mark.parametrize("method", ["set_path", "set_writable_path", "get_dir_writable"])
    def test_strings_required(self, method):
        with pytest.raises(TypeError):
            getattr(fenkui.PathEditor("x"), method)(None)


def test_disposed_mark_counted_while_its_object_lives():
    # The disposed check skips its data look-up while no marked object
    # lives: the count must follow the objects exactly, or a destroyed
    # widget would be called as if alive.
    import ctypes
    import gc
    lib = ctypes.CDLL(fenkui._fenkui.__file__)  # and the host libraries it links, wherever installed
    lib.fenk_object_marked_alive.restype = ctypes.c_int
    gc.collect()
    before = lib.fenk_object_marked_alive()
    selector = fenkui.PageSelector()
    selector.set_n_pages(3)
    selector.destroy()
    selector.destroy()  # dispose again: still one mark
    assert lib.fenk_object_marked_alive() == before + 1
    selector.select_page(1)  # disposed: nothing happens
    assert selector.get_n_pages() == 3 and selector.get_selected_pages() == ()
    del selector
    gc.collect()
    assert lib.fenk_object_marked_alive() == before


# --------------------------------------------- ranges taken with Shift, keyed

def send_key(view, name, state):
    press(view, Gdk.keyval_from_name(name), state)


def send_click(view, page, state):
    rect = view.get_cell_rect(Gtk.TreePath.new_from_indices([page]))[1]
    x, y = view.convert_widget_to_bin_window_coords(rect.x + rect.width // 2,
                                                    rect.y + rect.height // 3)
    bin_window, = view.get_window().get_children()  # where the items are drawn
    for kind in (Gdk.EventType.BUTTON_PRESS, Gdk.EventType.BUTTON_RELEASE):
        event = Gdk.Event.new(kind)
        event.button.window = bin_window
        event.button.x, event.button.y, event.button.button = x, y, 1
        event.button.state = state
        event.set_device(view.get_display().get_default_seat().get_pointer())
        Gtk.main_do_event(event)


class ViewWatch:
    """An icon view shown with the focus, ten pages a row, and what it tells:
    its reports, and the notices to its items' accessible objects (all made
    beforehand, so that each notice reaches one)."""

    def __init__(self, view, shown, n):
        self.view, self.reports, self.notices = view, [], []
        view.set_columns(10)
        self.window = Gtk.Window()
        self.window.set_default_size(900, 500)
        self.window.add(shown)
        self.window.show_all()
        pump()
        window_focus_in(self.window)
        view.grab_focus()
        view.connect("selection-changed", lambda v: self.reports.append(self.selected()))
        accessible = view.get_accessible()
        self.items = [accessible.ref_accessible_child(i) for i in range(n)]
        for i, item in enumerate(self.items):
            item.connect("state-change",
                         lambda _, name, on, i=i: self.notices.append((i, name, on)))

    def selected(self):
        return tuple(sorted(p.get_indices()[0] for p in self.view.get_selected_items()))

    def step(self, action, *args):
        del self.reports[:], self.notices[:]
        before = self.selected()
        action(self.view, *args)
        pump()
        focus = [n for n in self.notices if n[1] == "focused"]
        net = {}
        for i, name, on in self.notices:
            if name == "selected":
                net[i] = on
        changed = {i: on for i, on in net.items() if (i in before) != on}
        return self.selected(), list(self.reports), focus, changed, \
            [n for n in self.notices if n[1] == "selected"]

    def close(self):
        self.window.destroy()


SHIFT, CTRL = Gdk.ModifierType.SHIFT_MASK, Gdk.ModifierType.CONTROL_MASK


# A range taken with Shift on a view of many pages: GTK's own item-by-item
# notices are held back, and the page list sends them itself. GTK's plain
# icon view, laid out alike and sent the same keys and clicks, is the
# reference for the cursor, the reports and the focus notices; the range is
# the pages from the anchor to the cursor in page order (GTK's is the
# rectangle of the grid between them); the net notices of the items tell of
# each page whose selection changed once for a small change, of none for one
# of more than 64 pages.
def page_cursor(view):
    return view.get_cursor()[1].get_indices()[0]


def test_shift_ranges_tell_as_gtk_does():
    n = 300
    selector = fenkui.PageSelector()
    selector.set_n_pages(n)
    ours = ViewWatch(TestPageSelector.icon_view(selector), selector, n)
    store = Gtk.ListStore(str)
    for i in range(n):
        store.append([str(i + 1)])
    view = Gtk.IconView(model=store, text_column=0, selection_mode=Gtk.SelectionMode.MULTIPLE)
    scrolled = Gtk.ScrolledWindow()
    scrolled.add(view)
    reference = ViewWatch(view, scrolled, n)
    assert all(len(w.view.get_model()) == n for w in (ours, reference))
    steps = [(send_click, 0, 0), (send_key, "End", SHIFT), (send_key, "Home", SHIFT),
             (send_key, "Down", SHIFT), (send_key, "Right", SHIFT), (send_click, 23, SHIFT),
             (send_key, "Down", SHIFT), (send_key, "Down", SHIFT | CTRL),
             (send_click, 277, SHIFT), (send_key, "Home", SHIFT), (send_key, "Up", SHIFT),
             (send_click, 5, SHIFT), (send_click, 150, SHIFT | CTRL)]
    sizes = []
    anchor = None
    try:
        for action, *args in steps:
            before = ours.selected()
            got, wanted = ours.step(action, *args), reference.step(action, *args)
            selection, reports, focus, changed, selected_notices = got
            cursor = page_cursor(reference.view)
            assert page_cursor(ours.view) == cursor
            state = args[-1]
            if not state & SHIFT:
                anchor, expected = cursor, (cursor,)
            elif action is send_key and state & CTRL:
                anchor, expected = cursor, before  # the cursor alone moves
            else:
                expected = tuple(range(min(anchor, cursor), max(anchor, cursor) + 1))
            assert selection == expected, (action.__name__, args)
            assert (reports, focus) == ([selection] * len(wanted[1]), wanted[2]), \
                (action.__name__, args)
            # Without a range the selection is GTK's, and so are the notices.
            ranged = state & SHIFT and not (action is send_key and state & CTRL)
            diff = set(before) ^ set(selection)
            net = {i: i in selection for i in diff} if ranged else wanted[3]
            if len(net) > 64:
                assert selected_notices == []
            else:
                assert changed == net and len(selected_notices) == len(changed)
            sizes.append((len(net), bool(focus)))
        assert selector.get_selected_pages() == ours.selected()
        # Large and small changes, and the cursor moved and not.
        assert {size > 64 for size, _ in sizes} == {True, False}
        assert {focus for _, focus in sizes} == {True, False}
    finally:
        ours.close()
        reference.close()


# A handler of a Shift range's report that destroys the selector, or takes
# another range with Shift: the view is held until GTK is done with it.
@pytest.mark.parametrize("act", [
    lambda selector, view: selector.get_toplevel().destroy(),
    lambda selector, view: send_key(view, "Up", SHIFT),
], ids=["destroy", "another range"])
def test_shift_range_report_handlers(act):
    selector = fenkui.PageSelector()
    selector.set_n_pages(300)
    watch = ViewWatch(TestPageSelector.icon_view(selector), selector, 0)
    send_click(watch.view, 0, 0)
    seen = []

    def changed(selector):
        seen.append(selector.get_selected_pages())
        if len(seen) == 1:
            act(selector, watch.view)
    selector.connect("selection-changed", changed)
    send_key(watch.view, "End", SHIFT)
    pump()
    assert len(seen[0]) == 300 and len(seen) in (1, 2)
    watch.close()


# A handler of one of the notices the page list sends itself (a small Shift
# range) that destroys the selector: the notices left go nowhere.
def test_held_notice_handler_destroys_the_selector():
    selector = fenkui.PageSelector()
    selector.set_n_pages(300)
    watch = ViewWatch(TestPageSelector.icon_view(selector), selector, 300)
    send_click(watch.view, 0, 0)
    destroyed = []
    watch.items[10].connect("state-change", lambda *a: (destroyed.append(1),
                                                       selector.get_toplevel().destroy()))
    send_key(watch.view, "Down", Gdk.ModifierType.SHIFT_MASK)  # the page under the first joins
    pump()
    assert destroyed and selector.get_toplevel() is selector
    watch.close()
