// FenkColorNotebook: a selector holding other selectors as notebook pages,
// one per selector type. All pages show the same colour and channel.
#include "fenkcolorselect.h"
#include "fenkintl.h"
#include "fenkdisposed.h"
#include "fenkhold.h"

G_DEFINE_TYPE(FenkColorNotebook, fenk_color_notebook, FENK_TYPE_COLOR_SELECTOR)

namespace {

GtkWidget *find_page(FenkColorNotebook *notebook, GType page_type) {
  GtkNotebook *pages = GTK_NOTEBOOK(notebook->notebook);
  for (int i = 0, n = gtk_notebook_get_n_pages(pages); i < n; i++) {
    GtkWidget *page = gtk_notebook_get_nth_page(pages, i);
    if (G_OBJECT_TYPE(page) == page_type) return page;
  }
  return nullptr;
}

// A page's update moves its sliders, whose handlers (a plug-in's too) may
// destroy the notebook or change its pages: the walk holds the notebook,
// asks for each page afresh and stops once the notebook is disposed.
template <typename Fn>
void for_each_page(FenkColorNotebook *notebook, GtkWidget *except, Fn fn) {
  FenkHold hold(notebook);
  for (int i = 0; !fenk_object_is_disposed(notebook); i++) {
    GtkWidget *page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook->notebook), i);
    if (!page) break;
    if (page != except) fn(FENK_COLOR_SELECTOR(page));
  }
}

// A page's user edit becomes the notebook's colour and every other page's.
void on_page_color_changed(FenkColorSelector *page, const FenkRGB *, const FenkHSV *,
                           FenkColorNotebook *notebook) {
  FenkHold hold(notebook);  // across the pages' updates and the report
  FenkColorSelector *selector = FENK_COLOR_SELECTOR(notebook);
  selector->rgb = page->rgb;
  selector->hsv = page->hsv;
  for_each_page(notebook, GTK_WIDGET(page), [&](FenkColorSelector *other) {
    fenk_color_selector_set_color(other, &selector->rgb, &selector->hsv);
  });
  fenk_color_selector_color_changed(selector);
}

void on_page_channel_changed(FenkColorSelector *page, FenkColorSelectorChannel channel,
                             FenkColorNotebook *notebook) {
  FenkHold hold(notebook);  // across the pages' updates and the report
  FenkColorSelector *selector = FENK_COLOR_SELECTOR(notebook);
  selector->channel = channel;
  for_each_page(notebook, GTK_WIDGET(page),
                [&](FenkColorSelector *other) { fenk_color_selector_set_channel(other, channel); });
  fenk_color_selector_channel_changed(selector);
}

void notebook_set_toggles_visible(FenkColorSelector *selector, gboolean visible) {
  for_each_page(FENK_COLOR_NOTEBOOK(selector), nullptr, [&](FenkColorSelector *page) {
    fenk_color_selector_set_toggles_visible(page, visible);
  });
}

void notebook_set_toggles_sensitive(FenkColorSelector *selector, gboolean sensitive) {
  for_each_page(FENK_COLOR_NOTEBOOK(selector), nullptr, [&](FenkColorSelector *page) {
    fenk_color_selector_set_toggles_sensitive(page, sensitive);
  });
}

void notebook_set_show_alpha(FenkColorSelector *selector, gboolean show_alpha) {
  for_each_page(FENK_COLOR_NOTEBOOK(selector), nullptr, [&](FenkColorSelector *page) {
    fenk_color_selector_set_show_alpha(page, show_alpha);
  });
}

void notebook_set_color(FenkColorSelector *selector, const FenkRGB *rgb, const FenkHSV *hsv) {
  for_each_page(FENK_COLOR_NOTEBOOK(selector), nullptr,
                [&](FenkColorSelector *page) { fenk_color_selector_set_color(page, rgb, hsv); });
}

void notebook_set_channel(FenkColorSelector *selector, FenkColorSelectorChannel channel) {
  for_each_page(FENK_COLOR_NOTEBOOK(selector), nullptr,
                [&](FenkColorSelector *page) { fenk_color_selector_set_channel(page, channel); });
}

}  // namespace

static void fenk_color_notebook_class_init(FenkColorNotebookClass *klass) {
  FenkColorSelectorClass *selector_class = FENK_COLOR_SELECTOR_CLASS(klass);
  selector_class->name = N_("Notebook");
  selector_class->set_toggles_visible = notebook_set_toggles_visible;
  selector_class->set_toggles_sensitive = notebook_set_toggles_sensitive;
  selector_class->set_show_alpha = notebook_set_show_alpha;
  selector_class->set_color = notebook_set_color;
  selector_class->set_channel = notebook_set_channel;
}

static void fenk_color_notebook_init(FenkColorNotebook *notebook) {
  notebook->notebook = gtk_notebook_new();
  gtk_box_pack_start(GTK_BOX(notebook), notebook->notebook, TRUE, TRUE, 0);
  gtk_widget_show(notebook->notebook);
  fenk_color_notebook_set_has_page(notebook, FENK_TYPE_COLOR_SCALES, TRUE);
}

GtkWidget *fenk_color_notebook_set_has_page(FenkColorNotebook *notebook, GType page_type,
                                            gboolean has_page) {
  FENK_RETURN_VAL_IF_DISPOSED(notebook, FENK_IS_COLOR_NOTEBOOK(notebook), nullptr);
  GtkWidget *page = find_page(notebook, page_type);
  if (!has_page) {
    if (page) {
      g_signal_handlers_disconnect_by_data(page, notebook);
      gtk_container_remove(GTK_CONTAINER(notebook->notebook), page);
    }
    return nullptr;
  }
  if (page) return page;

  FenkColorSelector *selector = FENK_COLOR_SELECTOR(notebook);
  // A selector type of Python runs its __init__ here, which may destroy the
  // notebook (and its pages with it): held across, and checked after.
  FenkHold hold(notebook);
  page = fenk_color_selector_new(page_type, &selector->rgb, &selector->hsv, selector->channel);
  if (page && fenk_object_is_disposed(notebook)) {
    g_object_ref_sink(page);
    gtk_widget_destroy(page);
    g_object_unref(page);
    page = nullptr;
  }
  if (page) {
    auto *page_selector = FENK_COLOR_SELECTOR(page);
    fenk_color_selector_set_toggles_visible(page_selector, selector->toggles_visible);
    fenk_color_selector_set_toggles_sensitive(page_selector, selector->toggles_sensitive);
    fenk_color_selector_set_show_alpha(page_selector, selector->show_alpha);
    // A page kept alive from elsewhere must not call back into a dead notebook.
    g_signal_connect_object(page, "color-changed", G_CALLBACK(on_page_color_changed), notebook,
                            GConnectFlags(0));
    g_signal_connect_object(page, "channel-changed", G_CALLBACK(on_page_channel_changed),
                            notebook, GConnectFlags(0));
    const gchar *name = FENK_COLOR_SELECTOR_GET_CLASS(page)->name;
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook->notebook), page,
                             gtk_label_new(name ? _(name) : g_type_name(page_type)));
    gtk_widget_show(page);
  }
  return page;
}
