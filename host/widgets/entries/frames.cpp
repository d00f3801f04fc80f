// FenkFrame (a borderless frame with a bold title and an indented child)
// and FenkHintBox (an icon beside a hint text).
#include "fenkentries.h"

// ------------------------------------------------------------------ frame

struct _FenkFrame {
  // The parent struct has to come first, since the GTK_FRAME and G_OBJECT casts treat a FenkFrame
  // pointer as a pointer to its parent.
  GtkFrame parent_instance;
};
struct FenkFrameClass {
  GtkFrameClass parent_class;
};

G_DEFINE_TYPE(FenkFrame, fenk_frame, GTK_TYPE_FRAME)

static void frame_embolden_label(GObject *object, GParamSpec *, gpointer) {
  // Runs both as a notify handler and as a direct call from frame_constructed, which passes null
  // for the two unused parameters. A frame without a label yields null here, and the type check
  // then returns early, as it does for a label widget that is no GtkLabel.
  GtkWidget *label = gtk_frame_get_label_widget(GTK_FRAME(object));
  if (!GTK_IS_LABEL(label)) return;
  PangoAttrList *attrs = pango_attr_list_new();
  // The list takes over the weight attribute and the label takes its own reference to the list, so
  // only the list reference made here is left to drop.
  pango_attr_list_insert(attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  gtk_label_set_attributes(GTK_LABEL(label), attrs);
  pango_attr_list_unref(attrs);
}

// Indents by setting margins on the child itself, replacing the start and top margins it came
// with.
static void frame_add(GtkContainer *container, GtkWidget *child) {
  GTK_CONTAINER_CLASS(fenk_frame_parent_class)->add(container, child);
  gtk_widget_set_margin_start(child, 12);
  gtk_widget_set_margin_top(child, 6);
}

static void frame_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_frame_parent_class)->constructed(object);
  // Covers a label already present at this point; later ones reach the same function through the
  // handlers connected in fenk_frame_init.
  frame_embolden_label(object, nullptr, nullptr);
}

static void fenk_frame_class_init(FenkFrameClass *klass) {
  G_OBJECT_CLASS(klass)->constructed = frame_constructed;
  GTK_CONTAINER_CLASS(klass)->add = frame_add;
}

static void fenk_frame_init(FenkFrame *frame) {
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_NONE);
  // Setting the text makes GtkFrame create a fresh GtkLabel without the bold attribute, so the
  // weight has to be applied again on each change.
  g_signal_connect(frame, "notify::label", G_CALLBACK(frame_embolden_label), nullptr);
  g_signal_connect(frame, "notify::label-widget", G_CALLBACK(frame_embolden_label), nullptr);
}

GtkWidget *fenk_frame_new(const gchar *label) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_FRAME, "label", label, nullptr));
}

// --------------------------------------------------------------- hint box

struct _FenkHintBox {
  GtkHBox parent_instance;
  // Both strings are copies owned by the box and freed in hint_box_finalize.
  gchar *hint;
  gchar *stock_id;
};
struct FenkHintBoxClass {
  GtkHBoxClass parent_class;
};

G_DEFINE_TYPE(FenkHintBox, fenk_hint_box, GTK_TYPE_HBOX)

#define HINT_BOX(obj) G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_HINT_BOX, FenkHintBox)

enum { HINT_PROP_0, HINT_PROP_HINT, HINT_PROP_STOCK_ID };

// Builds the children here and not in init because the hint and icon name are construct-only
// properties, which arrive between init and this call.
static void hint_box_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_hint_box_parent_class)->constructed(object);
  FenkHintBox *box = HINT_BOX(object);
  gtk_box_set_spacing(GTK_BOX(box), 12);
  // A null or empty icon name leaves the image out, and the label then fills the box alone.
  if (box->stock_id && *box->stock_id) {
    GtkWidget *image = gtk_image_new_from_icon_name(box->stock_id, GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
    // Showing a box does not show its children, so each is shown here and the caller need only
    // show the box.
    gtk_widget_show(image);
  }
  GtkWidget *label = gtk_label_new(box->hint);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0);
  // Wrapping alone would still let a long hint ask for one very wide line; this caps the natural
  // width at about 50 characters.
  gtk_label_set_max_width_chars(GTK_LABEL(label), 50);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_widget_show(label);
}

static void hint_box_set_property(GObject *object, guint id, const GValue *value,
                                  GParamSpec *pspec) {
  FenkHintBox *box = HINT_BOX(object);
  switch (id) {
    case HINT_PROP_HINT: g_free(box->hint); box->hint = g_value_dup_string(value); break;
    case HINT_PROP_STOCK_ID:
      g_free(box->stock_id);
      box->stock_id = g_value_dup_string(value);
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void hint_box_get_property(GObject *object, guint id, GValue *value,
                                  GParamSpec *pspec) {
  FenkHintBox *box = HINT_BOX(object);
  switch (id) {
    case HINT_PROP_HINT: g_value_set_string(value, box->hint); break;
    case HINT_PROP_STOCK_ID: g_value_set_string(value, box->stock_id); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void hint_box_finalize(GObject *object) {
  FenkHintBox *box = HINT_BOX(object);
  g_free(box->hint);
  g_free(box->stock_id);
  G_OBJECT_CLASS(fenk_hint_box_parent_class)->finalize(object);
}

static void fenk_hint_box_class_init(FenkHintBoxClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = hint_box_constructed;
  object_class->set_property = hint_box_set_property;
  object_class->get_property = hint_box_get_property;
  object_class->finalize = hint_box_finalize;
  // Construct-only, because the children are built once from these values and nothing updates them
  // afterwards.
  auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, HINT_PROP_HINT,
      g_param_spec_string("hint", "Hint", "The hint text", nullptr, flags));
  g_object_class_install_property(
      object_class, HINT_PROP_STOCK_ID,
      g_param_spec_string("stock-id", "Stock ID", "Name of the icon beside the hint",
                          "dialog-information", flags));
}

static void fenk_hint_box_init(FenkHintBox *) {}

// Leaves "stock-id" unset, so the box gets the property's default icon, "dialog-information". The
// widget returned has a floating reference, which the container it is added to takes over.
GtkWidget *fenk_hint_box_new(const gchar *hint) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_HINT_BOX, "hint", hint, nullptr));
}
