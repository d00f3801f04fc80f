// FenkSelectButton and its five buttons: a button showing a resource of
// libfenk, opening a chooser window that lists them all, each with a picture
// of it (a brush chooser also sets the brush's opacity, spacing and mode;
// Escape closes a chooser).
#include <cmath>
#include <cstring>

#include <cairo-gobject.h>

#include "fenkchoosersui.h"
#include "fenkaccessible.h"
#include "fenkintl.h"

namespace {

enum { PROP_0, PROP_TITLE, PROP_SELECT_CALLBACK, PROP_NAME, PROP_OPACITY, PROP_SPACING, PROP_PAINT_MODE };
enum { RESOURCE_SET, N_SIGNALS };
guint signals[N_SIGNALS];
// "brush-set" and its siblings, by resource kind.
guint kind_signals[FENK_RESOURCE_PALETTE + 1];

constexpr int PREVIEW_WIDTH = 36;
constexpr int PREVIEW_HEIGHT = 24;

FenkSelectButtonClass *button_class(FenkSelectButton *button) {
  return FENK_SELECT_BUTTON_GET_CLASS(button);
}

const gchar *effective_title(FenkSelectButton *button) {
  return button->title ? button->title : _(button_class(button)->default_title);
}

// Assistive technologies read the select button as one push button named
// by its title and described by the chosen resource; the inner button,
// which takes the focus, tells the same.
gchar *select_button_accessible_name(GtkWidget *widget) {
  return g_strdup(effective_title(FENK_SELECT_BUTTON(widget)));
}

gchar *select_button_accessible_description(GtkWidget *widget) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(widget);
  if (!button->resource_name) return g_strdup(_("Nothing chosen; click to choose"));
  return g_strdup_printf(_("%s; click to choose another"), button->resource_name);
}

void select_button_accessible_states(GtkWidget *widget, AtkStateSet *set) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(widget);
  atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (button->button && gtk_widget_has_focus(button->button))
    atk_state_set_add_state(set, ATK_STATE_FOCUSED);
}

void select_button_accessible_click(GtkWidget *widget) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(widget);
  if (button->button && !button->disposed) gtk_button_clicked(GTK_BUTTON(button->button));
}

const FenkAccessibleAction select_button_accessible_actions[] = {
    {"click", N_("Opens the chooser"), "space", select_button_accessible_click},
};

const FenkAccessibleHooks select_button_accessible_hooks = {
    gtk_container_accessible_get_type, ATK_ROLE_PUSH_BUTTON, select_button_accessible_name,
    select_button_accessible_description, select_button_accessible_states,
    select_button_accessible_actions, G_N_ELEMENTS(select_button_accessible_actions), nullptr,
    nullptr, TRUE};

void sync_accessible(FenkSelectButton *button) {
  if (button->disposed || !button->button) return;
  gchar *name = select_button_accessible_name(GTK_WIDGET(button));
  gchar *description = select_button_accessible_description(GTK_WIDGET(button));
  fenk_accessible_set_name(button->button, name, description);
  g_free(name);
  g_free(description);
  fenk_accessible_text_changed(GTK_WIDGET(button));
}

void set_source(cairo_t *cr, const FenkRGB &c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// A picture of the resource in w x h: tiles, colour stops, swatches, a
// brush tip or a sample of the font ("Aa" in its own face). widget gives the
// font machinery its context.
void paint_resource(cairo_t *cr, GtkWidget *widget, FenkResourceKind kind,
                    const FenkResourceInfo *info, double w, double h) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (!info) return;
  switch (kind) {
    case FENK_RESOURCE_PATTERN: {
      double tile = info->size > 0 ? info->size : 4;
      for (int y = 0; y * tile < h; y++)
        for (int x = 0; x * tile < w; x++) {
          set_source(cr, info->colors[(x + y) % 2 < info->n_colors ? (x + y) % 2 : 0]);
          cairo_rectangle(cr, x * tile, y * tile, tile, tile);
          cairo_fill(cr);
        }
      break;
    }
    case FENK_RESOURCE_GRADIENT: {
      cairo_pattern_t *gradient = cairo_pattern_create_linear(0, 0, w, 0);
      for (int i = 0; i < info->n_colors; i++) {
        const FenkRGB &c = info->colors[i];
        double offset = info->n_colors > 1 ? double(i) / (info->n_colors - 1) : 0.0;
        cairo_pattern_add_color_stop_rgb(gradient, offset, c.r, c.g, c.b);
      }
      cairo_set_source(cr, gradient);
      cairo_paint(cr);
      cairo_pattern_destroy(gradient);
      break;
    }
    case FENK_RESOURCE_PALETTE:
      for (int i = 0; i < info->n_colors; i++) {
        set_source(cr, info->colors[i]);
        cairo_rectangle(cr, std::floor(w * i / info->n_colors), 0, std::ceil(w / info->n_colors), h);
        cairo_fill(cr);
      }
      break;
    case FENK_RESOURCE_BRUSH: {
      // A tip of a pixel or two would vanish in its own soft edge: small
      // tips are shown as a hard dot of at least 4 pixels.
      double radius = std::fmin(info->size, std::fmin(w, h) - 2) / 2;
      const bool tiny = radius < 2.5;
      radius = std::fmax(radius, 2.0);
      cairo_pattern_t *tip = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, radius);
      cairo_pattern_add_color_stop_rgba(tip, 0, 0, 0, 0, 1);
      cairo_pattern_add_color_stop_rgba(tip, tiny ? 1.0 : info->hardness, 0, 0, 0, 1);
      cairo_pattern_add_color_stop_rgba(tip, 1, 0, 0, 0, tiny ? 1 : 0);
      cairo_set_source(cr, tip);
      cairo_arc(cr, w / 2, h / 2, radius, 0, 2 * G_PI);
      cairo_fill(cr);
      cairo_pattern_destroy(tip);
      break;
    }
    case FENK_RESOURCE_FONT: {
      PangoLayout *layout = gtk_widget_create_pango_layout(widget, "Aa");
      PangoFontDescription *font = pango_font_description_from_string(info->name);
      pango_font_description_set_absolute_size(font, std::fmax(h - 6, 4) * PANGO_SCALE);
      pango_layout_set_font_description(layout, font);
      int tw = 0, th = 0;
      pango_layout_get_pixel_size(layout, &tw, &th);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, (w - tw) / 2, (h - th) / 2);
      pango_cairo_show_layout(cr, layout);
      pango_font_description_free(font);
      g_object_unref(layout);
      break;
    }
  }
}

gboolean draw_preview(GtkWidget *area, cairo_t *cr, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  FenkResourceKind kind = button_class(button)->kind;
  paint_resource(cr, area, kind, fenk_resource_lookup(kind, button->resource_name),
                 gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area));
  return TRUE;
}

// Emits the kind's own signal with the button's settings as they are now
// and the resource's data from libfenk. The name is copied, the data owned
// here and the button held: a handler may set another name or destroy the
// button.
void emit_kind_signal(FenkSelectButton *button, gboolean closing) {
  FenkSelectButtonClass *klass = button_class(button);
  if (!klass->name_property || button->disposed) return;  // the bare base class has none
  guint signal = kind_signals[klass->kind];
  g_object_ref(button);
  gchar *name = g_strdup(button->resource_name);
  GBytes *data = nullptr;
  gint width = 0, height = 0, bpp = 0;
  switch (klass->kind) {
    case FENK_RESOURCE_BRUSH: {
      auto *brush = reinterpret_cast<FenkBrushSelectButton *>(button);
      data = fenk_brush_get_mask(name, &width, &height);
      g_signal_emit(button, signal, 0, name, brush->opacity, brush->spacing, brush->paint_mode,
                    width, height, data, closing);
      break;
    }
    case FENK_RESOURCE_PATTERN:
      data = fenk_pattern_get_pixels(name, &width, &height, &bpp);
      g_signal_emit(button, signal, 0, name, width, height, bpp, data, closing);
      break;
    case FENK_RESOURCE_GRADIENT:
      data = fenk_gradient_get_samples(name, FENK_GRADIENT_SAMPLES);
      g_signal_emit(button, signal, 0, name, data ? FENK_GRADIENT_SAMPLES : 0, data, closing);
      break;
    default: g_signal_emit(button, signal, 0, name, closing); break;
  }
  if (data) g_bytes_unref(data);
  g_free(name);
  g_object_unref(button);
}

// A setting changed: announced at once, or when the setter holding the
// changes releases them (one signal for a name and settings set together).
void resource_changed(FenkSelectButton *button) {
  if (!button->constructed || button->disposed) return;
  if (button->changes_held > 0) {
    button->change_pending = TRUE;
    return;
  }
  emit_kind_signal(button, FALSE);
}

void hold_changes(FenkSelectButton *button) { button->changes_held++; }

void release_changes(FenkSelectButton *button) {
  if (--button->changes_held > 0 || !button->change_pending) return;
  button->change_pending = FALSE;
  resource_changed(button);
}

void show_resource(FenkSelectButton *button) {
  gtk_label_set_text(GTK_LABEL(button->label), button->resource_name ? button->resource_name : "");
  gtk_widget_queue_draw(button->preview);
  sync_accessible(button);
}

// Takes name if libfenk knows it and the button still stands; notifies
// the name property on a change.
gboolean take_name(FenkSelectButton *button, const gchar *name) {
  if (button->disposed) return FALSE;  // its label and preview are gone
  FenkResourceKind kind = button_class(button)->kind;
  if (!fenk_resource_lookup(kind, name)) return FALSE;
  if (g_strcmp0(button->resource_name, name) != 0) {
    g_free(button->resource_name);
    button->resource_name = g_strdup(name);
    show_resource(button);
    g_object_notify(G_OBJECT(button), button_class(button)->name_property);
    resource_changed(button);
  }
  return TRUE;
}

void tear_down_popup(FenkSelectButton *button) {
  GtkWidget *popup = button->popup;
  button->popup = nullptr;
  g_clear_pointer(&button->callback_name, g_free);
  if (popup) gtk_widget_destroy(popup);
  if (!button->disposed) g_object_notify(G_OBJECT(button), "select-callback");
}

// libfenk reports the choices of the selection that the chooser holds.
// The button is held across the signals: a handler may destroy it.
void selection_reported(const gchar *name, gboolean closing, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  if (button->disposed) {
    if (closing) tear_down_popup(button);
    return;
  }
  g_object_ref(button);
  if (!closing) {
    gchar *chosen = g_strdup(name);
    if (take_name(button, chosen) && !button->disposed)
      g_signal_emit(button, signals[RESOURCE_SET], 0, chosen, FALSE);
    g_free(chosen);
  } else {
    tear_down_popup(button);
    emit_kind_signal(button, TRUE);
    if (!button->disposed) {
      gchar *last = g_strdup(button->resource_name);
      g_signal_emit(button, signals[RESOURCE_SET], 0, last, TRUE);
      g_free(last);
    }
  }
  g_object_unref(button);
}

// The chooser went (closed by its window or destroyed from outside): the
// selection ends with it.
void popup_destroyed(GtkWidget *popup, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  if (button->popup != popup || !button->callback_name) return;
  button->popup = nullptr;
  gchar *callback = g_strdup(button->callback_name);
  fenk_resource_select_destroy(callback);
  g_free(callback);
}

gchar *selected_name(GtkTreeSelection *selection) {
  GtkTreeModel *model = nullptr;
  GtkTreeIter iter;
  gchar *name = nullptr;
  if (gtk_tree_selection_get_selected(selection, &model, &iter))
    gtk_tree_model_get(model, &iter, 0, &name, -1);
  return name;
}

void chooser_selection_changed(GtkTreeSelection *selection, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  gchar *name = selected_name(selection);
  if (name && button->callback_name) fenk_resource_select_choose(button->callback_name, name);
  g_free(name);
}

void chooser_row_activated(GtkTreeView *view, GtkTreePath *, GtkTreeViewColumn *, gpointer data) {
  // The choice's handlers may drop the button: held until the chooser closes.
  FenkSelectButton *button = FENK_SELECT_BUTTON(g_object_ref(data));
  chooser_selection_changed(gtk_tree_view_get_selection(view), button);
  fenk_select_button_close_popup(button);
  g_object_unref(button);
}

void close_clicked(GtkButton *, gpointer data) {
  fenk_select_button_close_popup(FENK_SELECT_BUTTON(data));
}

// The chooser's list: each resource's name (column 0) beside a picture of
// it; a font's name is drawn in its own face.
enum { COLUMN_NAME, COLUMN_PICTURE, COLUMN_FONT, N_COLUMNS };

// Pictures wide enough for a gradient's or a palette's colours to read.
void picture_size(FenkResourceKind kind, int *w, int *h) {
  const bool strip = kind == FENK_RESOURCE_GRADIENT || kind == FENK_RESOURCE_PALETTE;
  *w = strip ? 96 : 40;
  *h = strip ? 24 : 32;
}

cairo_surface_t *resource_picture(GtkWidget *widget, FenkResourceKind kind,
                                  const FenkResourceInfo *info) {
  int w, h;
  picture_size(kind, &w, &h);
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t *cr = cairo_create(surface);
  paint_resource(cr, widget, kind, info, w, h);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);  // a frame: white swatches show on white rows
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return surface;
}

gboolean chooser_key_pressed(GtkWidget *, GdkEventKey *event, gpointer data) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  fenk_select_button_close_popup(FENK_SELECT_BUTTON(data));
  return TRUE;
}

// The brush's spacing: -1 is the brush's own, shown as "Default".
gboolean spacing_output(GtkSpinButton *spin, gpointer) {
  if (gtk_spin_button_get_value_as_int(spin) >= 0) return FALSE;
  gtk_entry_set_text(GTK_ENTRY(spin), _("Default"));
  return TRUE;
}

// The word in the user's language, or in English, in any case.
bool is_default_word(const gchar *text) {
  if (g_ascii_strcasecmp(text, "Default") == 0) return true;
  gchar *typed = g_utf8_casefold(text, -1);
  gchar *word = g_utf8_casefold(_("Default"), -1);
  const bool same = g_strcmp0(typed, word) == 0;
  g_free(word);
  g_free(typed);
  return same;
}

gint spacing_input(GtkSpinButton *spin, gdouble *value, gpointer) {
  gchar *text = g_strstrip(g_strdup(gtk_entry_get_text(GTK_ENTRY(spin))));
  const bool is_default = is_default_word(text);
  g_free(text);
  if (!is_default) return FALSE;  // a number: the spin button reads it
  *value = -1;
  return TRUE;
}

// The paint mode menu lists the modes in their enumeration's order; its
// active row and the button's mode are kept on each other.
gboolean mode_to_row(GBinding *, const GValue *from, GValue *to, gpointer) {
  GEnumClass *modes = G_ENUM_CLASS(g_type_class_ref(FENK_TYPE_LAYER_MODE_EFFECTS));
  const gint mode = g_value_get_enum(from);
  gint row = -1;
  for (guint i = 0; i < modes->n_values; i++)
    if (modes->values[i].value == mode) row = gint(i);
  g_type_class_unref(modes);
  g_value_set_int(to, row);
  return row >= 0;
}

gboolean row_to_mode(GBinding *, const GValue *from, GValue *to, gpointer) {
  GEnumClass *modes = G_ENUM_CLASS(g_type_class_ref(FENK_TYPE_LAYER_MODE_EFFECTS));
  const gint row = g_value_get_int(from);
  const bool known = row >= 0 && guint(row) < modes->n_values;
  if (known) g_value_set_enum(to, modes->values[row].value);
  g_type_class_unref(modes);
  return known;
}

// Opacity, spacing and paint mode of a brush chooser, bound to the button's
// properties (the bindings go with the chooser's widgets).
GtkWidget *brush_settings(FenkSelectButton *button) {
  GtkWidget *grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
  auto row = [grid](int at, const char *mnemonic, GtkWidget *control) {
    GtkWidget *label = gtk_label_new_with_mnemonic(mnemonic);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), control);
    gtk_widget_set_hexpand(control, TRUE);
    gtk_grid_attach(GTK_GRID(grid), label, 0, at, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), control, 1, at, 1, 1);
  };
  const auto both = GBindingFlags(G_BINDING_BIDIRECTIONAL | G_BINDING_SYNC_CREATE);

  GtkAdjustment *opacity = gtk_adjustment_new(100, 0, 100, 1, 10, 0);
  GtkWidget *opacity_scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, opacity);
  gtk_scale_set_digits(GTK_SCALE(opacity_scale), 1);
  gtk_scale_set_value_pos(GTK_SCALE(opacity_scale), GTK_POS_RIGHT);
  g_object_bind_property(button, "brush-opacity", opacity, "value", both);
  row(0, _("_Opacity:"), opacity_scale);

  GtkAdjustment *spacing = gtk_adjustment_new(-1, -1, 1000, 1, 10, 0);
  GtkWidget *spacing_spin = gtk_spin_button_new(spacing, 1, 0);
  gtk_widget_set_tooltip_text(spacing_spin, _("Default: the brush's own spacing"));
  g_signal_connect(spacing_spin, "output", G_CALLBACK(spacing_output), nullptr);
  g_signal_connect(spacing_spin, "input", G_CALLBACK(spacing_input), nullptr);
  g_object_bind_property(button, "brush-spacing", spacing, "value", both);
  row(1, _("_Spacing:"), spacing_spin);

  GtkWidget *mode = gtk_combo_box_text_new();
  GEnumClass *modes = G_ENUM_CLASS(g_type_class_ref(FENK_TYPE_LAYER_MODE_EFFECTS));
  for (guint i = 0; i < modes->n_values; i++) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(mode),
                                   fenk_layer_mode_effects_get_label(modes->values[i].value));
  }
  g_type_class_unref(modes);
  g_object_bind_property_full(button, "brush-paint-mode", mode, "active", both, mode_to_row,
                              row_to_mode, nullptr, nullptr);
  row(2, _("_Mode:"), mode);
  return grid;
}

GtkWidget *build_chooser(FenkSelectButton *button) {
  const FenkResourceKind kind = button_class(button)->kind;
  GtkWidget *popup = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(popup), effective_title(button));
  // Wide enough for the title in the window manager's frame, and for names.
  gtk_window_set_default_size(GTK_WINDOW(popup), 340, kind == FENK_RESOURCE_BRUSH ? 460 : 400);
  gtk_window_set_screen(GTK_WINDOW(popup), gtk_widget_get_screen(GTK_WIDGET(button)));
  GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(button));
  if (GTK_IS_WINDOW(toplevel)) gtk_window_set_transient_for(GTK_WINDOW(popup), GTK_WINDOW(toplevel));

  GtkListStore *names =
      gtk_list_store_new(N_COLUMNS, G_TYPE_STRING, CAIRO_GOBJECT_TYPE_SURFACE, G_TYPE_STRING);
  GtkTreeIter current;
  gboolean has_current = FALSE;
  gchar **all = fenk_resource_list(kind);
  for (gchar **name = all; *name; name++) {
    GtkTreeIter iter;
    cairo_surface_t *picture =
        resource_picture(GTK_WIDGET(button), kind, fenk_resource_lookup(kind, *name));
    gtk_list_store_insert_with_values(names, &iter, -1, COLUMN_NAME, *name, COLUMN_PICTURE,
                                      picture, COLUMN_FONT,
                                      kind == FENK_RESOURCE_FONT ? *name : nullptr, -1);
    cairo_surface_destroy(picture);
    if (g_strcmp0(*name, button->resource_name) == 0) current = iter, has_current = TRUE;
  }
  g_strfreev(all);
  GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(names));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, nullptr,
                                              gtk_cell_renderer_pixbuf_new(), "surface",
                                              COLUMN_PICTURE, nullptr);
  GtkCellRenderer *text = gtk_cell_renderer_text_new();
  if (kind == FENK_RESOURCE_FONT) g_object_set(text, "size-points", 13.0, nullptr);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, nullptr, text, "text",
                                              COLUMN_NAME, "font", COLUMN_FONT, nullptr);
  GtkTreeSelection *selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  if (has_current) {
    gtk_tree_selection_select_iter(selection, &current);
    GtkTreePath *path = gtk_tree_model_get_path(GTK_TREE_MODEL(names), &current);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
  }
  g_object_unref(names);
  // Connected after the first selection, which is no choice.
  g_signal_connect(selection, "changed", G_CALLBACK(chooser_selection_changed), button);
  g_signal_connect(view, "row-activated", G_CALLBACK(chooser_row_activated), button);

  GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  GtkWidget *close = gtk_button_new_with_mnemonic(_("_Close"));
  g_signal_connect(close, "clicked", G_CALLBACK(close_clicked), button);
  GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(box), 6);
  gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
  if (G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_BRUSH_SELECT_BUTTON))
    gtk_box_pack_start(GTK_BOX(box), brush_settings(button), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), close, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(popup), box);
  g_signal_connect(popup, "key-press-event", G_CALLBACK(chooser_key_pressed), button);
  g_signal_connect(popup, "destroy", G_CALLBACK(popup_destroyed), button);
  gtk_widget_grab_focus(view);
  return popup;
}

void open_chooser(GtkButton *, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  if (button->popup) {
    gtk_window_present(GTK_WINDOW(button->popup));
    return;
  }
  button->callback_name = g_strdup(fenk_resource_select_new(
      button_class(button)->kind, button->resource_name, selection_reported, button));
  button->popup = build_chooser(button);
  gtk_widget_show_all(button->popup);
  g_object_notify(G_OBJECT(button), "select-callback");
}

}  // namespace

extern "C" {

G_DEFINE_TYPE(FenkSelectButton, fenk_select_button, GTK_TYPE_HBOX)

static void fenk_select_button_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_select_button_parent_class)->constructed(object);
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  // No name given (or one libfenk does not know): the editor's current one.
  if (!button->resource_name)
    button->resource_name = g_strdup(fenk_resource_get_current(button_class(button)->kind));
  show_resource(button);
  button->constructed = TRUE;
}

static void fenk_select_button_dispose(GObject *object) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  button->disposed = TRUE;
  if (button->callback_name) fenk_select_button_close_popup(button);
  G_OBJECT_CLASS(fenk_select_button_parent_class)->dispose(object);
}

static void fenk_select_button_finalize(GObject *object) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  g_free(button->title);
  g_free(button->resource_name);
  g_free(button->callback_name);
  G_OBJECT_CLASS(fenk_select_button_parent_class)->finalize(object);
}

static void fenk_select_button_set_property(GObject *object, guint id, const GValue *value,
                                            GParamSpec *pspec) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  switch (id) {
    case PROP_TITLE:
      g_free(button->title);
      button->title = g_value_dup_string(value);
      if (button->popup) gtk_window_set_title(GTK_WINDOW(button->popup), effective_title(button));
      sync_accessible(button);
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_select_button_get_property(GObject *object, guint id, GValue *value,
                                            GParamSpec *pspec) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  switch (id) {
    case PROP_TITLE: g_value_set_string(value, effective_title(button)); break;
    case PROP_SELECT_CALLBACK: g_value_set_string(value, button->callback_name); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_select_button_class_init(FenkSelectButtonClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = fenk_select_button_constructed;
  object_class->dispose = fenk_select_button_dispose;
  object_class->finalize = fenk_select_button_finalize;
  object_class->set_property = fenk_select_button_set_property;
  object_class->get_property = fenk_select_button_get_property;
  klass->default_title = N_("Resource Selection");
  g_object_class_install_property(
      object_class, PROP_TITLE,
      g_param_spec_string("title", "Title", "The title of the chooser", nullptr,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object_class, PROP_SELECT_CALLBACK,
      g_param_spec_string("select-callback", "Select callback",
                          "The callback name of the open selection, or NULL", nullptr,
                          GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));
  signals[RESOURCE_SET] = g_signal_new(
      "resource-set", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkSelectButtonClass, resource_set), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 2, G_TYPE_STRING, G_TYPE_BOOLEAN);
  fenk_accessible_install(GTK_WIDGET_CLASS(klass), &select_button_accessible_hooks);
}

static void fenk_select_button_init(FenkSelectButton *button) {
  button->button = gtk_button_new();
  GtkWidget *inner = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  button->preview = gtk_drawing_area_new();
  gtk_widget_set_size_request(button->preview, PREVIEW_WIDTH, PREVIEW_HEIGHT);
  g_signal_connect(button->preview, "draw", G_CALLBACK(draw_preview), button);
  button->label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(button->label), 0.0f);
  gtk_box_pack_start(GTK_BOX(inner), button->preview, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(inner), button->label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(button->button), inner);
  g_signal_connect(button->button, "clicked", G_CALLBACK(open_chooser), button);
  gtk_box_pack_start(GTK_BOX(button), button->button, TRUE, TRUE, 0);
  gtk_widget_show_all(button->button);
}

void fenk_select_button_close_popup(FenkSelectButton *button) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_SELECT_BUTTON));
  if (!button->callback_name) return;
  // Ending the selection reports closing, which tears the chooser down.
  gchar *callback = g_strdup(button->callback_name);
  fenk_resource_select_destroy(callback);
  g_free(callback);
}

// ------------------------------------------------- the four simple buttons

// The name property of a button class: set by construction (NULL or an
// unknown name leave it for constructed to fill in) or later by name.
static void name_set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  if (id != PROP_NAME) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  take_name(button, g_value_get_string(value));
}

static void name_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  if (id != PROP_NAME) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  g_value_set_string(value, FENK_SELECT_BUTTON(object)->resource_name);
}

// The kind's own signal; see the header for its arguments.
static void install_kind_signal(FenkSelectButtonClass *klass, FenkResourceKind kind) {
  static const char *const signal_names[] = {"brush-set", "pattern-set", "gradient-set",
                                             "font-set", "palette-set"};
  GType type = G_TYPE_FROM_CLASS(klass);
  const char *name = signal_names[kind];
  auto flags = G_SIGNAL_RUN_FIRST;
  switch (kind) {
    case FENK_RESOURCE_BRUSH:
      kind_signals[kind] = g_signal_new(
          name, type, flags, 0, nullptr, nullptr, nullptr, G_TYPE_NONE, 8, G_TYPE_STRING,
          G_TYPE_DOUBLE, G_TYPE_INT, FENK_TYPE_LAYER_MODE_EFFECTS, G_TYPE_INT, G_TYPE_INT,
          FENK_TYPE_RESOURCE_DATA, G_TYPE_BOOLEAN);
      break;
    case FENK_RESOURCE_PATTERN:
      kind_signals[kind] = g_signal_new(name, type, flags, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                                        6, G_TYPE_STRING, G_TYPE_INT, G_TYPE_INT, G_TYPE_INT,
                                        FENK_TYPE_RESOURCE_DATA, G_TYPE_BOOLEAN);
      break;
    case FENK_RESOURCE_GRADIENT:
      kind_signals[kind] = g_signal_new(name, type, flags, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                                        4, G_TYPE_STRING, G_TYPE_INT, FENK_TYPE_RESOURCE_SAMPLES,
                                        G_TYPE_BOOLEAN);
      break;
    default:
      kind_signals[kind] = g_signal_new(name, type, flags, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                                        2, G_TYPE_STRING, G_TYPE_BOOLEAN);
  }
}

static void install_name(FenkSelectButtonClass *klass, FenkResourceKind kind, const gchar *property,
                         const gchar *nick, const gchar *title) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  install_kind_signal(klass, kind);
  object_class->set_property = name_set_property;
  object_class->get_property = name_get_property;
  klass->kind = kind;
  klass->name_property = property;
  klass->default_title = title;
  g_object_class_install_property(
      object_class, PROP_NAME,
      g_param_spec_string(property, nick, "The name of the chosen resource", nullptr,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_STATIC_STRINGS)));
}

#define FENK_DEFINE_SELECT_BUTTON(Name, name, KIND, NICK, TITLE)                             \
  G_DEFINE_TYPE(Fenk##Name##SelectButton, fenk_##name##_select_button, FENK_TYPE_SELECT_BUTTON) \
  static void fenk_##name##_select_button_class_init(Fenk##Name##SelectButtonClass *klass) {  \
    install_name(FENK_SELECT_BUTTON_CLASS(klass), KIND, #name "-name", NICK, TITLE);         \
  }                                                                                          \
  static void fenk_##name##_select_button_init(Fenk##Name##SelectButton *) {}                \
  GtkWidget *fenk_##name##_select_button_new(const gchar *title, const gchar *name##_name) {   \
    return GTK_WIDGET(g_object_new(fenk_##name##_select_button_get_type(), "title", title,   \
                                   #name "-name", name##_name, nullptr));                     \
  }                                                                                          \
  const gchar *fenk_##name##_select_button_get_##name(Fenk##Name##SelectButton *button) {    \
    g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_SELECT_BUTTON), nullptr); \
    return FENK_SELECT_BUTTON(button)->resource_name;                                        \
  }                                                                                          \
  void fenk_##name##_select_button_set_##name(Fenk##Name##SelectButton *button,               \
                                              const gchar *name##_name) {                    \
    g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_SELECT_BUTTON));           \
    take_name(FENK_SELECT_BUTTON(button), name##_name);                                      \
  }

#define FENK_SELECT_BUTTON_CLASS(klass) (reinterpret_cast<FenkSelectButtonClass *>(klass))

FENK_DEFINE_SELECT_BUTTON(Pattern, pattern, FENK_RESOURCE_PATTERN, "Pattern name", N_("Pattern Selection"))
FENK_DEFINE_SELECT_BUTTON(Gradient, gradient, FENK_RESOURCE_GRADIENT, "Gradient name", N_("Gradient Selection"))
FENK_DEFINE_SELECT_BUTTON(Font, font, FENK_RESOURCE_FONT, "Font name", N_("Font Selection"))
FENK_DEFINE_SELECT_BUTTON(Palette, palette, FENK_RESOURCE_PALETTE, "Palette name", N_("Palette Selection"))

// ------------------------------------------------------------ brush button

G_DEFINE_TYPE(FenkBrushSelectButton, fenk_brush_select_button, FENK_TYPE_SELECT_BUTTON)

static gboolean is_paint_mode(gint mode) {
  GEnumClass *modes = G_ENUM_CLASS(g_type_class_ref(FENK_TYPE_LAYER_MODE_EFFECTS));
  gboolean known = g_enum_get_value(modes, mode) != nullptr;
  g_type_class_unref(modes);
  return known;
}

static void show_brush_settings(FenkBrushSelectButton *brush) {
  if (FENK_SELECT_BUTTON(brush)->disposed) return;  // its button is gone
  const gchar *mode_name = fenk_layer_mode_effects_get_label(brush->paint_mode);
  gchar *tip = g_strdup_printf(_("Opacity %.1f, spacing %d, mode %s"), brush->opacity,
                               brush->spacing, mode_name ? mode_name : "?");
  gtk_widget_set_tooltip_text(FENK_SELECT_BUTTON(brush)->button, tip);
  g_free(tip);
}

static void brush_set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec) {
  FenkBrushSelectButton *brush = reinterpret_cast<FenkBrushSelectButton *>(object);
  gdouble opacity = brush->opacity;
  gint spacing = brush->spacing, paint_mode = brush->paint_mode;
  switch (id) {
    case PROP_NAME: take_name(FENK_SELECT_BUTTON(object), g_value_get_string(value)); return;
    case PROP_OPACITY: brush->opacity = g_value_get_double(value); break;
    case PROP_SPACING: brush->spacing = g_value_get_int(value); break;
    case PROP_PAINT_MODE: brush->paint_mode = g_value_get_enum(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); return;
  }
  show_brush_settings(brush);
  if (opacity != brush->opacity || spacing != brush->spacing || paint_mode != brush->paint_mode)
    resource_changed(FENK_SELECT_BUTTON(brush));
}

static void brush_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  FenkBrushSelectButton *brush = reinterpret_cast<FenkBrushSelectButton *>(object);
  switch (id) {
    case PROP_NAME: g_value_set_string(value, FENK_SELECT_BUTTON(object)->resource_name); break;
    case PROP_OPACITY: g_value_set_double(value, brush->opacity); break;
    case PROP_SPACING: g_value_set_int(value, brush->spacing); break;
    case PROP_PAINT_MODE: g_value_set_enum(value, brush->paint_mode); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_brush_select_button_class_init(FenkBrushSelectButtonClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  install_name(FENK_SELECT_BUTTON_CLASS(klass), FENK_RESOURCE_BRUSH, "brush-name", "Brush name",
               N_("Brush Selection"));
  object_class->set_property = brush_set_property;
  object_class->get_property = brush_get_property;
  auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_OPACITY,
      g_param_spec_double("brush-opacity", "Opacity", "The brush's opacity", 0.0, 100.0, 100.0, flags));
  g_object_class_install_property(
      object_class, PROP_SPACING,
      g_param_spec_int("brush-spacing", "Spacing", "The brush's spacing (-1: its own)", -1, 1000, -1,
                       flags));
  g_object_class_install_property(
      object_class, PROP_PAINT_MODE,
      g_param_spec_enum("brush-paint-mode", "Paint mode", "The brush's paint mode",
                        FENK_TYPE_LAYER_MODE_EFFECTS, FENK_NORMAL_MODE, flags));
}

static void fenk_brush_select_button_init(FenkBrushSelectButton *brush) {
  brush->opacity = 100.0;
  brush->spacing = -1;
  brush->paint_mode = FENK_NORMAL_MODE;
}

GtkWidget *fenk_brush_select_button_new(const gchar *title, const gchar *brush_name, gdouble opacity,
                                        gint spacing, FenkLayerModeEffects paint_mode) {
  GtkWidget *button = GTK_WIDGET(g_object_new(FENK_TYPE_BRUSH_SELECT_BUTTON, "title", title,
                                              "brush-name", brush_name, nullptr));
  fenk_brush_select_button_set_brush(reinterpret_cast<FenkBrushSelectButton *>(button), brush_name,
                                     opacity, spacing, paint_mode);
  return button;
}

const gchar *fenk_brush_select_button_get_brush(FenkBrushSelectButton *button, gdouble *opacity,
                                                gint *spacing, FenkLayerModeEffects *paint_mode) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_BRUSH_SELECT_BUTTON), nullptr);
  if (opacity) *opacity = button->opacity;
  if (spacing) *spacing = button->spacing;
  if (paint_mode) *paint_mode = FenkLayerModeEffects(button->paint_mode);
  return FENK_SELECT_BUTTON(button)->resource_name;
}

void fenk_brush_select_button_set_brush(FenkBrushSelectButton *button, const gchar *brush_name,
                                        gdouble opacity, gint spacing,
                                        FenkLayerModeEffects paint_mode) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_BRUSH_SELECT_BUTTON));
  GObject *object = G_OBJECT(button);
  g_object_freeze_notify(object);
  hold_changes(FENK_SELECT_BUTTON(button));
  take_name(FENK_SELECT_BUTTON(button), brush_name);
  // NaN is no opacity: keep the old one.
  if (!std::isnan(opacity)) g_object_set(object, "brush-opacity", CLAMP(opacity, 0.0, 100.0), nullptr);
  g_object_set(object, "brush-spacing", CLAMP(spacing, -1, 1000), nullptr);
  if (is_paint_mode(paint_mode)) g_object_set(object, "brush-paint-mode", gint(paint_mode), nullptr);
  release_changes(FENK_SELECT_BUTTON(button));
  g_object_thaw_notify(object);
}

}  // extern "C"
