// What the wrappers use of the host's Python modules: the two API tables
// fetched at import, with typed accessors.
#pragma once

#include "pyfenk.h"

extern void **_PyFenk_API;       // fenk._PyFenk_API
extern void **_PyFenkColor_API;  // fenkcolor._PyFenkColor_API

inline PyTypeObject *pyfenk_image_type() { return static_cast<PyTypeObject *>(_PyFenk_API[PYFENK_API_IMAGE_TYPE]); }
inline PyTypeObject *pyfenk_drawable_type() { return static_cast<PyTypeObject *>(_PyFenk_API[PYFENK_API_DRAWABLE_TYPE]); }
inline PyTypeObject *pyfenk_layer_type() { return static_cast<PyTypeObject *>(_PyFenk_API[PYFENK_API_LAYER_TYPE]); }
inline PyTypeObject *pyfenk_channel_type() { return static_cast<PyTypeObject *>(_PyFenk_API[PYFENK_API_CHANNEL_TYPE]); }
inline PyTypeObject *pyfenk_vectors_type() { return static_cast<PyTypeObject *>(_PyFenk_API[PYFENK_API_VECTORS_TYPE]); }
inline PyObject *pyfenk_error_type() { return static_cast<PyObject *>(_PyFenk_API[PYFENK_API_ERROR_TYPE]); }

inline PyObject *pyfenk_wrap_image(gint32 id) { return reinterpret_cast<PyFenkWrapID>(_PyFenk_API[PYFENK_API_WRAP_IMAGE])(id); }
inline PyObject *pyfenk_wrap_drawable(gint32 id) { return reinterpret_cast<PyFenkWrapDrawable>(_PyFenk_API[PYFENK_API_WRAP_DRAWABLE])(nullptr, id); }
inline PyObject *pyfenk_wrap_layer(gint32 id) { return reinterpret_cast<PyFenkWrapID>(_PyFenk_API[PYFENK_API_WRAP_LAYER])(id); }
inline PyObject *pyfenk_wrap_channel(gint32 id) { return reinterpret_cast<PyFenkWrapID>(_PyFenk_API[PYFENK_API_WRAP_CHANNEL])(id); }
inline PyObject *pyfenk_wrap_vectors(gint32 id) { return reinterpret_cast<PyFenkWrapID>(_PyFenk_API[PYFENK_API_WRAP_VECTORS])(id); }
inline PyObject *pyfenk_wrap_rgb(const FenkRGB *rgb) { return reinterpret_cast<PyFenkWrapRGB>(_PyFenkColor_API[PYFENKCOLOR_API_WRAP_RGB])(rgb); }

// The ID of a host image, layer, channel or vectors object (checked by "O!").
inline gint32 pyfenk_item_id(PyObject *item) { return reinterpret_cast<PyFenkImage *>(item)->ID; }
