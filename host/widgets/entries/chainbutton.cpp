// FenkChainButton: a button drawing a closed or broken chain, between two
// brackets that lead towards the widgets it links.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "fenkentries.h"
#include "fenkaccessible.h"
#include "fenkdisposed.h"
#include "fenkintl.h"
#include "fenkhold.h"

// A three-part table widget, with a button in the middle and a drawn bracket on either side, that
// holds one linked or unlinked state. Clicks, the "active" property and the accessible toggle
// action all go through fenk_chain_button_set_active, which drops calls that change nothing. A
// real change is stored first, then redrawn, told to assistive technologies, and announced by
// "notify::active" and "toggled". The position is fixed at construction and decides the layout,
// the rotation of the chain and the way the brackets bend.
struct _FenkChainButton {
  GtkTable parent_instance;
  FenkChainPosition position;
  gboolean active;
  GtkWidget *button;
  GtkWidget *chain;     // drawing area inside the button
  GtkWidget *lines[2];  // brackets before and after the button
};
struct FenkChainButtonClass {
  GtkTableClass parent_class;
  // Default handler slot; the signal is RUN_FIRST, so it runs before connected handlers.
  void (*toggled)(FenkChainButton *button);
};

G_DEFINE_TYPE(FenkChainButton, fenk_chain_button, GTK_TYPE_TABLE)

enum { PROP_0, PROP_POSITION, PROP_ACTIVE };
enum { TOGGLED, N_SIGNALS };
static guint chain_signals[N_SIGNALS];

// TOP and BOTTOM link widgets side by side: the chain lies horizontally.
static bool chain_is_horizontal(const FenkChainButton *button) {
  return button->position == FENK_CHAIN_TOP || button->position == FENK_CHAIN_BOTTOM;
}

// Takes the text colour of the widget's current state, so the drawing follows the theme and, for
// example, greys out when insensitive.
static void set_source_fg(GtkWidget *widget, cairo_t *cr) {
  GdkRGBA fg;
  GtkStyleContext *style = gtk_widget_get_style_context(widget);
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &fg);
  gdk_cairo_set_source_rgba(cr, &fg);
}

static void draw_link(cairo_t *cr, double cx, double cy, double length, double thickness) {
  double r = thickness / 2;
  // Without a new sub-path, cairo would draw a line from the previous link to the start of this
  // one.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx - length / 2 + r, cy, r, G_PI / 2, 3 * G_PI / 2);
  cairo_arc(cr, cx + length / 2 - r, cy, r, 3 * G_PI / 2, G_PI / 2);
  cairo_close_path(cr);
}

// Two links along the chain: overlapping when linked, apart and tilted
// when broken. Drawn for the horizontal chain and rotated otherwise.
static gboolean chain_draw(GtkWidget *widget, cairo_t *cr, gpointer data) {
  auto *button = static_cast<FenkChainButton *>(data);
  double w = gtk_widget_get_allocated_width(widget);
  double h = gtk_widget_get_allocated_height(widget);
  cairo_translate(cr, w / 2, h / 2);
  // Both drawings are symmetric left to right, so the mirror shows only on a broken vertical
  // chain, whose link ends then lean the other way.
  if (gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL) cairo_scale(cr, -1, 1);
  if (!chain_is_horizontal(button)) {
    cairo_rotate(cr, G_PI / 2);
    // After the quarter turn the x axis runs down the widget, so a 12 by 24 area is measured as 24
    // by 12 and the code below needs only the horizontal case.
    std::swap(w, h);
  }
  // At 24 by 12 the length is the smaller of 13.2 and 19.2. The linked chain spans 1.6 lengths,
  // about 21, and so fits the width.
  double length = MIN(w * 0.55, h * 1.6), thickness = length * 0.5;
  set_source_fg(widget, cr);
  cairo_set_line_width(cr, MAX(1.5, thickness / 5));
  if (button->active) {
    // The centres are 0.6 of a length apart, so the links overlap by 0.4 of a length.
    draw_link(cr, -length * 0.3, 0, length, thickness);
    draw_link(cr, length * 0.3, 0, length, thickness);
    cairo_stroke(cr);
  } else {
    for (int side = -1; side <= 1; side += 2) {
      cairo_save(cr);
      cairo_translate(cr, side * length * 0.5, 0);
      // The opposite signs tilt the links as mirror images: the outer ends go up and the inner
      // ends down.
      cairo_rotate(cr, side * -0.35);
      draw_link(cr, 0, 0, length * 0.8, thickness);
      // The path is not part of what cairo_save keeps: the link stays where it was drawn, and only
      // the turned axes are undone before the stroke.
      cairo_restore(cr);
      cairo_stroke(cr);
    }
  }
  return TRUE;
}

// A bracket from the button outwards, bending towards the linked widget.
static gboolean line_draw(GtkWidget *widget, cairo_t *cr, gpointer data) {
  auto *button = static_cast<FenkChainButton *>(data);
  bool first = widget == button->lines[0];
  // The table mirrors its columns right to left; the bracket that comes
  // first then lies right of the button, and the bends mirror too.
  bool rtl = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
  if (rtl && chain_is_horizontal(button)) first = !first;
  double w = gtk_widget_get_allocated_width(widget);
  double h = gtk_widget_get_allocated_height(widget);
  const double gap = 3.0;
  double x0, y0, x1, y1, x2, y2;  // from the button, along, then bent
  if (chain_is_horizontal(button)) {
    double y = h / 2;
    // For a 16 by 8 area and the first bracket at TOP, the line starts at x 13 by the button, runs
    // to 5 at y 4, then bends down to 8, where the linked widgets are.
    x0 = first ? w - gap : gap;
    x1 = first ? gap + 2 : w - gap - 2;
    y0 = y1 = y;
    x2 = x1;
    y2 = button->position == FENK_CHAIN_TOP ? h : 0;
  } else {
    double x = w / 2;
    y0 = first ? h - gap : gap;
    y1 = first ? gap + 2 : h - gap - 2;
    x0 = x1 = x;
    y2 = y1;
    // Bends towards the linked side: right for LEFT, left otherwise, and the reverse when the text
    // runs right to left.
    x2 = (button->position == FENK_CHAIN_LEFT) != rtl ? w : 0;
  }
  set_source_fg(widget, cr);
  cairo_set_line_width(cr, 1.0);
  // Half-pixel coordinates put the one pixel line on whole pixels; otherwise it would blur over
  // two.
  cairo_move_to(cr, std::floor(x0) + 0.5, std::floor(y0) + 0.5);
  cairo_line_to(cr, std::floor(x1) + 0.5, std::floor(y1) + 0.5);
  cairo_line_to(cr, std::floor(x2) + 0.5, std::floor(y2) + 0.5);
  cairo_stroke(cr);
  return TRUE;
}

// The chain as assistive technologies read it: a toggle button, checked
// while the values are linked. The chain button and its inner button (the
// one that takes the focus) tell the same.
static FenkChainButton *chain_of(GtkWidget *widget) {
  // Climbs from the inner button to the chain button, or returns the latter at once. The result is
  // null for a widget outside any chain button, so callers check it.
  while (widget && !G_TYPE_CHECK_INSTANCE_TYPE(widget, FENK_TYPE_CHAIN_BUTTON))
    widget = gtk_widget_get_parent(widget);
  return widget ? FENK_CHAIN_BUTTON(widget) : nullptr;
}

static gchar *chain_accessible_name(GtkWidget *widget) {
  return g_strdup(_("Link values"));
}

static gchar *chain_accessible_description(GtkWidget *widget) {
  FenkChainButton *button = chain_of(widget);
  if (!button) return nullptr;
  return g_strdup(button->active ? _("The values are linked") : _("The values are independent"));
}

static void chain_accessible_states(GtkWidget *widget, AtkStateSet *set) {
  FenkChainButton *button = chain_of(widget);
  atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
  // CHECKED and PRESSED go together here, and the change notification sends the same pair; keep
  // the two places in step.
  if (button && button->active) {
    atk_state_set_add_state(set, ATK_STATE_CHECKED);
    atk_state_set_add_state(set, ATK_STATE_PRESSED);
  }
}

static void chain_accessible_toggle(GtkWidget *widget) {
  // Goes through the public setter, so assistive technologies cause the same signals as a click.
  if (FenkChainButton *button = chain_of(widget))
    fenk_chain_button_set_active(button, !button->active);
}

static const FenkAccessibleAction chain_accessible_actions[] = {
    {"toggle", N_("Links or unlinks the values"), "space", chain_accessible_toggle},
};

static const FenkAccessibleHooks chain_accessible_hooks = {
    gtk_container_accessible_get_type, ATK_ROLE_TOGGLE_BUTTON, chain_accessible_name,
    chain_accessible_description, chain_accessible_states, chain_accessible_actions,
    G_N_ELEMENTS(chain_accessible_actions), nullptr, nullptr, TRUE};

// The inner button: GtkButton with the chain's accessible (its own "click"
// action stays).
typedef struct { GtkButton parent_instance; } FenkChainToggle;
typedef struct { GtkButtonClass parent_class; } FenkChainToggleClass;
G_DEFINE_TYPE(FenkChainToggle, fenk_chain_toggle, GTK_TYPE_BUTTON)

static const FenkAccessibleHooks chain_toggle_accessible_hooks = {
    gtk_button_accessible_get_type, ATK_ROLE_TOGGLE_BUTTON, chain_accessible_name,
    chain_accessible_description, chain_accessible_states, nullptr, 0, nullptr, nullptr, FALSE};

static void fenk_chain_toggle_class_init(FenkChainToggleClass *klass) {
  fenk_accessible_install(GTK_WIDGET_CLASS(klass), &chain_toggle_accessible_hooks);
}
static void fenk_chain_toggle_init(FenkChainToggle *) {}

// The inner button is a plain GtkButton with no state of its own; the state lives in the chain
// button.
static void chain_clicked(GtkButton *, gpointer data) {
  auto *button = static_cast<FenkChainButton *>(data);
  fenk_chain_button_set_active(button, !button->active);
}

// The children are built here and not in init because the layout depends on "position", a
// construct-only property that has its value only by now.
static void chain_button_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_chain_button_parent_class)->constructed(object);
  FenkHold hold(object);  // the set-up below emits on it
  FenkChainButton *button = FENK_CHAIN_BUTTON(object);
  GtkTable *table = GTK_TABLE(object);
  bool horizontal = chain_is_horizontal(button);

  button->button = GTK_WIDGET(g_object_new(fenk_chain_toggle_get_type(), nullptr));
  FenkSunkChild toggle(button->button);
  gtk_button_set_relief(GTK_BUTTON(button->button), GTK_RELIEF_NONE);
  // A mouse click leaves the focus where it was, such as in an entry being edited; the keyboard
  // can still reach the button.
  gtk_widget_set_focus_on_click(button->button, FALSE);
  button->chain = gtk_drawing_area_new();
  gtk_widget_set_size_request(button->chain, horizontal ? 24 : 12, horizontal ? 12 : 24);
  gtk_container_add(GTK_CONTAINER(button->button), button->chain);
  // The handlers get the chain button as a plain pointer, with no reference taken.
  g_signal_connect(button->chain, "draw", G_CALLBACK(chain_draw), button);
  g_signal_connect(button->button, "clicked", G_CALLBACK(chain_clicked), button);

  // gtk_table_resize takes rows before columns: one row of three, or three rows of one.
  gtk_table_resize(table, horizontal ? 1 : 3, horizontal ? 3 : 1);
  for (int i = 0; i < 2; i++) {
    button->lines[i] = gtk_drawing_area_new();
    gtk_widget_set_size_request(button->lines[i], horizontal ? 16 : 8, horizontal ? 8 : 16);
    g_signal_connect(button->lines[i], "draw", G_CALLBACK(line_draw), button);
  }
  // The brackets take up the extra length while the button keeps its own size, so the chain stays
  // centred between them.
  GtkAttachOptions grow = GtkAttachOptions(GTK_EXPAND | GTK_FILL);
  GtkAttachOptions fill = GTK_FILL;
  if (horizontal) {
    gtk_table_attach(table, button->lines[0], 0, 1, 0, 1, grow, fill, 0, 0);
    gtk_table_attach(table, button->button, 1, 2, 0, 1, GtkAttachOptions(0), GtkAttachOptions(0), 0, 0);
    gtk_table_attach(table, button->lines[1], 2, 3, 0, 1, grow, fill, 0, 0);
  } else {
    gtk_table_attach(table, button->lines[0], 0, 1, 0, 1, fill, grow, 0, 0);
    gtk_table_attach(table, button->button, 0, 1, 1, 2, GtkAttachOptions(0), GtkAttachOptions(0), 0, 0);
    gtk_table_attach(table, button->lines[1], 0, 1, 2, 3, fill, grow, 0, 0);
  }
  // Shows the table itself as well as its children, so a new chain button is visible without a
  // call by its creator.
  gtk_widget_show_all(GTK_WIDGET(table));
  gtk_widget_set_tooltip_text(button->button, _("Link or unlink the values"));
}

static void chain_button_set_property(GObject *object, guint id, const GValue *value,
                                      GParamSpec *pspec) {
  FenkChainButton *button = FENK_CHAIN_BUTTON(object);
  switch (id) {
    // A plain store is enough: construct-only means it happens before the children exist, and the
    // layout is never redone.
    case PROP_POSITION: button->position = FenkChainPosition(g_value_get_enum(value)); break;
    case PROP_ACTIVE: fenk_chain_button_set_active(button, g_value_get_boolean(value)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void chain_button_get_property(GObject *object, guint id, GValue *value,
                                      GParamSpec *pspec) {
  FenkChainButton *button = FENK_CHAIN_BUTTON(object);
  switch (id) {
    case PROP_POSITION: g_value_set_enum(value, button->position); break;
    case PROP_ACTIVE: g_value_set_boolean(value, button->active); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_chain_button_dispose(GObject *object) {
  // Marked before the chain-up, so handlers that run while the children are destroyed already find
  // the object disposed.
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_chain_button_parent_class)->dispose(object);
}

static void fenk_chain_button_class_init(FenkChainButtonClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = fenk_chain_button_dispose;
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = chain_button_constructed;
  object_class->set_property = chain_button_set_property;
  object_class->get_property = chain_button_get_property;
  g_object_class_install_property(
      object_class, PROP_POSITION,
      g_param_spec_enum("position", "Position", "Side of the linked widgets the chain is on",
                        FENK_TYPE_CHAIN_POSITION, FENK_CHAIN_TOP,
                        GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY |
                                    G_PARAM_STATIC_STRINGS)));
  // With EXPLICIT_NOTIFY, setting the property does not notify by itself. The notification comes
  // from the change function, once for a real change and not at all for an equal value.
  g_object_class_install_property(
      object_class, PROP_ACTIVE,
      g_param_spec_boolean("active", "Active", "Whether the values are linked", FALSE,
                           GParamFlags(G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY |
                                       G_PARAM_STATIC_STRINGS)));
  chain_signals[TOGGLED] = g_signal_new(
      "toggled", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkChainButtonClass, toggled), nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
  fenk_accessible_install(GTK_WIDGET_CLASS(klass), &chain_accessible_hooks);
}

static void fenk_chain_button_init(FenkChainButton *button) {
  button->position = FENK_CHAIN_TOP;
  button->active = FALSE;
}

GtkWidget *fenk_chain_button_new(FenkChainPosition position) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_CHAIN_BUTTON, "position", position, nullptr));
}

// The change itself, apart: a call that changes nothing (a dialog putting
// its state back) then returns without this frame.
G_GNUC_NO_INLINE static void chain_button_change_active(FenkChainButton *button, gboolean active) {
  // Stored before anything is told, because the redraw, the accessible description and the signal
  // handlers all read this field.
  button->active = active;
  if (button->chain) gtk_widget_queue_draw(button->chain);
  // A click on the chain comes from the toolkit, which holds only the inner
  // button: a "notify::active" handler may drop the last reference.
  FenkHold hold(button);
  for (GtkWidget *widget : {GTK_WIDGET(button), button->button}) {
    // The inner button is null until the constructed step has made it.
    if (!widget) continue;
    fenk_accessible_state_changed(widget, ATK_STATE_CHECKED, active);
    fenk_accessible_state_changed(widget, ATK_STATE_PRESSED, active);
    fenk_accessible_text_changed(widget);
  }
  g_object_notify(G_OBJECT(button), "active");
  // A "notify::active" handler may have destroyed the widget; the hold keeps its memory valid for
  // this test, and "toggled" is then not sent.
  if (fenk_object_is_disposed(button)) return;
  // "toggled" carries no value, so handlers read the state. If a notify handler sets the state
  // back, the nested call emits its own "toggled" first and this one follows, both showing the
  // final state.
  g_signal_emit(button, chain_signals[TOGGLED], 0);
}

void fenk_chain_button_set_active(FenkChainButton *button, gboolean active) {
  FENK_RETURN_IF_DISPOSED(button, G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_CHAIN_BUTTON));
  // Brings any non-zero value to TRUE. Otherwise passing 2 to a linked chain would differ from the
  // stored 1 and count as a change.
  active = active != FALSE;
  if (button->active != active) chain_button_change_active(button, active);
}

gboolean fenk_chain_button_get_active(FenkChainButton *button) {
  // Tests the type alone, so the last state can still be read after dispose while the object is
  // alive.
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_CHAIN_BUTTON), FALSE);
  return button->active;
}
