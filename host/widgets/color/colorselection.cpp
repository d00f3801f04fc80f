// FenkColorSelection: a colour notebook, the new colour beside the old one
// and a hex entry, all kept on one colour.
#include "fenkcolorselect.h"
#include "fenkintl.h"
#include "fenkcolorvalue.h"

#include <cstring>
#include <initializer_list>
#include "fenkdisposed.h"
#include "fenkhold.h"

namespace {

// GObject reserves property id 0, so PROP_0 only occupies that number and the real ids start at 1.
enum { PROP_0, PROP_SHOW_ALPHA };
enum { COLOR_CHANGED, N_SIGNALS };
guint signals[N_SIGNALS];

// Init and fenk_color_selection_set_show_alpha both take the type for the two areas from here, so
// the new and the old colour are drawn the same way and can be compared.
FenkColorAreaType area_type(gboolean show_alpha) {
  return show_alpha ? FENK_COLOR_AREA_SMALL_CHECKS : FENK_COLOR_AREA_FLAT;
}

}  // namespace

G_DEFINE_TYPE(FenkColorSelection, fenk_color_selection, GTK_TYPE_VBOX)

// Shows the selection's colour in every part except source, then reports
// it. Each part reports the change to its handlers, a plug-in's too, which
// may destroy the selection and its parts: held, and checked after each.
static void show_color(FenkColorSelection *selection, GtkWidget *source) {
  FenkHold hold(selection);
  // While this flag is set, the handlers of the notebook, the hex entry and the new area return at
  // once, so a part that reports the colour it was just given does not start another round.
  selection->updating = TRUE;
  // The part the change came from already shows the colour and is not written back to. A source of
  // nullptr matches no part, so all of them are refreshed.
  if (source != selection->notebook)
    fenk_color_selector_set_color(FENK_COLOR_SELECTOR(selection->notebook), &selection->rgb,
                                  &selection->hsv);
  if (fenk_object_is_disposed(selection)) return;
  if (source != selection->hex_entry)
    fenk_color_hex_entry_set_color(FENK_COLOR_HEX_ENTRY(selection->hex_entry), &selection->rgb);
  if (fenk_object_is_disposed(selection)) return;
  // This area is set without a source test: a drop on it arrives through
  // fenk_color_selection_set_color with a nullptr source, and giving the area its own colour again
  // is harmless while updating is set.
  fenk_color_area_set_color(FENK_COLOR_AREA(selection->new_area), &selection->rgb);
  // Cleared before the signal goes out, so that a handler which edits one of the parts in response
  // is heard as a new change instead of being ignored.
  selection->updating = FALSE;
  fenk_color_selection_color_changed(selection);  // nothing once disposed
}

static void on_notebook_color_changed(FenkColorSelector *notebook, const FenkRGB *,
                                      const FenkHSV *, FenkColorSelection *selection) {
  if (selection->updating) return;
  // Both forms are copied rather than converting one from the other. A grey has no hue in RGB, so
  // deriving hsv from rgb here would lose the hue the user had chosen in the notebook.
  selection->rgb = notebook->rgb;
  selection->hsv = notebook->hsv;
  show_color(selection, GTK_WIDGET(notebook));
}

static void on_hex_color_changed(FenkColorHexEntry *entry, FenkColorSelection *selection) {
  if (selection->updating) return;
  fenk_color_hex_entry_get_color(entry, &selection->rgb);
  // The entry supplies only RGB, so hsv has to be derived before show_color hands both forms to
  // the notebook.
  fenk_rgb_to_hsv(&selection->rgb, &selection->hsv);
  // Alpha is carried over explicitly, which keeps hsv.a equal to rgb.a whatever the conversion
  // does with it.
  selection->hsv.a = selection->rgb.a;
  show_color(selection, GTK_WIDGET(entry));
}

// A colour dropped on the new colour's area.
static void on_area_color_changed(FenkColorArea *area, FenkColorSelection *selection) {
  if (selection->updating) return;
  FenkRGB color;
  fenk_color_area_get_color(area, &color);
  // Going through the public setter also drops a report of the colour that is already current, so
  // it causes no signal.
  fenk_color_selection_set_color(selection, &color);
}

static void fenk_color_selection_set_property(GObject *object, guint id, const GValue *value,
                                              GParamSpec *pspec) {
  if (id == PROP_SHOW_ALPHA)
    fenk_color_selection_set_show_alpha(FENK_COLOR_SELECTION(object), g_value_get_boolean(value));
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void fenk_color_selection_get_property(GObject *object, guint id, GValue *value,
                                              GParamSpec *pspec) {
  if (id == PROP_SHOW_ALPHA)
    g_value_set_boolean(value, FENK_COLOR_SELECTION(object)->show_alpha);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void fenk_color_selection_dispose(GObject *object) {
  // Marked before the chain-up, because destroying the children can run handlers that call back
  // into the selection, and those calls must find it disposed.
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_color_selection_parent_class)->dispose(object);
}

static void fenk_color_selection_class_init(FenkColorSelectionClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = fenk_color_selection_dispose;
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = fenk_color_selection_set_property;
  object_class->get_property = fenk_color_selection_get_property;
  // The property is not a construct property, so GObject does not apply the default TRUE by
  // itself; fenk_color_selection_init has to set the same value.
  g_object_class_install_property(
      object_class, PROP_SHOW_ALPHA,
      g_param_spec_boolean("show-alpha", "Show alpha", "Offer the alpha channel", TRUE,
                           static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  signals[COLOR_CHANGED] =
      g_signal_new("color-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                   G_STRUCT_OFFSET(FenkColorSelectionClass, color_changed), nullptr, nullptr,
                   nullptr, G_TYPE_NONE, 0);
}

static void fenk_color_selection_init(FenkColorSelection *selection) {
  selection->show_alpha = TRUE;
  // The colours are filled in before any child is built, since the children are created from them.
  // The start is opaque black, for the old colour too.
  fenk_rgba_set(&selection->rgb, 0.0, 0.0, 0.0, 1.0);
  selection->old_rgb = selection->rgb;
  fenk_rgb_to_hsv(&selection->rgb, &selection->hsv);
  selection->hsv.a = 1.0;
  gtk_box_set_spacing(GTK_BOX(selection), 6);

  GtkWidget *hbox = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(selection), hbox, TRUE, TRUE, 0);

  selection->notebook = fenk_color_selector_new(FENK_TYPE_COLOR_NOTEBOOK, &selection->rgb,
                                                &selection->hsv, FENK_COLOR_SELECTOR_HUE);
  // The notebook expands and the side column does not, so extra width goes to the notebook.
  gtk_box_pack_start(GTK_BOX(hbox), selection->notebook, TRUE, TRUE, 0);

  GtkWidget *side = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_box_pack_start(GTK_BOX(hbox), side, FALSE, FALSE, 0);
  const auto type = area_type(selection->show_alpha);
  const auto drag = static_cast<GdkModifierType>(GDK_BUTTON1_MASK);
  selection->new_area = fenk_color_area_new(&selection->rgb, type, drag);
  // With an empty modifier mask no mouse button is named for dragging, unlike the new area, which
  // names button 1. No handler is connected to this area either.
  selection->old_area = fenk_color_area_new(&selection->old_rgb, type, GdkModifierType(0));
  for (GtkWidget *area : {selection->new_area, selection->old_area}) {
    fenk_color_area_set_draw_border(FENK_COLOR_AREA(area), TRUE);
    gtk_widget_set_size_request(area, 64, 32);
  }
  gtk_widget_set_tooltip_text(selection->new_area, _("The colour being edited"));
  gtk_widget_set_tooltip_text(selection->old_area, _("The old colour"));
  gtk_box_pack_start(GTK_BOX(side), selection->new_area, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(side), selection->old_area, TRUE, TRUE, 0);
  selection->hex_entry = fenk_color_hex_entry_new();
  fenk_color_hex_entry_set_color(FENK_COLOR_HEX_ENTRY(selection->hex_entry), &selection->rgb);
  gtk_box_pack_start(GTK_BOX(side), selection->hex_entry, FALSE, FALSE, 0);

  // The handlers are connected after the parts have their first colour, so building the selection
  // does not run them. g_signal_connect_object also ties each connection to the lifetime of the
  // selection.
  g_signal_connect_object(selection->notebook, "color-changed",
                          G_CALLBACK(on_notebook_color_changed), selection, GConnectFlags(0));
  g_signal_connect_object(selection->new_area, "color-changed", G_CALLBACK(on_area_color_changed),
                          selection, GConnectFlags(0));
  g_signal_connect_object(selection->hex_entry, "color-changed", G_CALLBACK(on_hex_color_changed),
                          selection, GConnectFlags(0));
  // Only the contents are shown; the selection itself stays hidden until its user shows it.
  gtk_widget_show_all(hbox);
}

GtkWidget *fenk_color_selection_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_COLOR_SELECTION, nullptr));
}

void fenk_color_selection_set_show_alpha(FenkColorSelection *selection, gboolean show_alpha) {
  FENK_RETURN_IF_DISPOSED(selection, FENK_IS_COLOR_SELECTION(selection));
  // A gboolean is an int, so any non-zero value is brought to TRUE first. Without this, passing 2
  // while the flag is 1 would count as a change.
  show_alpha = show_alpha != FALSE;
  if (selection->show_alpha == show_alpha) return;
  selection->show_alpha = show_alpha;
  fenk_color_selector_set_show_alpha(FENK_COLOR_SELECTOR(selection->notebook), show_alpha);
  fenk_color_area_set_type(FENK_COLOR_AREA(selection->new_area), area_type(show_alpha));
  fenk_color_area_set_type(FENK_COLOR_AREA(selection->old_area), area_type(show_alpha));
  // Tells listeners when the setter is called directly. Under g_object_set GObject queues its own
  // notification, and the two are merged into one.
  g_object_notify(G_OBJECT(selection), "show-alpha");
}

gboolean fenk_color_selection_get_show_alpha(FenkColorSelection *selection) {
  g_return_val_if_fail(FENK_IS_COLOR_SELECTION(selection), FALSE);
  return selection->show_alpha;
}

void fenk_color_selection_set_color(FenkColorSelection *selection, const FenkRGB *color) {
  FENK_RETURN_IF_DISPOSED(selection, FENK_IS_COLOR_SELECTION(selection) && color);
  // Compares every byte, alpha included, so a change of alpha alone counts. Returning here also
  // ends the loop when a "color-changed" handler sets the same colour back.
  if (memcmp(&selection->rgb, color, sizeof *color) == 0) return;
  selection->rgb = *color;
  fenk_rgb_to_hsv(&selection->rgb, &selection->hsv);
  selection->hsv.a = selection->rgb.a;
  show_color(selection, nullptr);
}

void fenk_color_selection_get_color(FenkColorSelection *selection, FenkRGB *color) {
  // Reads a plain field and no child, so the last colour can still be fetched after disposal. On a
  // failed check the caller's colour is left untouched.
  g_return_if_fail(FENK_IS_COLOR_SELECTION(selection) && color);
  *color = selection->rgb;
}

void fenk_color_selection_set_old_color(FenkColorSelection *selection, const FenkRGB *color) {
  FENK_RETURN_IF_DISPOSED(selection, FENK_IS_COLOR_SELECTION(selection) && color);
  // Only the reference colour changes: the current colour stays and "color-changed" is not
  // emitted.
  selection->old_rgb = *color;
  fenk_color_area_set_color(FENK_COLOR_AREA(selection->old_area), color);
}

void fenk_color_selection_get_old_color(FenkColorSelection *selection, FenkRGB *color) {
  g_return_if_fail(FENK_IS_COLOR_SELECTION(selection) && color);
  *color = selection->old_rgb;
}

void fenk_color_selection_reset(FenkColorSelection *selection) {
  FENK_RETURN_IF_DISPOSED(selection, FENK_IS_COLOR_SELECTION(selection));
  const FenkRGB old = selection->old_rgb;
  // If the current colour already equals the old one, the setter returns early and nothing is
  // emitted.
  fenk_color_selection_set_color(selection, &old);
}

void fenk_color_selection_color_changed(FenkColorSelection *selection) {
  FENK_RETURN_IF_DISPOSED(selection, FENK_IS_COLOR_SELECTION(selection));
  g_signal_emit(selection, signals[COLOR_CHANGED], 0);
}
