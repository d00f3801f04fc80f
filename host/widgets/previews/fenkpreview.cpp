// FenkPreview: the area in a frame above a controls row with the "update"
// toggle, the two kept together. The base shows a region of bounds 1:1, as large as the area may be.
#include "fenkpreviews.h"
#include "fenkintl.h"
#include "fenkdisposed.h"
#include "fenkclamp.h"

// The widget pointers are borrowed: the container tree owns the children. Only default_cursor is a
// counted reference, and idle_id names a source that must not outlive the preview.
struct FenkPreviewPrivate {
  GtkWidget *frame;
  GtkWidget *area;
  GtkWidget *controls;
  GtkWidget *toggle;
  // Holds exactly TRUE or FALSE, as fenk_preview_set_update compares it directly with the
  // normalized new value.
  gboolean update;
  // xmax and ymax are exclusive. fenk_preview_set_bounds keeps each max at or above its min and
  // each span within G_MAXINT, so other methods may subtract them as plain ints.
  gint xmin, ymin, xmax, ymax;
  // Offset of the shown region from (xmin, ymin), not from the origin of the image.
  gint xoff, yoff;
  // Size of the shown region in pixels, never negative. It is also the size request of the area.
  gint width, height;
  FenkImageType image_type;
  GdkCursor *default_cursor;
  // Zero when no "invalidated" signal is waiting to be sent.
  guint idle_id;
};

G_DEFINE_TYPE_WITH_PRIVATE(FenkPreview, fenk_preview, GTK_TYPE_VBOX)

// The room of the framed area: it asks for the largest size its frame has
// asked for since the area's limits last changed, so that a picture that
// shrinks (a zoom out) leaves the controls under it where they were.
struct FenkPreviewSlot {
  // GObject hands out zero-filled instances, so both sizes start at 0 and the first request sets
  // them.
  GtkBox parent_instance;
  gint width, height;  // the largest natural size of the frame so far
};
struct FenkPreviewSlotClass {
  GtkBoxClass parent_class;
};

G_DEFINE_TYPE(FenkPreviewSlot, fenk_preview_slot, GTK_TYPE_BOX)

static FenkPreviewSlot *slot_cast(GtkWidget *widget) {
  return G_TYPE_CHECK_INSTANCE_CAST(widget, fenk_preview_slot_get_type(), FenkPreviewSlot);
}

// The box's own answer only ever raises the stored width. A frame that asks for 200 and later for
// 120 still gets 200, until slot_forget resets it.
static void slot_get_preferred_width(GtkWidget *widget, gint *minimum, gint *natural) {
  GTK_WIDGET_CLASS(fenk_preview_slot_parent_class)->get_preferred_width(widget, minimum, natural);
  FenkPreviewSlot *slot = slot_cast(widget);
  slot->width = MAX(slot->width, *natural);
  *minimum = *natural = slot->width;
}

// Works as the width does. Minimum and natural are made equal so that a parent short of room can't
// squeeze the slot below its largest size.
static void slot_get_preferred_height(GtkWidget *widget, gint *minimum, gint *natural) {
  GTK_WIDGET_CLASS(fenk_preview_slot_parent_class)->get_preferred_height(widget, minimum, natural);
  FenkPreviewSlot *slot = slot_cast(widget);
  slot->height = MAX(slot->height, *natural);
  *minimum = *natural = slot->height;
}

// The offered width is ignored: whichever way GTK asks, the answer comes from the same stored
// height, so the two kinds of request can't disagree.
static void slot_get_preferred_height_for_width(GtkWidget *widget, gint, gint *minimum,
                                                gint *natural) {
  slot_get_preferred_height(widget, minimum, natural);
}

static void slot_get_preferred_width_for_height(GtkWidget *widget, gint, gint *minimum,
                                                gint *natural) {
  slot_get_preferred_width(widget, minimum, natural);
}

static void fenk_preview_slot_class_init(FenkPreviewSlotClass *klass) {
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->get_preferred_width = slot_get_preferred_width;
  widget_class->get_preferred_height = slot_get_preferred_height;
  widget_class->get_preferred_height_for_width = slot_get_preferred_height_for_width;
  widget_class->get_preferred_width_for_height = slot_get_preferred_width_for_height;
}

static void fenk_preview_slot_init(FenkPreviewSlot *slot) {
  // A GtkBox is horizontal unless told otherwise.
  gtk_orientable_set_orientation(GTK_ORIENTABLE(slot), GTK_ORIENTATION_VERTICAL);
}

// The largest sizes start again from what the frame asks for now.
static void slot_forget(GtkWidget *frame) {
  GtkWidget *parent = gtk_widget_get_parent(frame);
  // The frame is handed out by fenk_preview_get_frame, so its parent is checked rather than
  // assumed to be a slot.
  if (!parent || !G_TYPE_CHECK_INSTANCE_TYPE(parent, fenk_preview_slot_get_type())) return;
  slot_cast(parent)->width = slot_cast(parent)->height = 0;
  // Zeroing the sizes alone would change nothing on screen: GTK keeps earlier size requests until
  // a resize is queued.
  gtk_widget_queue_resize(parent);
}

// GObject property ids start at 1, so PROP_0 only fills the place of index 0 in preview_props.
enum { PROP_0, PROP_UPDATE, N_PROPS };
static GParamSpec *preview_props[N_PROPS];

enum { INVALIDATED, N_SIGNALS };
static guint preview_signals[N_SIGNALS];

static FenkPreviewPrivate *priv_of(FenkPreview *preview) {
  return static_cast<FenkPreviewPrivate *>(fenk_preview_get_instance_private(preview));
}

// Also runs when preview_change_update sets the button from code. The value is then already
// stored, so fenk_preview_set_update finds no change and the loop ends there.
static void toggle_toggled(GtkToggleButton *toggle, FenkPreview *preview) {
  fenk_preview_set_update(preview, gtk_toggle_button_get_active(toggle));
}

// The area has no GdkWindow before it is realized, so a cursor chosen earlier waits in the private
// data and is applied here. A null cursor makes the window use its parent's.
static void area_realized(GtkWidget *area, FenkPreview *preview) {
  gdk_window_set_cursor(gtk_widget_get_window(area), priv_of(preview)->default_cursor);
}

static void area_max_size_changed(GObject *, GParamSpec *, FenkPreview *preview) {
  // The slot is reset before the new size is worked out, so that room kept under the old limits
  // doesn't hold the layout open after the limits shrink.
  slot_forget(priv_of(preview)->frame);
  FENK_PREVIEW_GET_CLASS(preview)->update_size(preview);
  // The area has dropped its pixels by the time it notifies, so the picture must be drawn again.
  // When both limits change this handler runs twice, but the pending idle keeps that to one
  // "invalidated" signal.
  fenk_preview_draw(preview);
  fenk_preview_invalidate(preview);
}

// The buffer must hold priv->height rows of priv->width pixels in the current image_type, each row
// starting rowstride bytes after the one before. It always lands at the area's top left corner,
// since the offsets are already part of what the caller rendered.
static void fenk_preview_real_draw_buffer(FenkPreview *preview, const guchar *buffer, gint rowstride) {
  FenkPreviewPrivate *priv = priv_of(preview);
  fenk_preview_area_draw(FENK_PREVIEW_AREA(priv->area), 0, 0, priv->width, priv->height,
                         priv->image_type, buffer, rowstride);
}

// Image to area coordinates: with xmin 10 and xoff 5, image column 20 is area column 5. The sum is
// done in 64 bits because the coordinates may lie anywhere in the int range.
static void fenk_preview_real_transform(FenkPreview *preview, gint src_x, gint src_y,
                                        gint *dest_x, gint *dest_y) {
  FenkPreviewPrivate *priv = priv_of(preview);
  *dest_x = fenk_int_from_wide(gint64(src_x) - priv->xmin - priv->xoff);
  *dest_y = fenk_int_from_wide(gint64(src_y) - priv->ymin - priv->yoff);
}

// The inverse of the transform above: with xmin 10 and xoff 5, area column 5 is image column 20
// again.
static void fenk_preview_real_untransform(FenkPreview *preview, gint src_x, gint src_y,
                                          gint *dest_x, gint *dest_y) {
  FenkPreviewPrivate *priv = priv_of(preview);
  *dest_x = fenk_int_from_wide(gint64(src_x) + priv->xmin + priv->xoff);
  *dest_y = fenk_int_from_wide(gint64(src_y) + priv->ymin + priv->yoff);
}

static void fenk_preview_real_update_size(FenkPreview *preview) {
  FenkPreviewPrivate *priv = priv_of(preview);
  gint max_width, max_height;
  fenk_preview_area_get_max_size(FENK_PREVIEW_AREA(priv->area), &max_width, &max_height);
  // Bounds 1000 wide in an area limited to 400 show 400 columns; bounds 300 wide show all 300. The
  // offsets are not touched here, so fenk_preview_set_bounds clamps them afterwards.
  fenk_preview_set_size(preview, MIN(priv->xmax - priv->xmin, max_width),
                        MIN(priv->ymax - priv->ymin, max_height));
}

static void fenk_preview_set_property(GObject *object, guint id, const GValue *value,
                                      GParamSpec *pspec) {
  switch (id) {
    // Goes through the public setter so that the toggle, the notification and the redraw follow a
    // property change too.
    case PROP_UPDATE: fenk_preview_set_update(FENK_PREVIEW(object), g_value_get_boolean(value)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_preview_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  switch (id) {
    case PROP_UPDATE: g_value_set_boolean(value, priv_of(FENK_PREVIEW(object))->update); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_preview_dispose(GObject *object) {
  FenkPreviewPrivate *priv = priv_of(FENK_PREVIEW(object));
  // The idle holds a plain pointer to the preview with no reference, so it must be removed before
  // the object can go away. Dispose may run more than once; zeroing the id and clearing the cursor
  // make a second run do nothing here.
  if (priv->idle_id) {
    g_source_remove(priv->idle_id);
    priv->idle_id = 0;
  }
  g_clear_object(&priv->default_cursor);
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_preview_parent_class)->dispose(object);
}

static void fenk_preview_class_init(FenkPreviewClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = fenk_preview_set_property;
  object_class->get_property = fenk_preview_get_property;
  object_class->dispose = fenk_preview_dispose;
  // The base has no picture of its own to draw. fenk_preview_draw tests for null, so a subclass
  // that wants a source picture sets this slot.
  klass->draw = nullptr;
  klass->draw_buffer = fenk_preview_real_draw_buffer;
  klass->transform = fenk_preview_real_transform;
  klass->untransform = fenk_preview_real_untransform;
  klass->update_size = fenk_preview_real_update_size;

  // The default TRUE must agree with fenk_preview_init, which sets the field and the toggle. With
  // explicit notify, setting the same value again sends no notification; preview_change_update
  // sends it on a real change.
  preview_props[PROP_UPDATE] = g_param_spec_boolean(
      "update", "Update", "Whether the preview shows the plug-in's result", TRUE,
      static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | G_PARAM_EXPLICIT_NOTIFY));
  g_object_class_install_properties(object_class, N_PROPS, preview_props);

  // Run-first: a subclass's own invalidated handler runs before the handlers connected to the
  // signal.
  preview_signals[INVALIDATED] = g_signal_new(
      "invalidated", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkPreviewClass, invalidated), nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
}

static void fenk_preview_init(FenkPreview *preview) {
  FenkPreviewPrivate *priv = priv_of(preview);
  priv->update = TRUE;
  priv->image_type = FENK_RGB_IMAGE;
  gtk_box_set_spacing(GTK_BOX(preview), 6);

  // The picture and its controls row as one column, centred in the room the
  // preview is given: the row stays under the picture, as wide as it (or as
  // its own buttons need), however large the dialog grows. The picture's
  // room keeps the largest size it has had (see FenkPreviewSlot).
  GtkWidget *column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_widget_set_halign(column, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(column, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(preview), column, TRUE, TRUE, 0);

  GtkWidget *slot = GTK_WIDGET(g_object_new(fenk_preview_slot_get_type(), nullptr));
  gtk_box_pack_start(GTK_BOX(column), slot, FALSE, FALSE, 0);
  priv->frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(priv->frame), GTK_SHADOW_IN);
  gtk_widget_set_halign(priv->frame, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(priv->frame, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(slot), priv->frame, TRUE, TRUE, 0);

  priv->area = fenk_preview_area_new();
  // The area takes no room until fenk_preview_set_size asks for some.
  gtk_widget_set_size_request(priv->area, 0, 0);
  gtk_container_add(GTK_CONTAINER(priv->frame), priv->area);
  g_signal_connect(priv->area, "realize", G_CALLBACK(area_realized), preview);
  // The area notifies after both new limits are stored, so the handler can read them back at once.
  g_signal_connect(priv->area, "notify::max-width", G_CALLBACK(area_max_size_changed), preview);
  g_signal_connect(priv->area, "notify::max-height", G_CALLBACK(area_max_size_changed), preview);

  priv->controls = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  priv->toggle = gtk_check_button_new_with_mnemonic(_("_Preview"));
  // Set before the handler is connected, so that building the widget neither draws nor
  // invalidates.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(priv->toggle), TRUE);
  g_signal_connect(priv->toggle, "toggled", G_CALLBACK(toggle_toggled), preview);
  gtk_box_pack_start(GTK_BOX(priv->controls), priv->toggle, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), priv->controls, FALSE, FALSE, 0);

  // The parts are shown here, but showing the preview itself is left to its user. Widgets added to
  // the controls row later have to be shown by whoever adds them.
  gtk_widget_show(column);
  gtk_widget_show(slot);
  gtk_widget_show_all(priv->frame);
  gtk_widget_show_all(priv->controls);
}

// The change itself, apart: a call that changes nothing (a dialog putting
// its state back) then returns without this frame.
G_GNUC_NO_INLINE static void preview_change_update(FenkPreview *preview, gboolean update) {
  FenkPreviewPrivate *priv = priv_of(preview);
  // Must be stored before the button is set: the button's "toggled" signal calls
  // fenk_preview_set_update again, which stops only because the field already has the new value.
  priv->update = update;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(priv->toggle), update);
  g_object_notify_by_pspec(G_OBJECT(preview), preview_props[PROP_UPDATE]);
  // Off: show the source itself; on: ask the plug-in for its result.
  if (update)
    fenk_preview_invalidate(preview);
  else
    fenk_preview_draw(preview);
}

void fenk_preview_set_update(FenkPreview *preview, gboolean update) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  // A gboolean is an int, so a caller may pass 2 for true. Reduced to 0 or 1, it compares
  // correctly with the stored value.
  update = update != FALSE;
  if (priv_of(preview)->update != update) preview_change_update(preview, update);
}

gboolean fenk_preview_get_update(FenkPreview *preview) {
  g_return_val_if_fail(FENK_IS_PREVIEW(preview), FALSE);
  return priv_of(preview)->update;
}

void fenk_preview_set_bounds(FenkPreview *preview, gint xmin, gint ymin, gint xmax, gint ymax) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  FenkPreviewPrivate *priv = priv_of(preview);
  priv->xmin = xmin;
  priv->ymin = ymin;
  // An inverted or overflowing range is empty.
  priv->xmax = gint64(xmax) >= xmin ? xmax : xmin;
  priv->ymax = gint64(ymax) >= ymin ? ymax : ymin;
  // A span beyond G_MAXINT would overflow later subtractions. From -2000000000 to 2000000000 is
  // 4000000000, so xmax falls back to xmin and the range is empty.
  if (gint64(priv->xmax) - priv->xmin > G_MAXINT) priv->xmax = priv->xmin;
  if (gint64(priv->ymax) - priv->ymin > G_MAXINT) priv->ymax = priv->ymin;
  // The order matters: the size follows from the new bounds, the offsets are clamped against that
  // size, and only then is the picture drawn and the plug-in asked for its result.
  FENK_PREVIEW_GET_CLASS(preview)->update_size(preview);
  fenk_preview_set_offsets(preview, priv->xoff, priv->yoff);
  fenk_preview_draw(preview);
  fenk_preview_invalidate(preview);
}

// Each output may be null. Like the other getters that read only numbers, it needs no child
// widget. The bounds come back as adjusted by the setter, not necessarily as passed in.
void fenk_preview_get_bounds(FenkPreview *preview, gint *xmin, gint *ymin, gint *xmax, gint *ymax) {
  g_return_if_fail(FENK_IS_PREVIEW(preview));
  FenkPreviewPrivate *priv = priv_of(preview);
  if (xmin) *xmin = priv->xmin;
  if (ymin) *ymin = priv->ymin;
  if (xmax) *xmax = priv->xmax;
  if (ymax) *ymax = priv->ymax;
}

void fenk_preview_get_position(FenkPreview *preview, gint *x, gint *y) {
  g_return_if_fail(FENK_IS_PREVIEW(preview));
  FenkPreviewPrivate *priv = priv_of(preview);
  // Fits in an int, as the clamp in fenk_preview_set_offsets keeps xoff within the span of the
  // bounds.
  if (x) *x = priv->xmin + priv->xoff;
  if (y) *y = priv->ymin + priv->yoff;
}

void fenk_preview_get_size(FenkPreview *preview, gint *width, gint *height) {
  g_return_if_fail(FENK_IS_PREVIEW(preview));
  FenkPreviewPrivate *priv = priv_of(preview);
  if (width) *width = priv->width;
  if (height) *height = priv->height;
}

void fenk_preview_transform(FenkPreview *preview, gint src_x, gint src_y, gint *dest_x, gint *dest_y) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  // Locals stand in for the outputs so that an implementation always gets valid pointers, even
  // when the caller wants just one coordinate and passes null for the other.
  gint x = 0, y = 0;
  FENK_PREVIEW_GET_CLASS(preview)->transform(preview, src_x, src_y, &x, &y);
  if (dest_x) *dest_x = x;
  if (dest_y) *dest_y = y;
}

void fenk_preview_untransform(FenkPreview *preview, gint src_x, gint src_y, gint *dest_x, gint *dest_y) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  gint x = 0, y = 0;
  FENK_PREVIEW_GET_CLASS(preview)->untransform(preview, src_x, src_y, &x, &y);
  if (dest_x) *dest_x = x;
  if (dest_y) *dest_y = y;
}

GtkWidget *fenk_preview_get_area(FenkPreview *preview) {
  FENK_RETURN_VAL_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview), nullptr);
  return priv_of(preview)->area;
}

// Draws at once, whatever the update setting; does nothing in a class that leaves the draw slot
// null.
void fenk_preview_draw(FenkPreview *preview) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  FenkPreviewClass *klass = FENK_PREVIEW_GET_CLASS(preview);
  if (klass->draw) klass->draw(preview);
}

void fenk_preview_draw_buffer(FenkPreview *preview, const guchar *buffer, gint rowstride) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  FENK_PREVIEW_GET_CLASS(preview)->draw_buffer(preview, buffer, rowstride);
}

static gboolean emit_invalidated(gpointer data) {
  FenkPreview *preview = FENK_PREVIEW(data);
  // Cleared before the signal goes out, so that a handler which invalidates the preview again can
  // queue a new idle. Cleared afterwards, the new id would be lost.
  priv_of(preview)->idle_id = 0;
  g_signal_emit(preview, preview_signals[INVALIDATED], 0);
  return G_SOURCE_REMOVE;
}

// Ahead of GDK's redraw:
// the plug-in's pixels are in the area before the frame after a change is
// painted, so that it shows them, not the unprocessed ones drawn with the
// change (a frame later they flashed on every move of the view).
constexpr gint kInvalidatedPriority = GDK_PRIORITY_REDRAW - 10;

// Several calls before the idle runs lead to one signal, and with update off nothing is queued.
// The signal never goes out from inside this call, so callers may finish changing state first.
void fenk_preview_invalidate(FenkPreview *preview) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  FenkPreviewPrivate *priv = priv_of(preview);
  if (priv->update && !priv->idle_id)
    priv->idle_id = g_idle_add_full(kInvalidatedPriority, emit_invalidated, preview, nullptr);
}

void fenk_preview_set_default_cursor(FenkPreview *preview, GdkCursor *cursor) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  g_return_if_fail(cursor == nullptr || GDK_IS_CURSOR(cursor));
  FenkPreviewPrivate *priv = priv_of(preview);
  // The new reference is taken before the old one is dropped, so passing the cursor already in use
  // can't free it in between.
  if (cursor) g_object_ref(cursor);
  g_clear_object(&priv->default_cursor);
  priv->default_cursor = cursor;
  if (gtk_widget_get_realized(priv->area))
    gdk_window_set_cursor(gtk_widget_get_window(priv->area), cursor);
}

// The pointer returned is borrowed: a caller that keeps it must take its own reference.
GdkCursor *fenk_preview_get_default_cursor(FenkPreview *preview) {
  FENK_RETURN_VAL_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview), nullptr);
  return priv_of(preview)->default_cursor;
}

GtkWidget *fenk_preview_get_controls(FenkPreview *preview) {
  FENK_RETURN_VAL_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview), nullptr);
  return priv_of(preview)->controls;
}

FenkImageType fenk_preview_get_image_type(FenkPreview *preview) {
  g_return_val_if_fail(FENK_IS_PREVIEW(preview), FENK_RGB_IMAGE);
  return priv_of(preview)->image_type;
}

void fenk_preview_set_image_type(FenkPreview *preview, FenkImageType type) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  // A type without a positive pixel size is refused, as fenk_preview_area_draw would refuse it
  // too. The new type applies from the next fenk_preview_draw_buffer; nothing is redrawn here.
  g_return_if_fail(fenk_image_type_bpp(type) > 0);
  priv_of(preview)->image_type = type;
}

// Negative sizes become 0. The offsets keep their values, so a caller that enlarges the region
// should set them again to have them clamped to the new size.
void fenk_preview_set_size(FenkPreview *preview, gint width, gint height) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  FenkPreviewPrivate *priv = priv_of(preview);
  priv->width = MAX(width, 0);
  priv->height = MAX(height, 0);
  gtk_widget_set_size_request(priv->area, priv->width, priv->height);
}

// With bounds 0 to 1000 and a width of 400, an xoff of 700 becomes 600. When the region is as
// large as the bounds, 0 is the only offset left.
void fenk_preview_set_offsets(FenkPreview *preview, gint xoff, gint yoff) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview));
  FenkPreviewPrivate *priv = priv_of(preview);
  // The shown region stays inside the bounds.
  priv->xoff = CLAMP(xoff, 0, MAX(priv->xmax - priv->xmin - priv->width, 0));
  priv->yoff = CLAMP(yoff, 0, MAX(priv->ymax - priv->ymin - priv->height, 0));
  // The area uses the offsets just to shift its checkerboard with the picture; its pixels stay
  // put. Nothing is drawn or invalidated here, so the caller does that after moving the view.
  fenk_preview_area_set_offsets(FENK_PREVIEW_AREA(priv->area), priv->xoff, priv->yoff);
}

void fenk_preview_get_offsets(FenkPreview *preview, gint *xoff, gint *yoff) {
  g_return_if_fail(FENK_IS_PREVIEW(preview));
  FenkPreviewPrivate *priv = priv_of(preview);
  if (xoff) *xoff = priv->xoff;
  if (yoff) *yoff = priv->yoff;
}

GtkWidget *fenk_preview_get_frame(FenkPreview *preview) {
  FENK_RETURN_VAL_IF_DISPOSED(preview, FENK_IS_PREVIEW(preview), nullptr);
  return priv_of(preview)->frame;
}
