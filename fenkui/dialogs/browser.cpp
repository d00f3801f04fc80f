// fenkui.Browser: the search pane with search types, a widget slot and
// messages.
#include "records.h"

#include "fenkdialogs.h"

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_browser_new, ":fenkui.Browser.__init__")

namespace {

// Each positional argument is one (label, id) tuple; those before a bad one
// stay added.
PyObject *_wrap_fenk_browser_add_search_types(PyObject *self, PyObject *args) {
  auto *browser = pyfenk_cast<FenkBrowser>(self, FENK_TYPE_BROWSER);
  if (!browser) return nullptr;
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); i++) {
    PyObject *pair = PyTuple_GET_ITEM(args, i);
    if (!PyTuple_Check(pair)) {
      PyErr_SetString(PyExc_TypeError, "FenkBrowser.add_search_types: Arguments must be tuples");
      return nullptr;
    }
    const char *label;
    int id;
    if (!PyArg_ParseTuple(pair, "si", &label, &id)) return nullptr;
    fenk_browser_add_search_types(browser, label, id, nullptr);
  }
  return pyfenk_none();
}

PyObject *_wrap_fenk_browser_set_widget(PyObject *self, PyObject *args, PyObject *kwargs) {
  static char *kwlist[] = {const_cast<char *>("widget"), nullptr};
  PyObject *py_widget;
  if (!pyfenk_parse(args, kwargs, "O!:Fenk.Browser.set_widget", kwlist,
                    _PyGtkWidget_Type, &py_widget))
    return nullptr;
  auto *widget = static_cast<GtkWidget *>(pyfenk_gobject_arg(py_widget, GTK_TYPE_WIDGET));
  if (!widget) return nullptr;
  auto *browser = pyfenk_cast<FenkBrowser>(self, FENK_TYPE_BROWSER);
  if (!browser) return nullptr;
  // Packed into itself the browser would be its own ancestor: the toolkit
  // loops for ever walking up such a chain.
  if (widget == GTK_WIDGET(browser) || gtk_widget_is_ancestor(GTK_WIDGET(browser), widget)) {
    PyErr_SetString(PyExc_ValueError,
                    "Fenk.Browser.set_widget: the widget is the browser or one of its ancestors");
    return nullptr;
  }
  fenk_browser_set_widget(browser, widget);
  return pyfenk_none();
}

PyObject *_wrap_fenk_browser_show_message(PyObject *self, PyObject *args, PyObject *kwargs) {
  static char *kwlist[] = {const_cast<char *>("message"), nullptr};
  const char *message;
  if (!pyfenk_parse(args, kwargs, "s:Fenk.Browser.show_message", kwlist,
                    &message))
    return nullptr;
  auto *browser = pyfenk_cast<FenkBrowser>(self, FENK_TYPE_BROWSER);
  if (!browser) return nullptr;
  fenk_browser_show_message(browser, message);
  return pyfenk_none();
}

}  // namespace

PyMethodDef _PyFenkBrowser_methods[] = {
    {"add_search_types", PYFENK_METH(_wrap_fenk_browser_add_search_types), METH_VARARGS,
     nullptr},
    {"set_widget", PYFENK_METH(_wrap_fenk_browser_set_widget), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {"show_message", PYFENK_METH(_wrap_fenk_browser_show_message), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("Browser", fenk_browser_get_type, "Gtk.HPaned", _PyFenkBrowser_methods, _wrap_fenk_browser_new, "Dialogs",
                        "A search pane: search entry and types, a result list and a details slot."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_browser, classes);
