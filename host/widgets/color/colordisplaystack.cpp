// FenkColorDisplayStack: an ordered list of display filters; converting
// runs the enabled ones in order over the same pixels.
#include "fenkcolordisplay.h"

namespace {

// Keeps a GList of filters, holding a reference and a "changed" handler on each, and applies them
// to a pixel buffer. A filter's own "changed" is passed on as the stack's, and adding, removing or
// moving a filter emits it too, so a listener need only watch the stack. Conversion walks the list
// from head to tail, so list order decides the result.
enum { CHANGED, N_SIGNALS };
guint signals[N_SIGNALS];

void on_filter_changed(FenkColorDisplay *, FenkColorDisplayStack *stack) {
  fenk_color_display_stack_changed(stack);
}

}  // namespace

G_DEFINE_TYPE(FenkColorDisplayStack, fenk_color_display_stack, G_TYPE_OBJECT)

static void fenk_color_display_stack_dispose(GObject *object) {
  // The handlers carry a plain stack pointer, so they are cut before the references go: a filter
  // that others still hold would otherwise call into a freed stack.
  FenkColorDisplayStack *stack = FENK_COLOR_DISPLAY_STACK(object);
  for (GList *l = stack->filters; l; l = l->next) {
    g_signal_handlers_disconnect_by_data(l->data, stack);
    g_object_unref(l->data);
  }
  g_list_free(stack->filters);
  // Dispose can run more than once; a second run then finds an empty list.
  stack->filters = nullptr;
  G_OBJECT_CLASS(fenk_color_display_stack_parent_class)->dispose(object);
}

static void fenk_color_display_stack_class_init(FenkColorDisplayStackClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = fenk_color_display_stack_dispose;
  signals[CHANGED] = g_signal_new("changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                                  G_STRUCT_OFFSET(FenkColorDisplayStackClass, changed), nullptr,
                                  nullptr, nullptr, G_TYPE_NONE, 0);
}

static void fenk_color_display_stack_init(FenkColorDisplayStack *) {}

FenkColorDisplayStack *fenk_color_display_stack_new(void) {
  return FENK_COLOR_DISPLAY_STACK(g_object_new(FENK_TYPE_COLOR_DISPLAY_STACK, nullptr));
}

// The copy gets clones of the filters in the same order, and the caller owns the returned
// reference.
FenkColorDisplayStack *fenk_color_display_stack_clone(FenkColorDisplayStack *stack) {
  g_return_val_if_fail(FENK_IS_COLOR_DISPLAY_STACK(stack), nullptr);
  FenkColorDisplayStack *copy = fenk_color_display_stack_new();
  // Cloning a filter of Python runs its code, which may change this stack:
  // the walk is over a list of its own, holding each filter.
  GList *filters = g_list_copy_deep(stack->filters, reinterpret_cast<GCopyFunc>(g_object_ref),
                                    nullptr);
  for (GList *l = filters; l; l = l->next) {
    FenkColorDisplay *filter = fenk_color_display_clone(FENK_COLOR_DISPLAY(l->data));
    // A filter that yields no clone is left out, so the copy can be shorter than its source.
    if (!filter) continue;
    fenk_color_display_stack_add(copy, filter);
    // The add took its own reference; this drops the one from cloning.
    g_object_unref(filter);
  }
  g_list_free_full(filters, g_object_unref);
  return copy;
}

void fenk_color_display_stack_changed(FenkColorDisplayStack *stack) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY_STACK(stack));
  g_signal_emit(stack, signals[CHANGED], 0);
}

void fenk_color_display_stack_add(FenkColorDisplayStack *stack, FenkColorDisplay *display) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY_STACK(stack) && FENK_IS_COLOR_DISPLAY(display));
  // A filter is held at most once, so adding it again changes nothing and emits nothing.
  if (g_list_find(stack->filters, display)) return;
  stack->filters = g_list_append(stack->filters, g_object_ref(display));
  g_signal_connect(display, "changed", G_CALLBACK(on_filter_changed), stack);
  fenk_color_display_stack_changed(stack);
}

void fenk_color_display_stack_remove(FenkColorDisplayStack *stack, FenkColorDisplay *display) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY_STACK(stack) && FENK_IS_COLOR_DISPLAY(display));
  // The pointer is only compared here; a filter not in the list leaves without a signal.
  GList *link = g_list_find(stack->filters, display);
  if (!link) return;
  stack->filters = g_list_delete_link(stack->filters, link);
  g_signal_handlers_disconnect_by_data(display, stack);
  // Last use of the filter, since this may free it; listeners then see the list already without
  // it.
  g_object_unref(display);
  fenk_color_display_stack_changed(stack);
}

// Exchanges the data of two links, leaving references and handlers untouched: moving C up in A, B,
// C gives A, C, B. A null link, from an absent filter or one already at that end, means no move
// and no signal.
static void swap_with(FenkColorDisplayStack *stack, GList *link, GList *other) {
  if (!link || !other) return;
  gpointer data = link->data;
  link->data = other->data;
  other->data = data;
  fenk_color_display_stack_changed(stack);
}

void fenk_color_display_stack_reorder_up(FenkColorDisplayStack *stack, FenkColorDisplay *display) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY_STACK(stack) && FENK_IS_COLOR_DISPLAY(display));
  GList *link = g_list_find(stack->filters, display);
  swap_with(stack, link, link ? link->prev : nullptr);
}

void fenk_color_display_stack_reorder_down(FenkColorDisplayStack *stack,
                                           FenkColorDisplay *display) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY_STACK(stack) && FENK_IS_COLOR_DISPLAY(display));
  GList *link = g_list_find(stack->filters, display);
  swap_with(stack, link, link ? link->next : nullptr);
}

// Consecutive table filters are merged into one table, so the pixels are
// walked once for all of them; other filters convert in their turn.
void fenk_color_display_stack_convert(FenkColorDisplayStack *stack, guchar *buf, gint width,
                                      gint height, gint bpp, gint bpl) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY_STACK(stack));
  // Rows may be padded but not short: width 100 at bpp 3 needs a bpl of at least 300. The product
  // is taken in 64 bits so that a large width cannot overflow.
  if (!buf || width <= 0 || height <= 0 || !fenk_color_display_bpp_supported(bpp) ||
      static_cast<gint64>(bpl) < static_cast<gint64>(width) * bpp)
    return;
  guchar merged[256], table[256];
  bool pending = false;
  for (GList *l = stack->filters; l; l = l->next) {
    auto *display = FENK_COLOR_DISPLAY(l->data);
    // The first table of a run is taken as it is (the one filter of most
    // stacks costs no merge); each further one maps the merged table.
    if (fenk_color_display_get_table(display, pending ? table : merged)) {
      // Composes in list order: if the tables so far turn 10 into 20 and this one turns 20 into
      // 35, merged[10] becomes 35.
      if (pending)
        for (int i = 0; i < 256; i++) merged[i] = table[merged[i]];
      pending = true;
      continue;
    }
    // An enabled filter without a table must see the pixels as the earlier ones leave them, so the
    // merged table is applied first. A disabled one leaves it pending, and later tables can still
    // join the run.
    if (pending && display->enabled) {
      fenk_color_display_apply_table(merged, buf, width, height, bpp, bpl);
      pending = false;
    }
    fenk_color_display_convert(display, buf, width, height, bpp, bpl);
  }
  // Applies a run that reaches the end of the list, which no later filter has flushed.
  if (pending) fenk_color_display_apply_table(merged, buf, width, height, bpp, bpl);
}
