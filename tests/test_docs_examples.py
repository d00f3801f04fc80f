"""The example plug-ins of examples/ do what their dialogs promise, and each
saves a screenshot that shows its widgets when run as `make demo` runs it."""
import gc
import importlib.util
import os
import subprocess
import sys

import pytest

import fenk
import fenkcolor
import fenkui
from gi.repository import Gdk, GdkPixbuf, Gtk

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = ["filter", "layer_picker", "import_pages", "procedure_browser", "every_kind"]


def load_example(name):
    # as when run as a script: the examples' folder is on the path
    folder = os.path.join(ROOT, "examples")
    if folder not in sys.path:
        sys.path.append(folder)
    spec = importlib.util.spec_from_file_location(f"example_{name.replace('/', '_')}",
                                                  os.path.join(folder, f"{name}.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture
def images():
    """Deletes the images an example made in the editor's state."""
    before = {image.ID for image in fenk.image_list()}
    yield
    for image in fenk.image_list():
        if image.ID not in before:
            image.delete()


def combo_ids(combo):
    return [row[0] for row in combo.get_model()]


# ---------------------------------------------------------------- filter

@pytest.mark.parametrize("amount,brightness,color,pixel,expected", [
    (0.0, 0.0, (1.0, 0.0, 0.0), (10, 128, 250), (10, 128, 250)),  # no change
    (1.0, 0.0, (1.0, 0.0, 0.5), (10, 128, 250), (255, 0, 128)),   # all colour
    (0.0, 0.5, (0.0, 0.0, 0.0), (10, 128, 250), (138, 255, 255)),  # brighter, clamped
    (0.5, -0.5, (0.0, 0.0, 0.0), (200, 100, 0), (0, 0, 0)),        # darker, clamped
])
def test_tint_filter_mixes_and_brightens(amount, brightness, color, pixel, expected):
    tint = load_example("filter").TintFilter()
    tint.amount, tint.brightness, tint.color = amount, brightness, fenkcolor.RGB(*color, 1.0)
    assert tuple(tint.apply(bytes(pixel * 2))) == expected * 2


def test_filter_applies_band_by_band_and_reports_progress(images, pump, run_until):
    example = load_example("filter")
    _image, layer = example.paint_photo()
    original = layer.get_pixels(0, 0, layer.width, layer.height)
    plugin = example.TintDialog(layer)
    plugin.dialog.show_all()
    pump(0.1)
    seen = []
    plugin.start_apply(on_band=lambda fraction: seen.append(plugin.progress.get_fraction())
                       or True)
    assert run_until(lambda: plugin.work is None)
    assert seen == sorted(seen) and len(seen) == -(-layer.height // example.BAND)
    assert plugin.progress.get_fraction() == 1.0
    assert layer.get_pixels(0, 0, layer.width, layer.height) == plugin.filter.apply(original)
    plugin.dialog.destroy()


def test_filter_dialog_mnemonics_are_each_one_widget(images):
    from fenkui import paramdialog
    example = load_example("filter")
    _image, layer = example.paint_photo()
    plugin = example.TintDialog(layer)
    letters = list(paramdialog._mnemonics(plugin.dialog))  # labels, toggles and buttons
    assert sorted(letters) == sorted(set(letters)) and "a" in letters, letters
    assert plugin.dialog.get_widget_for_response(Gtk.ResponseType.OK).get_label() != "_Apply"
    plugin.dialog.destroy()


def test_filter_preview_draws_what_the_zoom_shows(images, pump):
    example = load_example("filter")
    _image, layer = example.paint_photo()
    plugin = example.TintDialog(layer)
    plugin.dialog.show_all()
    pump(0.1)
    pixels, width, height, bpp = plugin.preview.get_source()
    rowstride = width * bpp
    assert (width, height) == plugin.preview.get_size()
    assert (rowstride, len(pixels)) == (width * 3, width * height * 3)
    # the sun over the hills at 1.5: the top left is the source pixel it maps to
    x0, y0 = plugin.preview.get_position()
    sx, sy = int(x0 / 1.5), int(y0 / 1.5)
    assert pixels[:3] == layer.get_pixels(sx, sy, 1, 1)
    plugin.dialog.destroy()


# ------------------------------------------------------------ demo colour

def widgets_of(container, kind):
    found = [container] if isinstance(container, kind) else []
    if isinstance(container, Gtk.Container):
        for child in container.get_children():
            found += widgets_of(child, kind)
    return found


def test_demo_display_filters_work_after_a_collection(images, pump):
    """The preview seen through the gamma and contrast filters still follows
    their settings once the garbage collector has run."""
    colour = load_example("sections/colour")
    window = Gtk.Window()
    window.add(colour.build(window))
    window.show_all()
    pump()
    picture = next(w for w in widgets_of(window, Gtk.Image) if w.get_pixbuf())
    before = picture.get_pixbuf().get_pixels()
    gc.collect()
    gamma_spin = widgets_of(window, Gtk.SpinButton)[0]
    gamma_spin.set_value(gamma_spin.get_value() + 0.8)
    pump()
    assert picture.get_pixbuf().get_pixels() != before
    window.destroy()


def test_demo_brush_settings_follow_the_brush(pump):
    choosers = load_example("sections/choosers")
    window = Gtk.Window()
    window.add(choosers.build(window))
    brush = widgets_of(window, fenkui.BrushSelectButton)[0]
    label = next(w for w in widgets_of(window, Gtk.Label)
                 if w.get_text().startswith("Round Soft 15"))
    assert label.get_text() == "Round Soft 15, 75% opacity, spacing 20, multiply-mode"
    brush.set_brush("Dot 1", 50.0, 10, fenk.SCREEN_MODE)
    assert label.get_text() == "Dot 1, 50% opacity, spacing 10, screen-mode"
    window.destroy()


# ---------------------------------------------------------- layer picker

def test_layer_picker_offers_what_the_constraints_let_in(images, pump):
    example = load_example("layer_picker")
    poster, scan, sketch = example.open_images()
    plugin = example.ExportDialog()
    ours = {poster.ID, scan.ID, sketch.ID}  # other tests may leave images open
    assert [i for i in combo_ids(plugin.images) if i in ours] == [poster.ID, sketch.ID]

    plugin.images.set_active_image(poster)
    pump()
    wide = [layer.ID for layer in poster.layers if layer.width >= example.MIN_WIDTH]
    assert sorted(combo_ids(plugin.layers)) == sorted(wide) and len(wide) == 2

    plugin.images.set_active_image(sketch)
    pump()
    assert sorted(combo_ids(plugin.layers)) == sorted(layer.ID for layer in sketch.layers)
    image, layer = plugin.chosen()
    assert image.ID == sketch.ID and layer.ID in combo_ids(plugin.layers)
    assert plugin.info.get_text().startswith(f"{layer.width} \u00d7 {layer.height}")
    plugin.dialog.destroy()


# ------------------------------------------------------------ page import

@pytest.mark.parametrize("target,n_images,said", [
    (fenkui.PAGE_SELECTOR_TARGET_LAYERS, 1, "as the layers of one image"),
    (fenkui.PAGE_SELECTOR_TARGET_IMAGES, 4, "as separate images"),
])
def test_import_makes_the_selected_pages(images, target, n_images, said):
    example = load_example("import_pages")
    plugin = example.ImportDialog()
    assert plugin.selector.get_selected_pages() == (0, 2, 3, 4)
    assert "1,3-5 (4 of 7)" in plugin.summary.get_text()
    plugin.selector.set_target(fenkui.PAGE_SELECTOR_TARGET_IMAGES - target)  # the other one first
    plugin.selector.set_target(target)
    assert plugin.summary.get_text().endswith(said + ".")  # the summary follows the target
    made = plugin.import_pages()
    assert len(made) == n_images
    layers = [layer for image in made for layer in image.layers]
    assert sorted(layer.name for layer in layers) == sorted(
        example.PAGES[n][0] for n in (0, 2, 3, 4))
    cover = next(layer for layer in layers if layer.name == "Cover")
    assert cover.get_pixels(0, 0, example.PAGE_WIDTH, example.PAGE_HEIGHT) == plugin.pages[0]
    plugin.dialog.destroy()


def test_import_needs_a_page():
    plugin = load_example("import_pages").ImportDialog()
    plugin.selector.unselect_all()
    assert plugin.summary.get_text() == "Select the pages to import."
    plugin.dialog.destroy()


# ------------------------------------------------------ procedure browser

def test_procedure_browser_hands_back_the_pick(pump):
    example = load_example("procedure_browser")
    dialog = example.make_browser()
    dialog.show_all()
    assert dialog.get_selected() is None
    example.search_and_pick(dialog, "layer")
    pump()
    name = dialog.get_selected()
    assert name and "layer" in name
    dialog.destroy()
    assert example.call_text("fenk-drawable-get-pixel") == (
        "fenk-drawable-get-pixel(drawable, x, y) -> num-channels, pixel"
        "  # Reads one pixel of a drawable")


# ------------------------------------------------------------ screenshots

# A 1024x768 screen, less room for the window manager's frame.
SCREEN_ROOM = (1024, 768 - 40)


@pytest.mark.parametrize("name", EXAMPLES + ["demo"])
def test_example_saves_a_screenshot_of_its_widgets(name, tmp_path):
    """Start-up as `make demo EXAMPLE=name` runs it, without --interactive."""
    path = tmp_path / f"{name}.png"
    result = subprocess.run([sys.executable, os.path.join(ROOT, "examples", f"{name}.py"),
                             "--screenshot", str(path)],
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert "WARNING" not in result.stderr and "Traceback" not in result.stderr, result.stderr
    picture = GdkPixbuf.Pixbuf.new_from_file(str(path))
    assert picture.get_width() >= 300 and picture.get_height() >= 200
    assert picture.get_width() <= SCREEN_ROOM[0] and picture.get_height() <= SCREEN_ROOM[1]
    # Drawn widgets, not an empty window: many distinct colours.
    data = picture.get_pixels()
    stride, channels = picture.get_rowstride(), picture.get_n_channels()
    colours = {data[y * stride + x * channels:y * stride + x * channels + 3]
               for y in range(0, picture.get_height(), 3)
               for x in range(0, picture.get_width(), 3)}
    assert len(colours) > 200


# ------------------------------------------------------------ mnemonics

def demo_window(example):
    window, is_dialog = example.main_window("Demo")
    example.build(window, is_dialog)
    return window


# Each example's window, built in this process.
WINDOWS = {
    "filter": lambda example: example.TintDialog(example.paint_photo()[1]).dialog,
    "layer_picker": lambda example: example.ExportDialog().dialog,
    "import_pages": lambda example: example.ImportDialog().dialog,
    "procedure_browser": lambda example: example.make_browser(),
    "demo": demo_window,
}


def mnemonics(window):
    """The Alt+key of each label shown in window (buttons' labels included)."""
    found, stack = [], [window]
    while stack:
        widget = stack.pop()
        if isinstance(widget, Gtk.Label) and widget.get_use_underline() and widget.get_mapped():
            key = widget.get_mnemonic_keyval()
            if key != Gdk.KEY_VoidSymbol:
                found.append((Gdk.keyval_name(Gdk.keyval_to_lower(key)), widget.get_label()))
        if isinstance(widget, Gtk.Container):
            widget.forall(stack.append)
    return found


def test_mnemonics_finds_a_clash():
    window = Gtk.Window()
    box = Gtk.Box()
    for text in ("_Apply", "_Amount", "_Size"):
        box.add(Gtk.Button.new_with_mnemonic(text))
    window.add(box)
    window.show_all()
    keys = [key for key, _ in mnemonics(window)]
    window.destroy()
    assert sorted(keys) == ["a", "a", "s"]


@pytest.mark.parametrize("name", sorted(WINDOWS))
def test_no_two_mnemonics_of_an_example_share_a_key(name, images, pump):
    # Of two labels that share an Alt+key, the one the user meant is not
    # the one that key reaches first.
    window = WINDOWS[name](load_example(name))
    window.show_all()
    pump(0.05)
    found = mnemonics(window)
    window.destroy()
    by_key = {}
    for key, label in found:
        by_key.setdefault(key, []).append(label)
    # Two copies of one widget (two previews' "_Preview") share their key
    # as GTK means it: Alt+key again moves on to the next.
    assert found and {k: v for k, v in by_key.items() if len(set(v)) > 1} == {}
