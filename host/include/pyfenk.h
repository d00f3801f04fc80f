/* The record layouts and API tables of the host's Python modules fenk and
 * fenkcolor, as other extension modules see them. */
#ifndef PYFENK_H
#define PYFENK_H

#include <Python.h>
#include <glib.h>
#include <string.h>
#include "fenk.h"
#include "fenkcolor.h"

G_BEGIN_DECLS

/* fenk.Image, fenk.Vectors: the ID right after the object header. */
typedef struct {
  PyObject_HEAD
  gint32 ID;
} PyFenkImage;

typedef PyFenkImage PyFenkVectors;

/* fenk.Drawable and its subclasses fenk.Layer and fenk.Channel: the ID,
 * then the drawable handle slot (filled on demand by fenk_drawable_get,
 * detached when the object goes). */
typedef struct {
  PyObject_HEAD
  gint32 ID;
  FenkDrawable *drawable;
} PyFenkDrawable;

typedef PyFenkDrawable PyFenkLayer;
typedef PyFenkDrawable PyFenkChannel;

/* The UTF-8 text of a str, for a host function that takes a C string; NULL
 * with an exception when it cannot be one: the encoder's error, or
 * ValueError "embedded null character" (the host would see the text cut
 * short at the NUL). length, when given, receives its size in bytes. */
static inline const char *pyfenk_c_text(PyObject *text, Py_ssize_t *length) {
  Py_ssize_t size = 0;
  const char *utf8 = PyUnicode_AsUTF8AndSize(text, &size);
  if (!utf8) return NULL;
  if (memchr(utf8, '\0', (size_t)size)) {
    PyErr_SetString(PyExc_ValueError, "embedded null character");
    return NULL;
  }
  if (length) *length = size;
  return utf8;
}

typedef PyObject *(*PyFenkWrapID)(gint32 id);
typedef PyObject *(*PyFenkWrapDrawable)(FenkDrawable *drawable, gint32 id);
typedef PyObject *(*PyFenkWrapRGB)(const FenkRGB *rgb);
typedef PyObject *(*PyFenkWrapHSV)(const FenkHSV *hsv);

/* Positions in fenk._PyFenk_API (a PyCapsule named "fenk._PyFenk_API"
 * holding an array of pointers). The wrap functions return a new object
 * (None for the ID -1), or NULL with fenk.error set for an ID that is not an
 * item of that kind. */
enum {
  PYFENK_API_IMAGE_TYPE = 0,     /* PyTypeObject * */
  PYFENK_API_WRAP_IMAGE = 1,     /* PyFenkWrapID */
  PYFENK_API_DISPLAY_TYPE = 2,   /* not used by other modules */
  PYFENK_API_WRAP_DISPLAY = 3,   /* not used by other modules */
  PYFENK_API_DRAWABLE_TYPE = 4,  /* PyTypeObject * */
  PYFENK_API_WRAP_DRAWABLE = 5,  /* PyFenkWrapDrawable; handle may be NULL */
  PYFENK_API_LAYER_TYPE = 6,
  PYFENK_API_WRAP_LAYER = 7,
  PYFENK_API_CHANNEL_TYPE = 8,
  PYFENK_API_WRAP_CHANNEL = 9,
  PYFENK_API_VECTORS_TYPE = 10,
  PYFENK_API_WRAP_VECTORS = 11,
  PYFENK_API_ERROR_TYPE = 12,    /* PyObject *: the exception class fenk.error */
  /* PyFenkWrapID, for an ID that the caller has just found to be an item
   * of that kind (the candidates of a constraint): not looked up again. An
   * object of an ID that is not one behaves as that of a deleted one. */
  PYFENK_API_NEW_IMAGE = 13,
  PYFENK_API_NEW_LAYER = 14,
  PYFENK_API_NEW_CHANNEL = 15,
  PYFENK_API_NEW_VECTORS = 16,
  PYFENK_API_SIZE = 17
};

/* Positions in fenkcolor._PyFenkColor_API (a PyCapsule named
 * "fenkcolor._PyFenkColor_API"). The wrap functions copy the record. */
enum {
  PYFENKCOLOR_API_RGB_TYPE = 0,  /* PyTypeObject *: fenkcolor.RGB */
  PYFENKCOLOR_API_WRAP_RGB = 1,  /* PyFenkWrapRGB */
  PYFENKCOLOR_API_HSV_TYPE = 2,  /* PyTypeObject *: fenkcolor.HSV */
  PYFENKCOLOR_API_WRAP_HSV = 3,  /* PyFenkWrapHSV */
  PYFENKCOLOR_API_SIZE = 4
};

G_END_DECLS

#endif
