// The class registry: the module's 55 classes, made at import in table
// order through gi's metaclass on top of their GTK, GObject or own bases.
#include "pyfenkui.h"

#include <cstring>

#include "signatures.h"

#define FENKUI_CLASS(name) PyTypeObject *PyFenk##name##_Type = nullptr;
#include "classlist.h"
#undef FENKUI_CLASS

PyTypeObject *_PyGObject_Type, *_PyGtkObject_Type, *_PyGtkWidget_Type, *_PyGtkDialog_Type,
    *_PyGtkWindow_Type, *_PyGtkLabel_Type, *_PyGtkButton_Type, *_PyGtkToggleButton_Type,
    *_PyGtkRadioButton_Type, *_PyGtkSpinButton_Type, *_PyGtkEntry_Type, *_PyGtkDrawingArea_Type,
    *_PyGtkTable_Type, *_PyGtkFrame_Type, *_PyGtkHBox_Type, *_PyGtkVBox_Type, *_PyGtkHPaned_Type,
    *_PyGtkVPaned_Type, *_PyGtkScale_Type, *_PyGtkProgressBar_Type, *_PyGtkOptionMenu_Type,
    *_PyGtkComboBox_Type, *_PyGtkListStore_Type, *_PyGtkTreeModel_Type, *_PyGtkCellRenderer_Type,
    *_PyGtkCellRendererToggle_Type, *_PyGdkPixbuf_Type, *_PyFenkParasite_Type;

// What each subsystem's sources provide.
int _wrap_fenk_browser_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkBrowser_methods[];
extern "C" GType fenk_browser_get_type(void);
int _wrap_fenk_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkButton_methods[];
extern "C" GType fenk_button_get_type(void);
int _wrap_fenk_cell_renderer_color_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern "C" GType fenk_cell_renderer_color_get_type(void);
int _wrap_fenk_cell_renderer_toggle_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkCellRendererToggle_methods[];
extern "C" GType fenk_cell_renderer_toggle_get_type(void);
int _wrap_fenk_chain_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkChainButton_methods[];
extern "C" GType fenk_chain_button_get_type(void);
int _wrap_fenk_color_area_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorArea_methods[];
extern "C" GType fenk_color_area_get_type(void);
int _wrap_fenk_color_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorButton_methods[];
extern "C" GType fenk_color_button_get_type(void);
extern PyMethodDef _PyFenkColorDisplay_methods[];
extern "C" GType fenk_color_display_get_type(void);
int _wrap_fenk_color_display_stack_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorDisplayStack_methods[];
extern "C" GType fenk_color_display_stack_get_type(void);
int _wrap_fenk_color_hex_entry_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorHexEntry_methods[];
extern "C" GType fenk_color_hex_entry_get_type(void);
int _wrap_fenk_color_profile_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorProfileComboBox_methods[];
extern "C" GType fenk_color_profile_combo_box_get_type(void);
int _wrap_fenk_color_profile_store_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorProfileStore_methods[];
extern "C" GType fenk_color_profile_store_get_type(void);
int _wrap_fenk_color_scale_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorScale_methods[];
extern "C" GType fenk_color_scale_get_type(void);
int _wrap_fenk_color_selection_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorSelection_methods[];
extern "C" GType fenk_color_selection_get_type(void);
int _wrap_fenk_color_selector_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkColorSelector_methods[];
extern "C" GType fenk_color_selector_get_type(void);
extern "C" GType fenk_color_scales_get_type(void);
extern PyMethodDef _PyFenkColorNotebook_methods[];
extern "C" GType fenk_color_notebook_get_type(void);
int _wrap_fenk_dialog_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkDialog_methods[];
extern "C" GType fenk_dialog_get_type(void);
int _wrap_fenk_enum_label_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkEnumLabel_methods[];
extern "C" GType fenk_enum_label_get_type(void);
int _wrap_fenk_frame_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern "C" GType fenk_frame_get_type(void);
int _wrap_fenk_hint_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern "C" GType fenk_hint_box_get_type(void);
int _wrap_fenk_int_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkIntComboBox_methods[];
extern "C" GType fenk_int_combo_box_get_type(void);
int _wrap_fenk_image_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkImageComboBox_methods[];
extern "C" GType fenk_image_combo_box_get_type(void);
int _wrap_fenk_enum_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkEnumComboBox_methods[];
extern "C" GType fenk_enum_combo_box_get_type(void);
int _wrap_fenk_drawable_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkDrawableComboBox_methods[];
extern "C" GType fenk_drawable_combo_box_get_type(void);
int _wrap_fenk_channel_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkChannelComboBox_methods[];
extern "C" GType fenk_channel_combo_box_get_type(void);
int _wrap_fenk_int_store_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkIntStore_methods[];
extern "C" GType fenk_int_store_get_type(void);
int _wrap_fenk_enum_store_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkEnumStore_methods[];
extern "C" GType fenk_enum_store_get_type(void);
int _wrap_fenk_layer_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkLayerComboBox_methods[];
extern "C" GType fenk_layer_combo_box_get_type(void);
int _wrap_fenk_memsize_entry_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkMemsizeEntry_methods[];
extern "C" GType fenk_memsize_entry_get_type(void);
int _wrap_fenk_number_pair_entry_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkNumberPairEntry_methods[];
extern "C" GType fenk_number_pair_entry_get_type(void);
int _wrap_fenk_offset_area_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkOffsetArea_methods[];
extern "C" GType fenk_offset_area_get_type(void);
int _wrap_fenk_page_selector_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkPageSelector_methods[];
extern "C" GType fenk_page_selector_get_type(void);
int _wrap_fenk_path_editor_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkPathEditor_methods[];
extern "C" GType fenk_path_editor_get_type(void);
int _wrap_fenk_pick_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern "C" GType fenk_pick_button_get_type(void);
extern PyMethodDef _PyFenkPreview_methods[];
extern "C" GType fenk_preview_get_type(void);
int _wrap_fenk_aspect_preview_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern "C" GType fenk_aspect_preview_get_type(void);
int _wrap_fenk_preview_area_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkPreviewArea_methods[];
extern "C" GType fenk_preview_area_get_type(void);
int _wrap_fenk_proc_browser_dialog_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkProcBrowserDialog_methods[];
extern "C" GType fenk_proc_browser_dialog_get_type(void);
int _wrap_fenk_progress_bar_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern "C" GType fenk_progress_bar_get_type(void);
extern PyMethodDef _PyFenkScrolledPreview_methods[];
extern "C" GType fenk_scrolled_preview_get_type(void);
int _wrap_fenk_drawable_preview_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkDrawablePreview_methods[];
extern "C" GType fenk_drawable_preview_get_type(void);
extern PyMethodDef _PyFenkSelectButton_methods[];
extern "C" GType fenk_select_button_get_type(void);
int _wrap_fenk_pattern_select_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkPatternSelectButton_methods[];
extern "C" GType fenk_pattern_select_button_get_type(void);
int _wrap_fenk_palette_select_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkPaletteSelectButton_methods[];
extern "C" GType fenk_palette_select_button_get_type(void);
int _wrap_fenk_gradient_select_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkGradientSelectButton_methods[];
extern "C" GType fenk_gradient_select_button_get_type(void);
int _wrap_fenk_font_select_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkFontSelectButton_methods[];
extern "C" GType fenk_font_select_button_get_type(void);
int _wrap_fenk_brush_select_button_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkBrushSelectButton_methods[];
extern "C" GType fenk_brush_select_button_get_type(void);
int _wrap_fenk_ruler_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkRuler_methods[];
extern "C" GType fenk_ruler_get_type(void);
extern PyMethodDef _PyFenkSizeEntry_methods[];
extern "C" GType fenk_size_entry_get_type(void);
int _wrap_fenk_string_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkStringComboBox_methods[];
extern "C" GType fenk_string_combo_box_get_type(void);
extern PyMethodDef _PyFenkUnitMenu_methods[];
extern "C" GType fenk_unit_menu_get_type(void);
int _wrap_fenk_vectors_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkVectorsComboBox_methods[];
extern "C" GType fenk_vectors_combo_box_get_type(void);
int _wrap_fenk_zoom_model_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkZoomModel_methods[];
extern "C" GType fenk_zoom_model_get_type(void);
int _wrap_fenk_zoom_preview_new(PyObject *self, PyObject *args, PyObject *kwargs);
extern PyMethodDef _PyFenkZoomPreview_methods[];
extern "C" GType fenk_zoom_preview_get_type(void);

namespace {

// __init__ as a method descriptor: Python subclasses that chain up with
// super().__init__() reach the constructor through it.
template <PyFenkInit Init>
PyObject *init_method(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (Init(self, args, kwargs) < 0) return nullptr;
  Py_RETURN_NONE;
}
template <PyFenkInit Init>
PyMethodDef init_def = {"__init__", PYFENK_METH(init_method<Init>), METH_VARARGS | METH_KEYWORDS, nullptr};

struct ClassRow {
  const char *name;        // bare name, entered in the module
  const char *gtype_name;  // the host's GType name
  GType (*get_type)(void);
  PyTypeObject **slot;     // PyFenk<name>_Type
  PyTypeObject **base;     // an imported base or an earlier row's slot
  PyMethodDef *init;       // nullptr: the base's initialiser is inherited
  PyFenkInit init_proc;
  PyMethodDef *methods;    // nullptr: no methods of its own
  bool marked;             // kept as data: PyGObject 3 has no such mark
};

const ClassRow class_table[] = {
    {"Browser", "FenkBrowser", fenk_browser_get_type, &PyFenkBrowser_Type, &_PyGtkHPaned_Type, &init_def<_wrap_fenk_browser_new>, _wrap_fenk_browser_new, _PyFenkBrowser_methods, true},
    {"Button", "FenkButton", fenk_button_get_type, &PyFenkButton_Type, &_PyGtkButton_Type, &init_def<_wrap_fenk_button_new>, _wrap_fenk_button_new, _PyFenkButton_methods, true},
    {"CellRendererColor", "FenkCellRendererColor", fenk_cell_renderer_color_get_type, &PyFenkCellRendererColor_Type, &_PyGtkCellRenderer_Type, &init_def<_wrap_fenk_cell_renderer_color_new>, _wrap_fenk_cell_renderer_color_new, nullptr, true},
    {"CellRendererToggle", "FenkCellRendererToggle", fenk_cell_renderer_toggle_get_type, &PyFenkCellRendererToggle_Type, &_PyGtkCellRendererToggle_Type, &init_def<_wrap_fenk_cell_renderer_toggle_new>, _wrap_fenk_cell_renderer_toggle_new, _PyFenkCellRendererToggle_methods, true},
    {"ChainButton", "FenkChainButton", fenk_chain_button_get_type, &PyFenkChainButton_Type, &_PyGtkTable_Type, &init_def<_wrap_fenk_chain_button_new>, _wrap_fenk_chain_button_new, _PyFenkChainButton_methods, true},
    {"ColorArea", "FenkColorArea", fenk_color_area_get_type, &PyFenkColorArea_Type, &_PyGtkDrawingArea_Type, &init_def<_wrap_fenk_color_area_new>, _wrap_fenk_color_area_new, _PyFenkColorArea_methods, true},
    {"ColorButton", "FenkColorButton", fenk_color_button_get_type, &PyFenkColorButton_Type, &PyFenkButton_Type, &init_def<_wrap_fenk_color_button_new>, _wrap_fenk_color_button_new, _PyFenkColorButton_methods, true},
    {"ColorDisplay", "FenkColorDisplay", fenk_color_display_get_type, &PyFenkColorDisplay_Type, &_PyGObject_Type, nullptr, nullptr, _PyFenkColorDisplay_methods, true},
    {"ColorDisplayStack", "FenkColorDisplayStack", fenk_color_display_stack_get_type, &PyFenkColorDisplayStack_Type, &_PyGObject_Type, &init_def<_wrap_fenk_color_display_stack_new>, _wrap_fenk_color_display_stack_new, _PyFenkColorDisplayStack_methods, true},
    {"ColorHexEntry", "FenkColorHexEntry", fenk_color_hex_entry_get_type, &PyFenkColorHexEntry_Type, &_PyGtkEntry_Type, &init_def<_wrap_fenk_color_hex_entry_new>, _wrap_fenk_color_hex_entry_new, _PyFenkColorHexEntry_methods, true},
    {"ColorProfileComboBox", "FenkColorProfileComboBox", fenk_color_profile_combo_box_get_type, &PyFenkColorProfileComboBox_Type, &_PyGtkComboBox_Type, &init_def<_wrap_fenk_color_profile_combo_box_new>, _wrap_fenk_color_profile_combo_box_new, _PyFenkColorProfileComboBox_methods, true},
    {"ColorProfileStore", "FenkColorProfileStore", fenk_color_profile_store_get_type, &PyFenkColorProfileStore_Type, &_PyGtkListStore_Type, &init_def<_wrap_fenk_color_profile_store_new>, _wrap_fenk_color_profile_store_new, _PyFenkColorProfileStore_methods, true},
    {"ColorScale", "FenkColorScale", fenk_color_scale_get_type, &PyFenkColorScale_Type, &_PyGtkScale_Type, &init_def<_wrap_fenk_color_scale_new>, _wrap_fenk_color_scale_new, _PyFenkColorScale_methods, true},
    {"ColorSelection", "FenkColorSelection", fenk_color_selection_get_type, &PyFenkColorSelection_Type, &_PyGtkVBox_Type, &init_def<_wrap_fenk_color_selection_new>, _wrap_fenk_color_selection_new, _PyFenkColorSelection_methods, true},
    {"ColorSelector", "FenkColorSelector", fenk_color_selector_get_type, &PyFenkColorSelector_Type, &_PyGtkVBox_Type, &init_def<_wrap_fenk_color_selector_new>, _wrap_fenk_color_selector_new, _PyFenkColorSelector_methods, false},
    {"ColorScales", "FenkColorScales", fenk_color_scales_get_type, &PyFenkColorScales_Type, &PyFenkColorSelector_Type, nullptr, nullptr, nullptr, false},
    {"ColorNotebook", "FenkColorNotebook", fenk_color_notebook_get_type, &PyFenkColorNotebook_Type, &PyFenkColorSelector_Type, nullptr, nullptr, _PyFenkColorNotebook_methods, false},
    {"Dialog", "FenkDialog", fenk_dialog_get_type, &PyFenkDialog_Type, &_PyGtkDialog_Type, &init_def<_wrap_fenk_dialog_new>, _wrap_fenk_dialog_new, _PyFenkDialog_methods, true},
    {"EnumLabel", "FenkEnumLabel", fenk_enum_label_get_type, &PyFenkEnumLabel_Type, &_PyGtkLabel_Type, &init_def<_wrap_fenk_enum_label_new>, _wrap_fenk_enum_label_new, _PyFenkEnumLabel_methods, true},
    {"Frame", "FenkFrame", fenk_frame_get_type, &PyFenkFrame_Type, &_PyGtkFrame_Type, &init_def<_wrap_fenk_frame_new>, _wrap_fenk_frame_new, nullptr, true},
    {"HintBox", "FenkHintBox", fenk_hint_box_get_type, &PyFenkHintBox_Type, &_PyGtkHBox_Type, &init_def<_wrap_fenk_hint_box_new>, _wrap_fenk_hint_box_new, nullptr, true},
    {"IntComboBox", "FenkIntComboBox", fenk_int_combo_box_get_type, &PyFenkIntComboBox_Type, &_PyGtkComboBox_Type, &init_def<_wrap_fenk_int_combo_box_new>, _wrap_fenk_int_combo_box_new, _PyFenkIntComboBox_methods, true},
    {"ImageComboBox", "FenkImageComboBox", fenk_image_combo_box_get_type, &PyFenkImageComboBox_Type, &PyFenkIntComboBox_Type, &init_def<_wrap_fenk_image_combo_box_new>, _wrap_fenk_image_combo_box_new, _PyFenkImageComboBox_methods, false},
    {"EnumComboBox", "FenkEnumComboBox", fenk_enum_combo_box_get_type, &PyFenkEnumComboBox_Type, &PyFenkIntComboBox_Type, &init_def<_wrap_fenk_enum_combo_box_new>, _wrap_fenk_enum_combo_box_new, _PyFenkEnumComboBox_methods, false},
    {"DrawableComboBox", "FenkDrawableComboBox", fenk_drawable_combo_box_get_type, &PyFenkDrawableComboBox_Type, &PyFenkIntComboBox_Type, &init_def<_wrap_fenk_drawable_combo_box_new>, _wrap_fenk_drawable_combo_box_new, _PyFenkDrawableComboBox_methods, false},
    {"ChannelComboBox", "FenkChannelComboBox", fenk_channel_combo_box_get_type, &PyFenkChannelComboBox_Type, &PyFenkIntComboBox_Type, &init_def<_wrap_fenk_channel_combo_box_new>, _wrap_fenk_channel_combo_box_new, _PyFenkChannelComboBox_methods, false},
    {"IntStore", "FenkIntStore", fenk_int_store_get_type, &PyFenkIntStore_Type, &_PyGtkListStore_Type, &init_def<_wrap_fenk_int_store_new>, _wrap_fenk_int_store_new, _PyFenkIntStore_methods, true},
    {"EnumStore", "FenkEnumStore", fenk_enum_store_get_type, &PyFenkEnumStore_Type, &PyFenkIntStore_Type, &init_def<_wrap_fenk_enum_store_new>, _wrap_fenk_enum_store_new, _PyFenkEnumStore_methods, false},
    {"LayerComboBox", "FenkLayerComboBox", fenk_layer_combo_box_get_type, &PyFenkLayerComboBox_Type, &PyFenkIntComboBox_Type, &init_def<_wrap_fenk_layer_combo_box_new>, _wrap_fenk_layer_combo_box_new, _PyFenkLayerComboBox_methods, false},
    {"MemsizeEntry", "FenkMemsizeEntry", fenk_memsize_entry_get_type, &PyFenkMemsizeEntry_Type, &_PyGtkHBox_Type, &init_def<_wrap_fenk_memsize_entry_new>, _wrap_fenk_memsize_entry_new, _PyFenkMemsizeEntry_methods, false},
    {"NumberPairEntry", "FenkNumberPairEntry", fenk_number_pair_entry_get_type, &PyFenkNumberPairEntry_Type, &_PyGtkEntry_Type, &init_def<_wrap_fenk_number_pair_entry_new>, _wrap_fenk_number_pair_entry_new, _PyFenkNumberPairEntry_methods, true},
    {"OffsetArea", "FenkOffsetArea", fenk_offset_area_get_type, &PyFenkOffsetArea_Type, &_PyGtkDrawingArea_Type, &init_def<_wrap_fenk_offset_area_new>, _wrap_fenk_offset_area_new, _PyFenkOffsetArea_methods, false},
    {"PageSelector", "FenkPageSelector", fenk_page_selector_get_type, &PyFenkPageSelector_Type, &_PyGtkVBox_Type, &init_def<_wrap_fenk_page_selector_new>, _wrap_fenk_page_selector_new, _PyFenkPageSelector_methods, true},
    {"PathEditor", "FenkPathEditor", fenk_path_editor_get_type, &PyFenkPathEditor_Type, &_PyGtkVBox_Type, &init_def<_wrap_fenk_path_editor_new>, _wrap_fenk_path_editor_new, _PyFenkPathEditor_methods, true},
    {"PickButton", "FenkPickButton", fenk_pick_button_get_type, &PyFenkPickButton_Type, &_PyGtkButton_Type, &init_def<_wrap_fenk_pick_button_new>, _wrap_fenk_pick_button_new, nullptr, true},
    {"Preview", "FenkPreview", fenk_preview_get_type, &PyFenkPreview_Type, &_PyGtkVBox_Type, nullptr, nullptr, _PyFenkPreview_methods, false},
    {"AspectPreview", "FenkAspectPreview", fenk_aspect_preview_get_type, &PyFenkAspectPreview_Type, &PyFenkPreview_Type, &init_def<_wrap_fenk_aspect_preview_new>, _wrap_fenk_aspect_preview_new, nullptr, true},
    {"PreviewArea", "FenkPreviewArea", fenk_preview_area_get_type, &PyFenkPreviewArea_Type, &_PyGtkDrawingArea_Type, &init_def<_wrap_fenk_preview_area_new>, _wrap_fenk_preview_area_new, _PyFenkPreviewArea_methods, true},
    {"ProcBrowserDialog", "FenkProcBrowserDialog", fenk_proc_browser_dialog_get_type, &PyFenkProcBrowserDialog_Type, &PyFenkDialog_Type, &init_def<_wrap_fenk_proc_browser_dialog_new>, _wrap_fenk_proc_browser_dialog_new, _PyFenkProcBrowserDialog_methods, true},
    {"ProgressBar", "FenkProgressBar", fenk_progress_bar_get_type, &PyFenkProgressBar_Type, &_PyGtkProgressBar_Type, &init_def<_wrap_fenk_progress_bar_new>, _wrap_fenk_progress_bar_new, nullptr, true},
    {"ScrolledPreview", "FenkScrolledPreview", fenk_scrolled_preview_get_type, &PyFenkScrolledPreview_Type, &PyFenkPreview_Type, nullptr, nullptr, _PyFenkScrolledPreview_methods, false},
    {"DrawablePreview", "FenkDrawablePreview", fenk_drawable_preview_get_type, &PyFenkDrawablePreview_Type, &PyFenkScrolledPreview_Type, &init_def<_wrap_fenk_drawable_preview_new>, _wrap_fenk_drawable_preview_new, _PyFenkDrawablePreview_methods, true},
    {"SelectButton", "FenkSelectButton", fenk_select_button_get_type, &PyFenkSelectButton_Type, &_PyGtkHBox_Type, nullptr, nullptr, _PyFenkSelectButton_methods, false},
    {"PatternSelectButton", "FenkPatternSelectButton", fenk_pattern_select_button_get_type, &PyFenkPatternSelectButton_Type, &PyFenkSelectButton_Type, &init_def<_wrap_fenk_pattern_select_button_new>, _wrap_fenk_pattern_select_button_new, _PyFenkPatternSelectButton_methods, true},
    {"PaletteSelectButton", "FenkPaletteSelectButton", fenk_palette_select_button_get_type, &PyFenkPaletteSelectButton_Type, &PyFenkSelectButton_Type, &init_def<_wrap_fenk_palette_select_button_new>, _wrap_fenk_palette_select_button_new, _PyFenkPaletteSelectButton_methods, true},
    {"GradientSelectButton", "FenkGradientSelectButton", fenk_gradient_select_button_get_type, &PyFenkGradientSelectButton_Type, &PyFenkSelectButton_Type, &init_def<_wrap_fenk_gradient_select_button_new>, _wrap_fenk_gradient_select_button_new, _PyFenkGradientSelectButton_methods, true},
    {"FontSelectButton", "FenkFontSelectButton", fenk_font_select_button_get_type, &PyFenkFontSelectButton_Type, &PyFenkSelectButton_Type, &init_def<_wrap_fenk_font_select_button_new>, _wrap_fenk_font_select_button_new, _PyFenkFontSelectButton_methods, true},
    {"BrushSelectButton", "FenkBrushSelectButton", fenk_brush_select_button_get_type, &PyFenkBrushSelectButton_Type, &PyFenkSelectButton_Type, &init_def<_wrap_fenk_brush_select_button_new>, _wrap_fenk_brush_select_button_new, _PyFenkBrushSelectButton_methods, true},
    {"Ruler", "FenkRuler", fenk_ruler_get_type, &PyFenkRuler_Type, &_PyGtkWidget_Type, &init_def<_wrap_fenk_ruler_new>, _wrap_fenk_ruler_new, _PyFenkRuler_methods, true},
    {"SizeEntry", "FenkSizeEntry", fenk_size_entry_get_type, &PyFenkSizeEntry_Type, &_PyGtkTable_Type, &init_def<pygobject_no_constructor>, pygobject_no_constructor, _PyFenkSizeEntry_methods, false},
    {"StringComboBox", "FenkStringComboBox", fenk_string_combo_box_get_type, &PyFenkStringComboBox_Type, &_PyGtkComboBox_Type, &init_def<_wrap_fenk_string_combo_box_new>, _wrap_fenk_string_combo_box_new, _PyFenkStringComboBox_methods, true},
    {"UnitMenu", "FenkUnitMenu", fenk_unit_menu_get_type, &PyFenkUnitMenu_Type, &_PyGtkOptionMenu_Type, &init_def<pygobject_no_constructor>, pygobject_no_constructor, _PyFenkUnitMenu_methods, false},
    {"VectorsComboBox", "FenkVectorsComboBox", fenk_vectors_combo_box_get_type, &PyFenkVectorsComboBox_Type, &PyFenkIntComboBox_Type, &init_def<_wrap_fenk_vectors_combo_box_new>, _wrap_fenk_vectors_combo_box_new, _PyFenkVectorsComboBox_methods, false},
    {"ZoomModel", "FenkZoomModel", fenk_zoom_model_get_type, &PyFenkZoomModel_Type, &_PyGObject_Type, &init_def<_wrap_fenk_zoom_model_new>, _wrap_fenk_zoom_model_new, _PyFenkZoomModel_methods, true},
    {"ZoomPreview", "FenkZoomPreview", fenk_zoom_preview_get_type, &PyFenkZoomPreview_Type, &PyFenkScrolledPreview_Type, &init_def<_wrap_fenk_zoom_preview_new>, _wrap_fenk_zoom_preview_new, _PyFenkZoomPreview_methods, true},
};

struct ImportedBase {
  const char *module;   // as imported
  const char *display;  // as named in texts
  const char *attr;
  PyTypeObject **slot;
};

// Fetched in this order; every one must exist before any class is made.
const ImportedBase imported_bases[] = {
    {"gi.repository.GObject", "GObject", "Object", &_PyGObject_Type},
    {"gi.repository.GObject", "GObject", "InitiallyUnowned", &_PyGtkObject_Type},
    {"gi.repository.Gtk", "Gtk", "Widget", &_PyGtkWidget_Type},
    {"gi.repository.Gtk", "Gtk", "Dialog", &_PyGtkDialog_Type},
    {"gi.repository.Gtk", "Gtk", "Window", &_PyGtkWindow_Type},
    {"gi.repository.Gtk", "Gtk", "Label", &_PyGtkLabel_Type},
    {"gi.repository.Gtk", "Gtk", "Button", &_PyGtkButton_Type},
    {"gi.repository.Gtk", "Gtk", "ToggleButton", &_PyGtkToggleButton_Type},
    {"gi.repository.Gtk", "Gtk", "RadioButton", &_PyGtkRadioButton_Type},
    {"gi.repository.Gtk", "Gtk", "SpinButton", &_PyGtkSpinButton_Type},
    {"gi.repository.Gtk", "Gtk", "Entry", &_PyGtkEntry_Type},
    {"gi.repository.Gtk", "Gtk", "DrawingArea", &_PyGtkDrawingArea_Type},
    {"gi.repository.Gtk", "Gtk", "Table", &_PyGtkTable_Type},
    {"gi.repository.Gtk", "Gtk", "Frame", &_PyGtkFrame_Type},
    {"gi.repository.Gtk", "Gtk", "HBox", &_PyGtkHBox_Type},
    {"gi.repository.Gtk", "Gtk", "VBox", &_PyGtkVBox_Type},
    {"gi.repository.Gtk", "Gtk", "HPaned", &_PyGtkHPaned_Type},
    {"gi.repository.Gtk", "Gtk", "VPaned", &_PyGtkVPaned_Type},
    {"gi.repository.Gtk", "Gtk", "Scale", &_PyGtkScale_Type},
    {"gi.repository.Gtk", "Gtk", "ProgressBar", &_PyGtkProgressBar_Type},
    {"gi.repository.Gtk", "Gtk", "ComboBox", &_PyGtkOptionMenu_Type},  // GTK 3 has no option menu
    {"gi.repository.Gtk", "Gtk", "ComboBox", &_PyGtkComboBox_Type},
    {"gi.repository.Gtk", "Gtk", "ListStore", &_PyGtkListStore_Type},
    {"gi.repository.Gtk", "Gtk", "TreeModel", &_PyGtkTreeModel_Type},
    {"gi.repository.Gtk", "Gtk", "CellRenderer", &_PyGtkCellRenderer_Type},
    {"gi.repository.Gtk", "Gtk", "CellRendererToggle", &_PyGtkCellRendererToggle_Type},
    {"gi.repository.GdkPixbuf", "GdkPixbuf", "Pixbuf", &_PyGdkPixbuf_Type},
    {"fenk", "fenk", "Parasite", &_PyFenkParasite_Type},
};

bool fetch_imported_bases() {
  for (const ImportedBase &b : imported_bases) {
    if (*b.slot) continue;  // fetched by an earlier registration attempt
    PyRef module(PyImport_ImportModule(b.module));
    if (!module) {
      PyErr_Format(PyExc_ImportError, "could not import %s", b.display);
      return false;
    }
    PyObject *cls = PyObject_GetAttrString(module.get(), b.attr);
    if (!cls || !PyType_Check(cls)) {
      Py_XDECREF(cls);
      PyErr_Format(PyExc_ImportError, "cannot import name %s from %s", b.attr, b.display);
      return false;
    }
    *b.slot = reinterpret_cast<PyTypeObject *>(cls);  // kept for the process
  }
  return true;
}

bool attach_method(PyObject *cls, PyMethodDef *def) {
  PyRef descr(PyDescr_NewMethod(reinterpret_cast<PyTypeObject *>(cls), def));
  return descr && PyObject_SetAttrString(cls, def->ml_name, descr.get()) == 0;
}

// Steps of one class: the metaclass of the base with __gtype__ (so gi
// registers no new GType), the methods, __init__, and the GType's pytype.
// Documents the class's methods and constructor from probe calls on an
// instance that has no GObject yet.
bool document_class(PyObject *cls, const ClassRow &row, PyObject *specs) {
  auto *type = reinterpret_cast<PyTypeObject *>(cls);
  PyRef no_args(PyTuple_New(0));
  PyRef instance(no_args ? type->tp_new(type, no_args.get(), nullptr) : nullptr);
  if (!instance) return false;
  for (PyMethodDef *m = row.methods; m && m->ml_name; m++)
    if (!pyfenk_document(instance.get(), m, row.name, specs)) return false;
  return !row.init || pyfenk_document(instance.get(), row.init, row.name, specs);
}

bool register_class(PyObject *dict, const ClassRow &row, PyObject *specs) {
  PyTypeObject *base = *row.base;
  if (!base) {
    PyErr_Format(PyExc_RuntimeError, "base class of fenkui.%s is missing", row.name);
    return false;
  }
  PyRef gtype(pyg_type_wrapper_new(row.get_type()));
  PyRef ns(PyDict_New());
  PyRef module_name(PyUnicode_FromString("fenkui"));
  PyRef qualname(PyUnicode_FromString(row.name));
  if (!gtype || !ns || !module_name || !qualname ||
      PyDict_SetItemString(ns.get(), "__gtype__", gtype.get()) < 0 ||
      PyDict_SetItemString(ns.get(), "__module__", module_name.get()) < 0 ||
      PyDict_SetItemString(ns.get(), "__qualname__", qualname.get()) < 0)
    return false;
  PyRef cls(PyObject_CallFunction(reinterpret_cast<PyObject *>(Py_TYPE(base)), "s(O)O", row.name,
                                  reinterpret_cast<PyObject *>(base), ns.get()));
  if (!cls) return false;
  for (PyMethodDef *m = row.methods; m && m->ml_name; m++)
    if (!attach_method(cls.get(), m)) return false;
  if (row.init) {
    if (!attach_method(cls.get(), row.init)) return false;
    // Setting __init__ routes tp_init through a dictionary look-up; calling
    // the class goes straight to the constructor instead.
    reinterpret_cast<PyTypeObject *>(cls.get())->tp_init =
        row.init_proc;
  }
  if (PyObject_SetAttrString(gtype.get(), "pytype", cls.get()) < 0) return false;
  if (!document_class(cls.get(), row, specs)) return false;
  if (PyDict_SetItemString(dict, row.name, cls.get()) < 0) return false;
  *row.slot = reinterpret_cast<PyTypeObject *>(cls.release());
  return true;
}

}  // namespace

const char *pyfenk_type_name(PyObject *self) {
  static char names[sizeof class_table / sizeof class_table[0]][64];
  PyTypeObject *type = Py_TYPE(self);
  for (size_t i = 0; i < sizeof class_table / sizeof class_table[0]; i++) {
    if (*class_table[i].slot == type) {
      if (!names[i][0]) g_snprintf(names[i], sizeof names[i], "fenkui.%s", class_table[i].name);
      return names[i];
    }
  }
  return type->tp_name;
}

void fenkui_register_classes(PyObject *dict, PyObject *specs) {
  if (!fetch_imported_bases()) return;
  for (const ClassRow &row : class_table)
    if (!register_class(dict, row, specs)) return;
}
