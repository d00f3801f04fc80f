// fenkui.Browser: the search pane with search types, a widget slot and
// messages.
#include "records.h"

#include "fenkdialogs.h"

namespace {

using namespace pyfenk;

// Each positional argument is one (label, id) tuple; those before a bad one
// stay added.
PyObject *browser_add_search_types(PyObject *self, PyObject *args) {
  // Fails before any tuple is read if self cannot be cast to a browser; a call with no arguments
  // gets past this, adds nothing and returns None.
  auto *browser = pyfenk_cast<FenkBrowser>(self, FENK_TYPE_BROWSER);
  if (!browser) return nullptr;
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); i++) {
    PyObject *pair = PyTuple_GET_ITEM(args, i);
    // PyArg_ParseTuple needs a real tuple and raises SystemError for anything else, so this test
    // gives the caller a TypeError instead.
    if (!PyTuple_Check(pair)) {
      PyErr_SetString(PyExc_TypeError, "FenkBrowser.add_search_types: Arguments must be tuples");
      return nullptr;
    }
    const char *label;
    int id;
    // ("By name", 1) gives label "By name" and id 1; a wrong length, a non-string label or an id
    // outside int's range raises here. label points into the tuple's string, which args keeps
    // alive.
    if (!PyArg_ParseTuple(pair, "si", &label, &id)) return nullptr;
    fenk_browser_add_search_types(browser, label, id, nullptr);
  }
  return pyfenk_none();
}

PyObject *browser_set_widget(PyObject *self, gpointer widget_object) {
  auto *widget = static_cast<GtkWidget *>(widget_object);
  auto *browser = pyfenk_cast<FenkBrowser>(self, FENK_TYPE_BROWSER);
  if (!browser) return nullptr;
  // Packed into itself the browser would be its own ancestor: the toolkit
  // loops for ever walking up such a chain.
  if (widget == GTK_WIDGET(browser) || gtk_widget_is_ancestor(GTK_WIDGET(browser), widget)) {
    PyErr_SetString(PyExc_ValueError,
                    "Fenk.Browser.set_widget: the widget is the browser or one of its ancestors");
    return nullptr;
  }
  // The host shows only a widget it can pack (the one it shows already
  // stays as it is); any other would be left out with a critical.
  if (widget != browser->right_widget && gtk_widget_get_parent(widget)) {
    PyErr_SetString(PyExc_ValueError, "Fenk.Browser.set_widget: the widget already has a parent");
    return nullptr;
  }
  if (gtk_widget_is_toplevel(widget)) {
    PyErr_SetString(PyExc_ValueError, "Fenk.Browser.set_widget: the widget is a toplevel window");
    return nullptr;
  }
  fenk_browser_set_widget(browser, widget);
  return pyfenk_none();
}

const Method browser_methods[] = {
    plain_constructor<fenk_browser_get_type>(
        "Makes an empty browser pane: search entry and types, result list and a details slot."),
    loose("add_search_types", PYFENK_METH(browser_add_search_types), METH_VARARGS, ", /, *args)",
          "Adds search types, each given as a (label, id) tuple; the id reaches the \"search\" "
          "signal.",
          "None", {"tuple[str, int]"}),
    custom<browser_set_widget, Instance<gtk_widget_get_type>>(
        "set_widget", {"widget"},
        "Shows widget in the details slot, in place of the previous one; ValueError for the "
        "browser itself or a widget that holds it, a widget packed elsewhere and a toplevel "
        "window.",
        "None"),
    call<fenk_browser_show_message, Void, Str>("show_message", {"message"},
                                               "Shows message in the details slot."),
};

Class classes[] = {
    klass("Browser", fenk_browser_get_type, "Gtk.HPaned", browser_methods, "Dialogs",
          "A search pane: search entry and types, a result list and a details slot.",
          called()),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_browser, classes);
