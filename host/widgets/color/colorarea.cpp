// FenkColorArea: a drawing area that shows one colour, over checks when its
// type shows alpha. It always takes a dropped colour; the buttons of its drag
// mask drag its colour out, with the colour itself as the drag icon. From the
// keyboard it copies its colour to the clipboard and, like a drop, takes one.
#include "fenkcolorvalue.h"
#include "fenkaccessible.h"
#include "fenkdisposed.h"
#include "fenkintl.h"
#include "fenkhold.h"

#include <cmath>
#include <cstring>

namespace {

// Draws one colour and moves it in and out by property, drag and drop, clipboard and keyboard. New
// colours from all of these end in fenk_color_area_set_color, which stores the value, redraws and
// notifies, but only when the colour differs. Colours are stored as given and brought into 0 to 1
// on the way out, when drawn or dragged. Being a drop target also decides whether paste works. A
// paste is answered later from the main loop, so the area is kept referenced and marked when
// disposed.
enum { PROP_0, PROP_COLOR, PROP_TYPE, PROP_DRAG_MASK, PROP_DRAW_BORDER };
enum { COLOR_CHANGED, N_SIGNALS };
guint signals[N_SIGNALS];

// Both the minimum and the natural size, in each direction.
constexpr gint natural_size = 16;
// The bits of a drag mask that count; modifier keys in it are left out.
const GdkModifierType button_masks = static_cast<GdkModifierType>(
    GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK);
// The one format for drags both ways; flags of 0 set no limit to the same widget or application.
GtkTargetEntry color_target = {const_cast<gchar *>("application/x-color"), 0, 0};

// NaN is caught first because CLAMP would hand it back: both its comparisons are false for NaN. So
// 1.2 gives 1, -0.3 gives 0 and NaN gives 0.
gdouble clamp01(gdouble v) { return std::isnan(v) ? 0.0 : CLAMP(v, 0.0, 1.0); }

// Compares the values as stored, not as drawn: 1.2 and 1.0 look alike but count as different.
bool same_color(const FenkRGB *a, const FenkRGB *b) {
  return a->r == b->r && a->g == b->g && a->b == b->b && a->a == b->a;
}

}  // namespace

G_DEFINE_TYPE(FenkColorArea, fenk_color_area, GTK_TYPE_DRAWING_AREA)

static gboolean fenk_color_area_draw(GtkWidget *widget, cairo_t *cr) {
  FenkColorArea *area = FENK_COLOR_AREA(widget);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  const gdouble r = clamp01(area->color.r), g = clamp01(area->color.g),
                b = clamp01(area->color.b), a = clamp01(area->color.a);

  // A flat area ignores alpha and paints the colour solid; an opaque colour would hide the checks,
  // so they are skipped for it too.
  if (area->type == FENK_COLOR_AREA_FLAT || a >= 1.0) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
  } else {
    const int check = area->type == FENK_COLOR_AREA_SMALL_CHECKS ? 4 : 8;
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    // Adds the light squares on the dark ground, every second row starting one square further in.
    // With squares of 8, the row at y = 0 starts at x = 0, 16 and so on, the row at y = 8 at x =
    // 8, 24.
    for (int y = 0; y < height; y += check)
      for (int x = ((y / check) % 2) * check; x < width; x += 2 * check)
        cairo_rectangle(cr, x, y, check, check);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
  }

  // Drawn over the colour, in the theme's text colour for the widget's present state.
  if (area->draw_border && width > 1 && height > 1) {
    GdkRGBA fg;
    gtk_style_context_get_color(gtk_widget_get_style_context(widget),
                                gtk_widget_get_state_flags(widget), &fg);
    gdk_cairo_set_source_rgba(cr, &fg);
    cairo_set_line_width(cr, 1.0);
    // The half pixel centres the line on whole pixels so it stays sharp: at a width of 16 it runs
    // from 0.5 to 15.5 and fills the first and the last column.
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
  }
  // Remembered so that the key handler can tell whether the picture still matches the focus.
  area->ring_drawn = gtk_widget_has_visible_focus(widget);
  if (area->ring_drawn) {
    gtk_render_focus(gtk_widget_get_style_context(widget), cr, 0, 0, width, height);
    // The theme's ring is faint over checks and mid tones: a black and a
    // white line inside it show on any colour.
    if (width > 6 && height > 6) {
      cairo_set_line_width(cr, 1.0);
      cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
      // Each ring lies one pixel further in than the last. At a width of 16 the black one fills
      // columns 1 and 14, the white one columns 2 and 13; the size check above leaves room for
      // both.
      cairo_rectangle(cr, 1.5, 1.5, width - 3, height - 3);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
      cairo_rectangle(cr, 2.5, 2.5, width - 5, height - 5);
      cairo_stroke(cr);
    }
  }
  return FALSE;
}

// A click gives the keyboard to the area (its copy and paste keys), as
// Tab does.
static gboolean fenk_color_area_button_press(GtkWidget *widget, GdkEventButton *event) {
  // Double and triple clicks come as other event types and are passed over.
  if (event->type == GDK_BUTTON_PRESS && gtk_widget_get_focus_on_click(widget) &&
      gtk_widget_get_can_focus(widget) && !gtk_widget_has_focus(widget))
    gtk_widget_grab_focus(widget);
  // FALSE lets the press travel on, for example to a button that holds the area.
  return FALSE;
}

static void fenk_color_area_get_preferred_size(GtkWidget *, gint *minimum, gint *natural) {
  *minimum = *natural = natural_size;
}

// Drag and drop carry the colour as four 16-bit values, red to alpha.
static void fenk_color_area_drag_data_get(GtkWidget *widget, GdkDragContext *,
                                          GtkSelectionData *data, guint, guint) {
  FenkColorArea *area = FENK_COLOR_AREA(widget);
  const gdouble c[4] = {area->color.r, area->color.g, area->color.b, area->color.a};
  guint16 vals[4];
  // Adding 0.5 rounds to the nearest step, since the cast cuts off: 0.5 becomes 32768, and 1.0
  // gives 65535.5, cut to 65535, so it cannot overflow. The clamp keeps the cast in range.
  for (int i = 0; i < 4; i++) vals[i] = static_cast<guint16>(clamp01(c[i]) * 0xffff + 0.5);
  gtk_selection_data_set(data, gtk_selection_data_get_target(data), 16,
                         reinterpret_cast<const guchar *>(vals), sizeof vals);
}

static void fenk_color_area_drag_data_received(GtkWidget *widget, GdkDragContext *, gint, gint,
                                               GtkSelectionData *data, guint, guint) {
  // The length is in bytes: four values of two bytes. Data of another shape is ignored and the
  // colour stays. There is no gtk_drag_finish here, because the default drop handling set up in
  // init calls it.
  if (gtk_selection_data_get_format(data) != 16 || gtk_selection_data_get_length(data) != 8)
    return;
  guint16 vals[4];
  // Copied out because the bytes received need not be aligned for 16-bit reads.
  memcpy(vals, gtk_selection_data_get_data(data), sizeof vals);
  FenkRGB color;
  fenk_rgba_set(&color, vals[0] / 65535.0, vals[1] / 65535.0, vals[2] / 65535.0,
                vals[3] / 65535.0);
  fenk_color_area_set_color(FENK_COLOR_AREA(widget), &color);
}

// The icon is a swatch of the colour (over checks where it is translucent),
// framed so that it shows on any background.
static void fenk_color_area_drag_begin(GtkWidget *widget, GdkDragContext *context) {
  FenkColorArea *area = FENK_COLOR_AREA(widget);
  constexpr int size = 32;
  // The surface has no alpha of its own, so translucency has to be shown by checks, even when the
  // area itself is flat.
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
  cairo_t *cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  for (int y = 0; y < size; y += 8)
    for (int x = ((y / 8) % 2) * 8; x < size; x += 16) cairo_rectangle(cr, x, y, 8, 8);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, clamp01(area->color.r), clamp01(area->color.g),
                        clamp01(area->color.b), clamp01(area->color.a));
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, 0.5, 0.5, size - 1, size - 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // Moves the middle of the swatch to the pointer; without it the top left corner would sit there.
  cairo_surface_set_device_offset(surface, -size / 2.0, -size / 2.0);
  gtk_drag_set_icon_surface(context, surface);
  cairo_surface_destroy(surface);
}

// ------------------------------------------------------------ clipboard

// A paste is what a drop is: the area takes one while it is a drop target.
static bool takes_colors(FenkColorArea *area) {
  return gtk_drag_dest_get_target_list(GTK_WIDGET(area)) != nullptr;
}

static GtkClipboard *clipboard_of(FenkColorArea *area) {
  return gtk_widget_get_clipboard(GTK_WIDGET(area), GDK_SELECTION_CLIPBOARD);
}

// The clipboard answers from the main loop: the area is held until then and
// takes the text only if it was not destroyed (nor stopped taking colours)
// meanwhile. Alpha stays as it was: the text carries none.
static void clipboard_text_received(GtkClipboard *, const gchar *text, gpointer data) {
  auto *area = FENK_COLOR_AREA(data);
  // Starts from the present colour so that its alpha carries over into the parsed one.
  FenkRGB color = area->color;
  if (text && !fenk_object_is_disposed(area) && takes_colors(area)) {
    // g_strstrip works in place, and the clipboard's text is not ours to change, hence the copy.
    gchar *stripped = g_strstrip(g_strdup(text));
    if (fenk_color_hex_entry_parse(stripped, &color)) fenk_color_area_set_color(area, &color);
    g_free(stripped);
  }
  // Pairs with the reference taken in fenk_color_area_paste, so it must run on every path, with or
  // without text.
  g_object_unref(area);
}

void fenk_color_area_copy(FenkColorArea *area) {
  g_return_if_fail(FENK_IS_COLOR_AREA(area));
  gchar *hex = fenk_rgb_to_hex(&area->color);  // clamped, as drawn
  gchar *text = g_strconcat("#", hex, nullptr);
  gtk_clipboard_set_text(clipboard_of(area), text, -1);
  g_free(text);
  g_free(hex);
}

// Only asks for the text; the colour changes later, if at all, in clipboard_text_received. The
// reference passed along keeps the area in memory until then.
void fenk_color_area_paste(FenkColorArea *area) {
  g_return_if_fail(FENK_IS_COLOR_AREA(area));
  if (fenk_object_is_disposed(area) || !takes_colors(area)) return;
  gtk_clipboard_request_text(clipboard_of(area), clipboard_text_received, g_object_ref(area));
}

namespace {

// One key binding; the key handler runs the first entry whose key and modifier both match.
struct ClipboardKey {
  guint keyval;
  GdkModifierType modifier;  // the one modifier held with it
  void (*run)(FenkColorArea *area);
};

// As a text entry binds them.
const ClipboardKey clipboard_keys[] = {
    {GDK_KEY_c, GDK_CONTROL_MASK, fenk_color_area_copy},
    {GDK_KEY_Insert, GDK_CONTROL_MASK, fenk_color_area_copy},
    {GDK_KEY_KP_Insert, GDK_CONTROL_MASK, fenk_color_area_copy},
    {GDK_KEY_v, GDK_CONTROL_MASK, fenk_color_area_paste},
    {GDK_KEY_Insert, GDK_SHIFT_MASK, fenk_color_area_paste},
    {GDK_KEY_KP_Insert, GDK_SHIFT_MASK, fenk_color_area_paste},
};

}  // namespace

static gboolean fenk_color_area_key_press(GtkWidget *widget, GdkEventKey *event) {
  // A key shows the focus of a window where a click put it; nothing redraws
  // the area for that.
  if (gtk_widget_has_visible_focus(widget) != FENK_COLOR_AREA(widget)->ring_drawn)
    gtk_widget_queue_draw(widget);
  // Caps Lock and Num Lock are masked out. The comparison below is exact, so Ctrl+C matches but
  // Ctrl+Shift+C does not.
  const auto held = static_cast<GdkModifierType>(
      event->state & gtk_accelerator_get_default_mod_mask());
  // With Caps Lock or Shift the key arrives as a capital; the table holds small letters.
  const guint keyval = gdk_keyval_to_lower(event->keyval);
  for (const ClipboardKey &key : clipboard_keys) {
    if (key.keyval != keyval || key.modifier != held) continue;
    // An area that takes no colours leaves the paste key to the parent class instead of swallowing
    // it.
    if (key.run == fenk_color_area_paste && !takes_colors(FENK_COLOR_AREA(widget))) break;
    key.run(FENK_COLOR_AREA(widget));
    return TRUE;
  }
  return GTK_WIDGET_CLASS(fenk_color_area_parent_class)->key_press_event(widget, event);
}

static void fenk_color_area_dispose(GObject *object) {
  // Marked before the parent class takes the widget apart, so that a clipboard answer still on its
  // way leaves the area alone.
  fenk_object_mark_disposed(object);
  G_OBJECT_CLASS(fenk_color_area_parent_class)->dispose(object);
}

// Only button bits are kept, and with none left the area stops being a drag source. It sends no
// notify because it is reached only through the property, where GObject sends one.
static void fenk_color_area_set_drag_mask(FenkColorArea *area, GdkModifierType mask) {
  GtkWidget *widget = GTK_WIDGET(area);
  area->drag_mask = static_cast<GdkModifierType>(mask & button_masks);
  if (area->drag_mask)
    gtk_drag_source_set(widget, area->drag_mask, &color_target, 1, GDK_ACTION_COPY);
  else
    gtk_drag_source_unset(widget);
}

static void fenk_color_area_set_property(GObject *object, guint id, const GValue *value,
                                         GParamSpec *pspec) {
  FenkColorArea *area = FENK_COLOR_AREA(object);
  switch (id) {
    case PROP_COLOR:
      // A NULL colour is passed over, so fenk_color_area_new with no colour keeps the opaque black
      // from init.
      if (auto *color = static_cast<const FenkRGB *>(g_value_get_boxed(value)))
        fenk_color_area_set_color(area, color);
      break;
    case PROP_TYPE:
      fenk_color_area_set_type(area, static_cast<FenkColorAreaType>(g_value_get_enum(value)));
      break;
    case PROP_DRAG_MASK:
      fenk_color_area_set_drag_mask(area, static_cast<GdkModifierType>(g_value_get_flags(value)));
      break;
    case PROP_DRAW_BORDER:
      fenk_color_area_set_draw_border(area, g_value_get_boolean(value));
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_color_area_get_property(GObject *object, guint id, GValue *value,
                                         GParamSpec *pspec) {
  FenkColorArea *area = FENK_COLOR_AREA(object);
  switch (id) {
    case PROP_COLOR: g_value_set_boxed(value, &area->color); break;
    case PROP_TYPE: g_value_set_enum(value, area->type); break;
    case PROP_DRAG_MASK: g_value_set_flags(value, area->drag_mask); break;
    case PROP_DRAW_BORDER: g_value_set_boolean(value, area->draw_border); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

// Read as an image named by its colour ("dark red, #800000").
static gchar *color_area_accessible_name(GtkWidget *widget) {
  FenkColorArea *area = FENK_COLOR_AREA(widget);
  // The last argument is false for a flat area, whose alpha is not visible either.
  return fenk_accessible_describe_color(area->color.r, area->color.g, area->color.b,
                                        area->color.a, area->type != FENK_COLOR_AREA_FLAT);
}

static void color_area_copy_action(GtkWidget *widget) {
  fenk_color_area_copy(FENK_COLOR_AREA(widget));
}
static void color_area_paste_action(GtkWidget *widget) {
  fenk_color_area_paste(FENK_COLOR_AREA(widget));
}

// Offers the clipboard functions to assistive tools under the main keys. N_ only marks the
// descriptions for translation, as a static table cannot call the translating function.
static const FenkAccessibleAction color_area_actions[] = {
    {"copy", N_("Copies the colour to the clipboard as hex text"), "<Control>c",
     color_area_copy_action},
    {"paste", N_("Takes a colour from the clipboard"), "<Control>v", color_area_paste_action},
};

static const FenkAccessibleHooks color_area_accessible_hooks = {
    gtk_widget_accessible_get_type, ATK_ROLE_IMAGE, color_area_accessible_name, nullptr,
    nullptr, color_area_actions, G_N_ELEMENTS(color_area_actions), nullptr, nullptr, FALSE};

static void fenk_color_area_class_init(FenkColorAreaClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  object_class->set_property = fenk_color_area_set_property;
  object_class->get_property = fenk_color_area_get_property;
  object_class->dispose = fenk_color_area_dispose;
  widget_class->draw = fenk_color_area_draw;
  widget_class->key_press_event = fenk_color_area_key_press;
  widget_class->button_press_event = fenk_color_area_button_press;
  widget_class->get_preferred_width = fenk_color_area_get_preferred_size;
  widget_class->get_preferred_height = fenk_color_area_get_preferred_size;
  widget_class->drag_begin = fenk_color_area_drag_begin;
  widget_class->drag_data_get = fenk_color_area_drag_data_get;
  widget_class->drag_data_received = fenk_color_area_drag_data_received;

  // None of these is a construct property, so the defaults given below are not applied on
  // creation; the starting values come from init and have to agree with them.
  const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_COLOR,
      g_param_spec_boxed("color", "Color", "The colour shown", FENK_TYPE_RGB, flags));
  g_object_class_install_property(
      object_class, PROP_TYPE,
      g_param_spec_enum("type", "Type", "How alpha is shown", FENK_TYPE_COLOR_AREA_TYPE,
                        FENK_COLOR_AREA_FLAT, flags));
  g_object_class_install_property(
      object_class, PROP_DRAG_MASK,
      g_param_spec_flags("drag-mask", "Drag mask", "Mouse buttons that drag the colour",
                         GDK_TYPE_MODIFIER_TYPE, 0, flags));
  g_object_class_install_property(
      object_class, PROP_DRAW_BORDER,
      g_param_spec_boolean("draw-border", "Draw border", "Frame the colour", FALSE, flags));

  // Run first: a subclass's color_changed is called before the handlers connected to the signal.
  signals[COLOR_CHANGED] = g_signal_new(
      "color-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkColorAreaClass, color_changed), nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
  fenk_accessible_install(widget_class, &color_area_accessible_hooks);
}

static void fenk_color_area_init(FenkColorArea *area) {
  fenk_rgba_set(&area->color, 0.0, 0.0, 0.0, 1.0);
  area->type = FENK_COLOR_AREA_FLAT;
  // With all the defaults GTK itself highlights the area, accepts the drag, asks for the data and
  // ends the drag; drag_data_received has only to read the colour.
  gtk_drag_dest_set(GTK_WIDGET(area), GTK_DEST_DEFAULT_ALL, &color_target, 1, GDK_ACTION_COPY);
  gtk_widget_set_can_focus(GTK_WIDGET(area), TRUE);
  // A drawing area does not ask for key and button events by itself.
  gtk_widget_add_events(GTK_WIDGET(area), GDK_KEY_PRESS_MASK | GDK_BUTTON_PRESS_MASK);
}

GtkWidget *fenk_color_area_new(const FenkRGB *color, FenkColorAreaType type,
                               GdkModifierType drag_mask) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_COLOR_AREA, "color", color, "type", type, "drag-mask",
                                 drag_mask, nullptr));
}

void fenk_color_area_set_color(FenkColorArea *area, const FenkRGB *color) {
  g_return_if_fail(FENK_IS_COLOR_AREA(area) && color);
  // Ends loops too: a handler that sets the same colour again, as two areas kept in step would,
  // stops here.
  if (same_color(&area->color, color)) return;
  // Stored before the signals below, so that a handler asking for the colour gets the new one.
  area->color = *color;
  gtk_widget_queue_draw(GTK_WIDGET(area));
  // A drop or the owning button's code may be the only holder of the area.
  FenkHold hold(area);
  fenk_accessible_text_changed(GTK_WIDGET(area));
  g_object_notify(G_OBJECT(area), "color");
  g_signal_emit(area, signals[COLOR_CHANGED], 0);
}

void fenk_color_area_get_color(FenkColorArea *area, FenkRGB *color) {
  g_return_if_fail(FENK_IS_COLOR_AREA(area) && color);
  *color = area->color;
}

gboolean fenk_color_area_has_alpha(FenkColorArea *area) {
  g_return_val_if_fail(FENK_IS_COLOR_AREA(area), FALSE);
  return area->type != FENK_COLOR_AREA_FLAT;
}

void fenk_color_area_set_type(FenkColorArea *area, FenkColorAreaType type) {
  g_return_if_fail(FENK_IS_COLOR_AREA(area));
  if (area->type == type) return;
  area->type = type;
  gtk_widget_queue_draw(GTK_WIDGET(area));
  g_object_notify(G_OBJECT(area), "type");
}

void fenk_color_area_set_draw_border(FenkColorArea *area, gboolean draw_border) {
  g_return_if_fail(FENK_IS_COLOR_AREA(area));
  // Brings any non-zero value to TRUE, so that 5 after TRUE is not taken for a change.
  draw_border = draw_border != FALSE;
  if (area->draw_border == draw_border) return;
  area->draw_border = draw_border;
  gtk_widget_queue_draw(GTK_WIDGET(area));
  g_object_notify(G_OBJECT(area), "draw-border");
}
