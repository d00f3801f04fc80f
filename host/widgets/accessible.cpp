// Hook-driven accessibles for the host's widgets. One subtype is registered
// per parent accessible type (and with or without AtkValue); the widget
// class's hooks sit in the class's qdata, so the accessible reads the
// widget's current data every time it is asked.
#include "fenkaccessible.h"
#include "fenkintl.h"

#include <cmath>
#include <cstring>

namespace {

// Gives widgets ATK accessibles whose answers come from a table of hooks. fenk_accessible_install
// puts the table on the widget's type and picks a subtype of the wanted parent accessible,
// registered on first need. ATK calls on such an accessible find the hooks through its widget, ask
// them, and fall back to the parent's class where a hook is absent or has no text to give. The
// change functions work the other way: the widget calls them after a change, and they tell ATK's
// listeners. The last part puts a colour into words.
GQuark hooks_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-accessible-hooks");
  return quark;
}

// The texts handed out by get_name/get_description must outlive the call:
// the latest one is kept on the accessible.
GQuark name_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-accessible-name");
  return quark;
}
GQuark description_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-accessible-description");
  return quark;
}

// The walk goes from the widget's own type towards the root, so a subclass finds the hooks of its
// base. The nearest table wins as a whole: a null entry in it isn't filled from a base type's
// table. An accessible whose widget is gone gets null.
const FenkAccessibleHooks *hooks_of(AtkObject *accessible) {
  GtkWidget *widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (!widget) return nullptr;
  for (GType type = G_OBJECT_TYPE(widget); type; type = g_type_parent(type)) {
    auto *hooks = static_cast<const FenkAccessibleHooks *>(g_type_get_qdata(type, hooks_quark()));
    if (hooks) return hooks;
  }
  return nullptr;
}

GtkWidget *widget_of(AtkObject *accessible) {
  return gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
}

// Each registered subtype remembers its parent's class, for chaining up.
struct Registered {
  GType parent;
  bool with_value;
  GType type;
};
// Entries are only ever appended, and n_registered counts those in use. The table is the one link
// from a subtype back to its parent type.
Registered registered[16];
int n_registered = 0;

// Peeking at the class is enough: the accessible is an instance of the subtype, and a live class
// keeps its parent class alive. Null would mean a type that isn't in the table, and the callers
// use the result untested.
AtkObjectClass *parent_class_of(AtkObject *accessible) {
  GType type = G_OBJECT_TYPE(accessible);
  for (int i = 0; i < n_registered; i++)
    if (g_type_is_a(type, registered[i].type))
      return ATK_OBJECT_CLASS(g_type_class_peek(registered[i].parent));
  return nullptr;
}

// Takes over the text, which must be one that g_free can release. Storing it frees the text kept
// before under the same quark, so a returned pointer lasts until the next call that computes that
// text, or until the accessible goes.
const gchar *keep_text(AtkObject *accessible, GQuark quark, gchar *text) {
  g_object_set_qdata_full(G_OBJECT(accessible), quark, text, g_free);
  return text;
}

// Set on a widget once its accessible is made: until then nobody reads
// the widget through ATK, so there is nobody to tell of a change.
GQuark made_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-accessible-made");
  return quark;
}

void accessible_initialize(AtkObject *accessible, gpointer data) {
  AtkObjectClass *parent = parent_class_of(accessible);
  if (parent->initialize) parent->initialize(accessible, data);
  // Here data is the widget the accessible is made for. The mark goes on the widget rather than
  // the accessible, so that it can be tested without making an accessible.
  if (GTK_IS_WIDGET(data)) g_object_set_qdata(G_OBJECT(data), made_quark(), GINT_TO_POINTER(1));
  const FenkAccessibleHooks *hooks = hooks_of(accessible);
  // The role is set after the parent's initialize, which may set one of its own; ATK_ROLE_INVALID
  // in the hooks leaves the parent's role in place.
  if (hooks && hooks->role != ATK_ROLE_INVALID) accessible->role = hooks->role;
}

const gchar *accessible_get_name(AtkObject *accessible) {
  if (accessible->name) return accessible->name;  // set by the caller
  const FenkAccessibleHooks *hooks = hooks_of(accessible);
  GtkWidget *widget = widget_of(accessible);
  if (hooks && hooks->name && widget) {
    // A hook that returns null has no name to give, and the parent's class is asked instead.
    if (gchar *name = hooks->name(widget)) return keep_text(accessible, name_quark(), name);
  }
  AtkObjectClass *parent = parent_class_of(accessible);
  return parent->get_name ? parent->get_name(accessible) : nullptr;
}

const gchar *accessible_get_description(AtkObject *accessible) {
  if (accessible->description) return accessible->description;
  const FenkAccessibleHooks *hooks = hooks_of(accessible);
  GtkWidget *widget = widget_of(accessible);
  if (hooks && hooks->description && widget) {
    if (gchar *text = hooks->description(widget))
      return keep_text(accessible, description_quark(), text);
  }
  AtkObjectClass *parent = parent_class_of(accessible);
  return parent->get_description ? parent->get_description(accessible) : nullptr;
}

// The caller owns the returned reference. The hook gets the parent's set to change in place, and
// as it runs last it can also take out a state that the parent put in.
AtkStateSet *accessible_ref_state_set(AtkObject *accessible) {
  AtkObjectClass *parent = parent_class_of(accessible);
  AtkStateSet *set = parent->ref_state_set ? parent->ref_state_set(accessible) : atk_state_set_new();
  const FenkAccessibleHooks *hooks = hooks_of(accessible);
  GtkWidget *widget = widget_of(accessible);
  if (hooks && hooks->states && widget && set) hooks->states(widget, set);
  return set;
}

gint accessible_get_n_children(AtkObject *accessible) {
  const FenkAccessibleHooks *hooks = hooks_of(accessible);
  AtkObjectClass *parent = parent_class_of(accessible);
  // A leaf parent (GtkWidgetAccessible) has no children call at all.
  if ((hooks && hooks->hide_children) || !parent->get_n_children) return 0;
  return parent->get_n_children(accessible);
}

// Makes the same hide_children test as accessible_get_n_children: the two must agree, or a reader
// would be told of children that it can't fetch.
AtkObject *accessible_ref_child(AtkObject *accessible, gint i) {
  const FenkAccessibleHooks *hooks = hooks_of(accessible);
  AtkObjectClass *parent = parent_class_of(accessible);
  if ((hooks && hooks->hide_children) || !parent->ref_child) return nullptr;
  return parent->ref_child(accessible, i);
}

// One function serves all the subtypes, so it can't keep a parent class in a static variable as
// GObject code usually does; the overrides look it up at each call through parent_class_of.
void accessible_class_init(gpointer klass, gpointer) {
  AtkObjectClass *atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->get_n_children = accessible_get_n_children;
  atk_class->ref_child = accessible_ref_child;
  atk_class->initialize = accessible_initialize;
  atk_class->get_name = accessible_get_name;
  atk_class->get_description = accessible_get_description;
  atk_class->ref_state_set = accessible_ref_state_set;
}

// ------------------------------------------------------------ AtkAction

const FenkAccessibleAction *action_at(AtkAction *action, gint i) {
  const FenkAccessibleHooks *hooks = hooks_of(ATK_OBJECT(action));
  // The index comes from outside the process, so it is checked here for the action calls that take
  // one; they see null for a bad index as for a widget without hooks.
  if (!hooks || i < 0 || i >= hooks->n_actions) return nullptr;
  return &hooks->actions[i];
}

gint action_get_n_actions(AtkAction *action) {
  const FenkAccessibleHooks *hooks = hooks_of(ATK_OBJECT(action));
  return hooks ? hooks->n_actions : 0;
}

// Run from an idle, as GTK's own accessibles do: the caller (a screen
// reader over D-Bus) gets its answer before the widget reacts.
gboolean run_action_idle(gpointer data) {
  // The block made by action_do_action: the widget, with a reference of its own, then the function
  // to run.
  auto *pair = static_cast<gpointer *>(data);
  auto *widget = static_cast<GtkWidget *>(pair[0]);
  auto *run = reinterpret_cast<void (*)(GtkWidget *)>(pair[1]);
  // The widget may have gone in the meantime: act only on a live one.
  if (!gtk_widget_in_destruction(widget) && gtk_widget_is_sensitive(widget)) run(widget);
  // Reached whether or not the action ran, so the reference and the block are released exactly
  // once; removing the source keeps the idle from running again with them.
  g_object_unref(widget);
  g_free(pair);
  return G_SOURCE_REMOVE;
}

// TRUE means that the action is queued, not that it has run. Sensitivity is tested here for the
// answer and again in the idle, as it may change in between. The reference keeps the widget's
// memory valid until then.
gboolean action_do_action(AtkAction *action, gint i) {
  const FenkAccessibleAction *entry = action_at(action, i);
  GtkWidget *widget = widget_of(ATK_OBJECT(action));
  if (!entry || !entry->run || !widget || !gtk_widget_is_sensitive(widget)) return FALSE;
  auto *pair = g_new(gpointer, 2);
  pair[0] = g_object_ref(widget);
  pair[1] = reinterpret_cast<gpointer>(entry->run);
  g_idle_add(run_action_idle, pair);
  return TRUE;
}

const gchar *action_get_name(AtkAction *action, gint i) {
  const FenkAccessibleAction *entry = action_at(action, i);
  return entry ? entry->name : nullptr;
}

// Translated at each call, so the hooks hold the untranslated text; the action's name, by
// contrast, goes out as it stands.
const gchar *action_get_description(AtkAction *action, gint i) {
  const FenkAccessibleAction *entry = action_at(action, i);
  return entry && entry->description ? _(entry->description) : nullptr;
}

const gchar *action_get_keybinding(AtkAction *action, gint i) {
  const FenkAccessibleAction *entry = action_at(action, i);
  return entry ? entry->keybinding : nullptr;
}

void action_interface_init(gpointer iface, gpointer) {
  auto *action = static_cast<AtkActionIface *>(iface);
  action->get_n_actions = action_get_n_actions;
  action->do_action = action_do_action;
  action->get_name = action_get_name;
  action->get_description = action_get_description;
  action->get_keybinding = action_get_keybinding;
}

// ------------------------------------------------------------ AtkValue

// What a widget's hook reports of its value; all zero when it reports nothing.
struct ValueReading {
  gdouble value = 0.0, lower = 0.0, upper = 0.0, step = 0.0;
};

// The reading is reset first, so a caller that ignores the result gets zeros where there is no
// widget or no get_value hook.
bool read_value(AtkValue *object, ValueReading *reading) {
  const FenkAccessibleHooks *hooks = hooks_of(ATK_OBJECT(object));
  GtkWidget *widget = widget_of(ATK_OBJECT(object));
  *reading = ValueReading();
  return hooks && hooks->get_value && widget &&
         hooks->get_value(widget, &reading->value, &reading->lower, &reading->upper,
                          &reading->step);
}

void value_get_value_and_text(AtkValue *object, gdouble *value, gchar **text) {
  ValueReading reading;
  read_value(object, &reading);
  if (value) *value = reading.value;
  if (text) *text = nullptr;
}

// The caller owns the range. Without a reading it gets null rather than a range from 0 to 0, which
// would look like a real one.
AtkRange *value_get_range(AtkValue *object) {
  ValueReading reading;
  if (!read_value(object, &reading)) return nullptr;
  return atk_range_new(reading.lower, reading.upper, nullptr);
}

gdouble value_get_increment(AtkValue *object) {
  ValueReading reading;
  read_value(object, &reading);
  return reading.step;
}

// NaN and the infinities are dropped before they reach the hook. This call returns nothing, so the
// hook's result is lost; value_set_current passes it on.
void value_set_value(AtkValue *object, gdouble value) {
  const FenkAccessibleHooks *hooks = hooks_of(ATK_OBJECT(object));
  GtkWidget *widget = widget_of(ATK_OBJECT(object));
  if (hooks && hooks->set_value && widget && std::isfinite(value)) hooks->set_value(widget, value);
}

// The older GValue-based calls, which AT-SPI's bridge still uses: each
// gives one number of the reading.
template <gdouble ValueReading::*part>
void value_get_part(AtkValue *object, GValue *out) {
  ValueReading reading;
  read_value(object, &reading);
  // g_value_init needs a GValue that holds no type yet. It is set up even without a reading, so
  // the caller finds a double, 0, in any case.
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, reading.*part);
}
// Only a GValue that holds a double is taken: one with the integer 5 gets FALSE and isn't
// converted. The hook runs last, and its result decides the answer.
gboolean value_set_current(AtkValue *object, const GValue *in) {
  const FenkAccessibleHooks *hooks = hooks_of(ATK_OBJECT(object));
  GtkWidget *widget = widget_of(ATK_OBJECT(object));
  if (!hooks || !hooks->set_value || !widget || !G_VALUE_HOLDS(in, G_TYPE_DOUBLE)) return FALSE;
  gdouble value = g_value_get_double(in);
  return std::isfinite(value) && hooks->set_value(widget, value);
}

void value_interface_init(gpointer iface, gpointer) {
  auto *value = static_cast<AtkValueIface *>(iface);
  value->get_value_and_text = value_get_value_and_text;
  value->get_range = value_get_range;
  value->get_increment = value_get_increment;
  value->set_value = value_set_value;
  value->get_current_value = value_get_part<&ValueReading::value>;
  value->get_maximum_value = value_get_part<&ValueReading::upper>;
  value->get_minimum_value = value_get_part<&ValueReading::lower>;
  value->get_minimum_increment = value_get_part<&ValueReading::step>;
  value->set_current_value = value_set_current;
}

// A subtype is looked up by its parent and by whether it has AtkValue, and is registered only the
// first time, since GLib refuses a second type of the same name.
GType accessible_type_for(GType parent, bool with_value) {
  for (int i = 0; i < n_registered; i++)
    if (registered[i].parent == parent && registered[i].with_value == with_value)
      return registered[i].type;
  // With all 16 places taken the parent type itself is returned: such widgets still get an
  // accessible, but one that never asks the hooks.
  g_return_val_if_fail(n_registered < int(G_N_ELEMENTS(registered)), parent);
  // The subtype adds no fields, so it takes over the parent's class and instance sizes.
  GTypeQuery query;
  g_type_query(parent, &query);
  GTypeInfo info{};
  info.class_size = guint16(query.class_size);
  info.class_init = accessible_class_init;
  info.instance_size = guint16(query.instance_size);
  // GtkWidgetAccessible gives "FenkGtkWidgetAccessible", or "FenkGtkWidgetAccessibleValue" with a
  // value: the suffix keeps the two variants of one parent apart.
  gchar *name = g_strdup_printf("Fenk%s%s", g_type_name(parent), with_value ? "Value" : "");
  GType type = g_type_register_static(parent, name, &info, GTypeFlags(0));
  g_free(name);
  // A parent that already implements the interface passes its own implementation on; the one here
  // is added only where the type has none. AtkValue below is treated alike.
  if (!g_type_is_a(type, ATK_TYPE_ACTION)) {
    GInterfaceInfo action_info{action_interface_init, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_ACTION, &action_info);
  }
  if (with_value && !g_type_is_a(type, ATK_TYPE_VALUE)) {
    GInterfaceInfo value_info{value_interface_init, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_VALUE, &value_info);
  }
  // This must be in the table before the first accessible of the type is made, because its
  // initialize already looks up the parent class.
  registered[n_registered++] = Registered{parent, with_value, type};
  return type;
}

AtkObject *accessible_of(GtkWidget *widget) {
  return GTK_IS_WIDGET(widget) ? gtk_widget_get_accessible(widget) : nullptr;
}

// The same walk as in hooks_of, but starting from the widget: hooks_of needs an accessible, and
// fetching one would make it.
bool has_hooks(GtkWidget *widget) {
  for (GType type = G_OBJECT_TYPE(widget); type; type = g_type_parent(type))
    if (g_type_get_qdata(type, hooks_quark())) return true;
  return false;
}

// The accessible to tell of a change: none where a widget of ours has not
// made one yet (making it only to notify would cost every change a round
// of ATK signals that nobody hears: a chain button's toggle ten times over).
AtkObject *accessible_to_notify(GtkWidget *widget) {
  if (!GTK_IS_WIDGET(widget)) return nullptr;
  // The mark is set only by accessible_initialize, so a widget without hooks may have an
  // accessible and no mark. It is let through, and the call below then returns its accessible or
  // makes one.
  if (!g_object_get_qdata(G_OBJECT(widget), made_quark()) && has_hooks(widget)) return nullptr;
  return gtk_widget_get_accessible(widget);
}

}  // namespace

// Only the pointer to the hooks is stored, so they must live as long as the type, as static data
// does. Whether get_value is set at this moment decides if the accessible has AtkValue.
void fenk_accessible_install(GtkWidgetClass *klass, const FenkAccessibleHooks *hooks) {
  g_return_if_fail(GTK_IS_WIDGET_CLASS(klass) && hooks && hooks->parent_type);
  GType type = G_TYPE_FROM_CLASS(klass);
  g_type_set_qdata(type, hooks_quark(), const_cast<FenkAccessibleHooks *>(hooks));
  gtk_widget_class_set_accessible_type(
      klass, accessible_type_for(hooks->parent_type(), hooks->get_value != nullptr));
}

void fenk_accessible_text_changed(GtkWidget *widget) {
  AtkObject *accessible = accessible_to_notify(widget);
  if (!accessible) return;
  // Only a name the hooks compute changes; one set by the caller stays.
  if (!accessible->name) g_object_notify(G_OBJECT(accessible), "accessible-name");
  if (!accessible->description) g_object_notify(G_OBJECT(accessible), "accessible-description");
}

void fenk_accessible_value_changed(GtkWidget *widget) {
  AtkObject *accessible = accessible_to_notify(widget);
  // A subtype registered without get_value has no AtkValue, and then there is no value to
  // announce.
  if (accessible && ATK_IS_VALUE(accessible)) g_object_notify(G_OBJECT(accessible), "accessible-value");
}

// Only announces the change and stores nothing. The state set is built anew at each request, so
// the widget should already be in its new state when it calls this.
void fenk_accessible_state_changed(GtkWidget *widget, AtkStateType state, gboolean on) {
  if (AtkObject *accessible = accessible_to_notify(widget))
    atk_object_notify_state_change(accessible, state, on);
}

void fenk_accessible_label_for(GtkWidget *label, GtkWidget *widget) {
  AtkObject *label_accessible = accessible_of(label);
  AtkObject *widget_accessible = accessible_of(widget);
  if (!label_accessible || !widget_accessible) return;
  // ATK doesn't derive one relation from the other, so both directions are added.
  atk_object_add_relationship(label_accessible, ATK_RELATION_LABEL_FOR, widget_accessible);
  atk_object_add_relationship(widget_accessible, ATK_RELATION_LABELLED_BY, label_accessible);
}

// Null leaves a text as it is. A name set here, even an empty one, takes the place of the name
// hook from then on, and fenk_accessible_text_changed no longer announces it; the description
// works the same way.
void fenk_accessible_set_name(GtkWidget *widget, const gchar *name, const gchar *description) {
  AtkObject *accessible = accessible_of(widget);
  if (!accessible) return;
  if (name) atk_object_set_name(accessible, name);
  if (description) atk_object_set_description(accessible, description);
}

namespace {

struct NamedHue {
  double hue;  // degrees
  const char *name;
};
// Red stands at both ends because distances are measured along a line, not round the circle. Hue
// 350 is 10 from the red at 360; with the red at 0 alone, magenta at 300 would be nearest.
const NamedHue named_hues[] = {
    {0, N_("red")},     {30, N_("orange")}, {60, N_("yellow")},  {120, N_("green")},
    {180, N_("cyan")},  {240, N_("blue")},  {300, N_("magenta")}, {360, N_("red")},
};

// A simple name: grey levels, and the nearest hue with a lightness word.
const char *color_word(double r, double g, double b, const char **shade) {
  *shade = nullptr;
  double max = MAX(r, MAX(g, b)), min = MIN(r, MIN(g, b));
  double lightness = (max + min) / 2, chroma = max - min;
  // Returning here for nearly equal channels also keeps a chroma of zero out of the divisions
  // below.
  if (chroma < 0.08) {
    if (lightness < 0.1) return N_("black");
    if (lightness > 0.92) return N_("white");
    if (lightness < 0.4) *shade = N_("dark");
    else if (lightness > 0.7) *shade = N_("light");
    return N_("grey");
  }
  double hue;
  // Adding 6 before fmod keeps the hue from going negative when blue exceeds green: (1, 0, 0.5)
  // gives -0.5 + 6 = 5.5, so hue 330.
  if (max == r) hue = 60 * std::fmod((g - b) / chroma + 6, 6);
  else if (max == g) hue = 60 * ((b - r) / chroma + 2);
  else hue = 60 * ((r - g) / chroma + 4);
  const char *word = named_hues[0].name;
  double best = 1000;
  for (const NamedHue &entry : named_hues) {
    double distance = std::fabs(entry.hue - hue);
    // On a tie the earlier entry stays: hue 330 is 30 from both magenta and the second red, and is
    // called magenta.
    if (distance < best) best = distance, word = entry.name;
  }
  // For example (0.4, 0, 0) has lightness 0.2 and is dark red, while (1, 0.8, 0.8) has 0.9 and is
  // light red.
  if (lightness < 0.3) *shade = N_("dark");
  else if (lightness > 0.75) *shade = N_("light");
  return word;
}

// NaN and both infinities become 0, so positive infinity doesn't count as 1.
double clamp_unit(double v) { return std::isfinite(v) ? CLAMP(v, 0.0, 1.0) : 0.0; }

}  // namespace

// The caller frees the text with g_free. (1, 0.5, 0) at alpha 0.5 has hue 30 and lightness 0.5,
// and 127.5 rounds to 128, so it reads "orange, #ff8000, 50% opaque"; without with_alpha the last
// part is left out.
gchar *fenk_accessible_describe_color(gdouble r, gdouble g, gdouble b, gdouble a,
                                      gboolean with_alpha) {
  r = clamp_unit(r), g = clamp_unit(g), b = clamp_unit(b), a = clamp_unit(a);
  const char *shade;
  const char *word = color_word(r, g, b, &shade);
  gchar *words = shade ? g_strdup_printf(_("%s %s"), _(shade), _(word))  // shade, colour
                       : g_strdup(_(word));
  gchar *hex = g_strdup_printf("#%02x%02x%02x", int(std::lround(r * 255)),
                               int(std::lround(g * 255)), int(std::lround(b * 255)));
  gchar *text;
  if (with_alpha && a < 1.0)
    text = g_strdup_printf(_("%s, %s, %d%% opaque"), words, hex, int(std::lround(a * 100)));
  else
    text = g_strdup_printf(_("%s, %s"), words, hex);
  g_free(words);
  g_free(hex);
  return text;
}
