// FenkColorHexEntry: an entry showing a colour as "rrggbb". Typed text is
// taken on activate and focus-out, as hex or as a colour name the toolkit
// knows ("yellow", "rgb(...)"); other text is replaced by the colour it had.
// Alpha is kept as set: hex carries no alpha.
#include "fenkcolorvalue.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenkdisposed.h"
#include "fenkhold.h"

#include <cstring>

namespace {

enum { COLOR_CHANGED, N_SIGNALS };
guint signals[N_SIGNALS];

}  // namespace

G_DEFINE_TYPE(FenkColorHexEntry, fenk_color_hex_entry, GTK_TYPE_ENTRY)

static void show_color(FenkColorHexEntry *entry) {
  gchar *hex = fenk_rgb_to_hex(&entry->color);
  gtk_entry_set_text(GTK_ENTRY(entry), hex ? hex : "");
  g_free(hex);
}

static void take_text(FenkColorHexEntry *entry) {
  const gchar *text = gtk_entry_get_text(GTK_ENTRY(entry));
  FenkRGB parsed = entry->color;
  // A "color-changed" handler may destroy the entry or drop it.
  FenkHold hold(entry);
  if (fenk_color_hex_entry_parse(text, &parsed)) {
    parsed.a = entry->color.a;
    fenk_color_hex_entry_set_color(entry, &parsed);
    if (fenk_object_is_disposed(entry)) return;
  }
  show_color(entry);  // normalised text, or the old one back
}

static void fenk_color_hex_entry_activate(GtkEntry *gtk_entry) {
  take_text(FENK_COLOR_HEX_ENTRY(gtk_entry));
  if (GTK_ENTRY_CLASS(fenk_color_hex_entry_parent_class)->activate)
    GTK_ENTRY_CLASS(fenk_color_hex_entry_parent_class)->activate(gtk_entry);
}

static gboolean fenk_color_hex_entry_focus_out(GtkWidget *widget, GdkEventFocus *event) {
  take_text(FENK_COLOR_HEX_ENTRY(widget));
  return GTK_WIDGET_CLASS(fenk_color_hex_entry_parent_class)->focus_out_event(widget, event);
}

// GtkEntry sets its "buffer" at construction, after init, which empties
// the text: the first colour is shown once construction is done.
static void fenk_color_hex_entry_constructed(GObject *object) {
  FenkHold hold(object);  // showing the colour emits on it
  G_OBJECT_CLASS(fenk_color_hex_entry_parent_class)->constructed(object);
  show_color(FENK_COLOR_HEX_ENTRY(object));
}

static void fenk_color_hex_entry_dispose(GObject *object) {
  fenk_object_mark_disposed(object);
  G_OBJECT_CLASS(fenk_color_hex_entry_parent_class)->dispose(object);
}

static void fenk_color_hex_entry_class_init(FenkColorHexEntryClass *klass) {
  G_OBJECT_CLASS(klass)->constructed = fenk_color_hex_entry_constructed;
  G_OBJECT_CLASS(klass)->dispose = fenk_color_hex_entry_dispose;
  GTK_ENTRY_CLASS(klass)->activate = fenk_color_hex_entry_activate;
  GTK_WIDGET_CLASS(klass)->focus_out_event = fenk_color_hex_entry_focus_out;
  signals[COLOR_CHANGED] =
      g_signal_new("color-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                   G_STRUCT_OFFSET(FenkColorHexEntryClass, color_changed), nullptr, nullptr,
                   nullptr, G_TYPE_NONE, 0);
}

static void fenk_color_hex_entry_init(FenkColorHexEntry *entry) {
  fenk_rgba_set(&entry->color, 0.0, 0.0, 0.0, 1.0);
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 8);
  fenk_accessible_set_name(GTK_WIDGET(entry), _("Hex colour"),
                           _("The colour in hexadecimal notation, such as ff8800"));
}

GtkWidget *fenk_color_hex_entry_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_COLOR_HEX_ENTRY, nullptr));
}

void fenk_color_hex_entry_set_color(FenkColorHexEntry *entry, const FenkRGB *color) {
  g_return_if_fail(FENK_IS_COLOR_HEX_ENTRY(entry) && color);
  if (memcmp(&entry->color, color, sizeof *color) == 0) return;
  entry->color = *color;
  show_color(entry);
  g_signal_emit(entry, signals[COLOR_CHANGED], 0);
}

void fenk_color_hex_entry_get_color(FenkColorHexEntry *entry, FenkRGB *color) {
  g_return_if_fail(FENK_IS_COLOR_HEX_ENTRY(entry) && color);
  *color = entry->color;
}
