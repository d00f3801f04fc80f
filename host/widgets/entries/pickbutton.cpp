// FenkPickButton: clicking grabs the pointer; the next press anywhere on
// the screen reports the colour under it as "color-picked".
#include "fenkentries.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenkhold.h"

// Runs a one-shot colour pick, with grab_widget as its state: null means idle, set means a pick is
// under way. A click makes an invisible window, grabs the seat for it and connects its events; a
// button press, Escape or a broken grab then leads to pick_stop, which makes the button idle
// again. The press handler reads the pixel first, ends the grab next and emits last, so a signal
// handler runs with the pointer already released. Dispose runs pick_stop too, because the handlers
// on the grab window carry a plain pointer to the button.
struct _FenkPickButton {
  GtkButton parent_instance;
  GtkWidget *grab_widget;  // the invisible window holding the grab while picking
  GdkSeat *seat;
  GPtrArray *picked;  // every colour handed out, kept for the button's life
};
struct FenkPickButtonClass {
  GtkButtonClass parent_class;
  void (*color_picked)(FenkPickButton *button, const FenkRGB *color);
};

G_DEFINE_TYPE(FenkPickButton, fenk_pick_button, GTK_TYPE_BUTTON)

enum { COLOR_PICKED, N_SIGNALS };
static guint pick_signals[N_SIGNALS];

static void pick_stop(FenkPickButton *button) {
  if (!button->grab_widget) return;
  // The field is cleared before anything else happens, so a nested call, such as one from a
  // grab-broken event during the teardown, finds null and returns at once.
  GtkWidget *grab_widget = button->grab_widget;
  button->grab_widget = nullptr;
  if (button->seat) gdk_seat_ungrab(button->seat);
  button->seat = nullptr;
  gtk_grab_remove(grab_widget);
  gtk_widget_destroy(grab_widget);
}

// The colour of the screen pixel at (x, y) in root coordinates.
static gboolean pick_screen_color(GtkWidget *widget, gint x, gint y, FenkRGB *color) {
  GdkWindow *root = gdk_screen_get_root_window(gtk_widget_get_screen(widget));
  if (x < 0 || y < 0 || x >= gdk_window_get_width(root) || y >= gdk_window_get_height(root))
    return FALSE;
  GdkPixbuf *pixel = gdk_pixbuf_get_from_window(root, x, y, 1, 1);
  if (!pixel) return FALSE;
  // The first three bytes of a pixbuf pixel are red, green and blue, so 255, 51, 0 becomes 1.0,
  // 0.2, 0.0.
  const guchar *p = gdk_pixbuf_read_pixels(pixel);
  fenk_rgba_set(color, p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, 1.0);
  g_object_unref(pixel);
  return TRUE;
}

static gboolean pick_button_press(GtkWidget *grab_widget, GdkEventButton *event, gpointer data) {
  auto *button = static_cast<FenkPickButton *>(data);
  // GDK sends extra events for double and triple clicks; these are swallowed without ending the
  // pick.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  // Python wraps a boxed signal argument without copying it, so a handler
  // may keep the very record emitted: it must outlive the emission.
  FenkRGB color;
  // This must come before pick_stop, which destroys the grab_widget that leads to the screen. If
  // no pixel can be read the pick still ends, but no signal is emitted.
  gboolean picked = pick_screen_color(grab_widget, int(event->x_root), int(event->y_root), &color);
  FenkHold hold(button);  // a handler may drop the last reference
  pick_stop(button);
  if (picked) {
    // The local colour dies with this call, so a heap copy goes into the array and that copy is
    // emitted. The array grows by one record per successful pick.
    auto *kept = static_cast<FenkRGB *>(g_memdup2(&color, sizeof color));
    g_ptr_array_add(button->picked, kept);
    g_signal_emit(button, pick_signals[COLOR_PICKED], 0, kept);
  }
  return TRUE;
}

// Escape cancels without a signal. Other keys are swallowed and leave the grab in place.
static gboolean pick_key_press(GtkWidget *, GdkEventKey *event, gpointer data) {
  if (event->keyval == GDK_KEY_Escape) pick_stop(static_cast<FenkPickButton *>(data));
  return TRUE;
}

static gboolean pick_grab_broken(GtkWidget *, GdkEvent *, gpointer data) {
  pick_stop(static_cast<FenkPickButton *>(data));
  return TRUE;
}

static void pick_button_clicked(GtkButton *gtk_button) {
  FenkPickButton *button = FENK_PICK_BUTTON(gtk_button);
  if (GTK_BUTTON_CLASS(fenk_pick_button_parent_class)->clicked)
    GTK_BUTTON_CLASS(fenk_pick_button_parent_class)->clicked(gtk_button);
  // A click that arrives during a pick must not start a second grab, which would overwrite the
  // pointer to the first window.
  if (button->grab_widget) return;
  GtkWidget *grab_widget = gtk_invisible_new_for_screen(gtk_widget_get_screen(GTK_WIDGET(button)));
  gtk_widget_add_events(grab_widget, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
  // A seat grab needs a visible window, so showing comes before grabbing.
  gtk_widget_show(grab_widget);
  GdkWindow *window = gtk_widget_get_window(grab_widget);
  GdkDisplay *display = gtk_widget_get_display(grab_widget);
  GdkSeat *seat = gdk_display_get_default_seat(display);
  GdkCursor *cursor = gdk_cursor_new_from_name(display, "crosshair");
  GdkGrabStatus status = gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL, FALSE, cursor,
                                       nullptr, nullptr, nullptr);
  if (cursor) g_object_unref(cursor);
  // Nothing has been stored in the button yet, so destroying the window is all the cleanup needed
  // and the button stays idle.
  if (status != GDK_GRAB_SUCCESS) {
    gtk_widget_destroy(grab_widget);
    return;
  }
  button->grab_widget = grab_widget;
  button->seat = seat;
  gtk_grab_add(grab_widget);
  g_signal_connect(grab_widget, "button-press-event", G_CALLBACK(pick_button_press), button);
  g_signal_connect(grab_widget, "key-press-event", G_CALLBACK(pick_key_press), button);
  g_signal_connect(grab_widget, "grab-broken-event", G_CALLBACK(pick_grab_broken), button);
}

static void pick_button_dispose(GObject *object) {
  pick_stop(FENK_PICK_BUTTON(object));
  // GtkButton's "image" would go on answering the image destroyed with the
  // children.
  gtk_button_set_image(GTK_BUTTON(object), nullptr);
  G_OBJECT_CLASS(fenk_pick_button_parent_class)->dispose(object);
}

static void pick_button_finalize(GObject *object) {
  g_ptr_array_unref(FENK_PICK_BUTTON(object)->picked);
  G_OBJECT_CLASS(fenk_pick_button_parent_class)->finalize(object);
}

// GtkButton's own constructed() packs the image, emitting on the button.
static void pick_button_constructed(GObject *object) {
  FenkHold hold(object);
  G_OBJECT_CLASS(fenk_pick_button_parent_class)->constructed(object);
}

static void fenk_pick_button_class_init(FenkPickButtonClass *klass) {
  G_OBJECT_CLASS(klass)->constructed = pick_button_constructed;
  G_OBJECT_CLASS(klass)->dispose = pick_button_dispose;
  G_OBJECT_CLASS(klass)->finalize = pick_button_finalize;
  GTK_BUTTON_CLASS(klass)->clicked = pick_button_clicked;
  pick_signals[COLOR_PICKED] = g_signal_new(
      "color-picked", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkPickButtonClass, color_picked), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 1, FENK_TYPE_RGB | G_SIGNAL_TYPE_STATIC_SCOPE);
}

static void fenk_pick_button_init(FenkPickButton *button) {
  button->picked = g_ptr_array_new_with_free_func(g_free);
  GtkWidget *image = gtk_image_new_from_icon_name("color-select-symbolic", GTK_ICON_SIZE_BUTTON);
  gtk_button_set_image(GTK_BUTTON(button), image);
  gtk_button_set_always_show_image(GTK_BUTTON(button), TRUE);
  gtk_widget_set_tooltip_text(GTK_WIDGET(button),
                              _("Click, then click anywhere on the screen to pick that colour."));
  // An icon alone names nothing: the name says what the button is for.
  fenk_accessible_set_name(GTK_WIDGET(button), _("Pick a colour from the screen"), nullptr);
}

GtkWidget *fenk_pick_button_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_PICK_BUTTON, nullptr));
}
