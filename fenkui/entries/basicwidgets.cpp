// The small widgets of plug-in dialogs: button, cell renderers, chain
// button, frame, hint box, pick button, progress bar and ruler.
#include "pyfenkui.h"
#include "fenkentries.h"

// ---------------------------------------------------------------- Button

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_button_new, ":fenkui.Button.__init__")

PyObject *_wrap_fenk_button_extended_clicked(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"state", nullptr};
  PyObject *py_state;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.Button.extended_clicked",
                    const_cast<char **>(kwlist), &py_state))
    return nullptr;
  guint state;
  if (!pyfenk_flags_arg(GDK_TYPE_MODIFIER_TYPE, py_state, &state)) return nullptr;
  auto *button = pyfenk_cast<FenkButton>(self, FENK_TYPE_BUTTON);
  if (!button) return nullptr;
  fenk_button_extended_clicked(button, static_cast<GdkModifierType>(state));
  return pyfenk_none();
}

PyMethodDef _PyFenkButton_methods[] = {
    {"extended_clicked", PYFENK_METH(_wrap_fenk_button_extended_clicked), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// --------------------------------------------------------- cell renderers

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_cell_renderer_color_new,
                         ":fenkui.CellRendererColor.__init__")

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_cell_renderer_toggle_new,
                            "|O:fenkui.CellRendererToggle.__init__", {"stock_id", "stock-id"})

PyObject *_wrap_fenk_cell_renderer_toggle_clicked(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  static const char *kwlist[] = {"path", "state", nullptr};
  const char *path;
  PyObject *py_state;
  if (!pyfenk_parse(args, kwargs, "sO:Fenk.CellRendererToggle.clicked",
                    const_cast<char **>(kwlist), &path, &py_state))
    return nullptr;
  guint state;
  if (!pyfenk_flags_arg(GDK_TYPE_MODIFIER_TYPE, py_state, &state)) return nullptr;
  auto *toggle = pyfenk_cast<FenkCellRendererToggle>(self, FENK_TYPE_CELL_RENDERER_TOGGLE);
  if (!toggle) return nullptr;
  fenk_cell_renderer_toggle_clicked(toggle, path, static_cast<GdkModifierType>(state));
  return pyfenk_none();
}

PyMethodDef _PyFenkCellRendererToggle_methods[] = {
    {"clicked", PYFENK_METH(_wrap_fenk_cell_renderer_toggle_clicked), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ----------------------------------------------------------- ChainButton

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_chain_button_new, "O:fenkui.ChainButton.__init__",
                            {"position", "position"})

PyObject *_wrap_fenk_chain_button_set_active(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"active", nullptr};
  int active;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.ChainButton.set_active",
                    const_cast<char **>(kwlist), &active))
    return nullptr;
  auto *button = pyfenk_cast<FenkChainButton>(self, FENK_TYPE_CHAIN_BUTTON);
  if (!button) return nullptr;
  fenk_chain_button_set_active(button, active);
  return pyfenk_none();
}

PyObject *_wrap_fenk_chain_button_get_active(PyObject *self, PyObject *) {
  auto *button = pyfenk_cast<FenkChainButton>(self, FENK_TYPE_CHAIN_BUTTON);
  if (!button) return nullptr;
  return pyfenk_bool(fenk_chain_button_get_active(button));
}

PyMethodDef _PyFenkChainButton_methods[] = {
    {"set_active", PYFENK_METH(_wrap_fenk_chain_button_set_active), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_active", PYFENK_METH(_wrap_fenk_chain_button_get_active), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------- frame, hint box, others

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_frame_new, "O:fenkui.Frame.__init__", {"label", "label"})

// The second keyword keeps the property's hyphen: it is reachable by
// position or through a keyword dictionary only.
PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_hint_box_new, "O|O:fenkui.HintBox.__init__",
                            {"hint", "hint"}, {"stock-id", "stock-id"})

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_pick_button_new, ":fenkui.PickButton.__init__")

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_progress_bar_new, ":fenkui.ProgressBar.__init__")

// ----------------------------------------------------------------- Ruler

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_ruler_new, "O|OOO:fenkui.Ruler.__init__",
                            {"orientation", "orientation"}, {"lower", "lower"},
                            {"upper", "upper"}, {"max_size", "max-size"})

PyObject *_wrap_fenk_ruler_set_position(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"position", nullptr};
  double position;
  if (!pyfenk_parse(args, kwargs, "d:Fenk.Ruler.set_position",
                    const_cast<char **>(kwlist), &position))
    return nullptr;
  auto *ruler = pyfenk_cast<FenkRuler>(self, FENK_TYPE_RULER);
  if (!ruler) return nullptr;
  fenk_ruler_set_position(ruler, position);
  return pyfenk_none();
}

PyObject *_wrap_fenk_ruler_get_position(PyObject *self, PyObject *) {
  auto *ruler = pyfenk_cast<FenkRuler>(self, FENK_TYPE_RULER);
  if (!ruler) return nullptr;
  return pyfenk_float(fenk_ruler_get_position(ruler));
}

PyObject *_wrap_fenk_ruler_set_range(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"lower", "upper", "max_size", nullptr};
  double lower, upper, max_size;
  if (!pyfenk_parse(args, kwargs, "ddd:Fenk.Ruler.set_range",
                    const_cast<char **>(kwlist), &lower, &upper, &max_size))
    return nullptr;
  auto *ruler = pyfenk_cast<FenkRuler>(self, FENK_TYPE_RULER);
  if (!ruler) return nullptr;
  fenk_ruler_set_range(ruler, lower, upper, max_size);
  return pyfenk_none();
}

PyObject *_wrap_fenk_ruler_get_range(PyObject *self, PyObject *) {
  auto *ruler = pyfenk_cast<FenkRuler>(self, FENK_TYPE_RULER);
  if (!ruler) return nullptr;
  gdouble lower = 0.0, upper = 0.0, max_size = 0.0;
  fenk_ruler_get_range(ruler, &lower, &upper, &max_size);
  return Py_BuildValue("(ddd)", lower, upper, max_size);
}

PyMethodDef _PyFenkRuler_methods[] = {
    {"set_position", PYFENK_METH(_wrap_fenk_ruler_set_position), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_position", PYFENK_METH(_wrap_fenk_ruler_get_position), METH_NOARGS, nullptr},
    {"set_range", PYFENK_METH(_wrap_fenk_ruler_set_range), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_range", PYFENK_METH(_wrap_fenk_ruler_get_range), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};
