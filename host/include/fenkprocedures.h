/* libfenk: the procedure database, the editor's registered procedures as a
 * plug-in sees them (listed and searched by the procedure browser). */
#ifndef FENK_PROCEDURES_H
#define FENK_PROCEDURES_H

#include <glib.h>

G_BEGIN_DECLS

typedef enum {
  FENK_PROC_INTERNAL,  /* built into the editor */
  FENK_PROC_PLUGIN,    /* a plug-in's procedure */
  FENK_PROC_EXTENSION, /* a plug-in that keeps running */
  FENK_PROC_TEMPORARY  /* installed by a running plug-in */
} FenkProcType;

typedef enum {
  FENK_PARAM_INT32,
  FENK_PARAM_FLOAT,
  FENK_PARAM_STRING,
  FENK_PARAM_COLOR,
  FENK_PARAM_IMAGE,
  FENK_PARAM_DRAWABLE,
  FENK_PARAM_LAYER,
  FENK_PARAM_CHANNEL,
  FENK_PARAM_VECTORS,
  FENK_PARAM_INT32ARRAY,
  FENK_PARAM_INT8ARRAY,
  FENK_PARAM_FLOATARRAY,
  FENK_PARAM_STRINGARRAY
} FenkParamType;

typedef struct {
  FenkParamType type;
  const gchar *name;
  const gchar *description;
} FenkParamDef;

typedef struct {
  const gchar *name;
  const gchar *blurb; /* one line */
  const gchar *help;  /* a paragraph */
  const gchar *author;
  const gchar *copyright;
  const gchar *date;
  const gchar *menu_path; /* may be NULL */
  FenkProcType type;
  gint n_params;
  const FenkParamDef *params;
  gint n_return_vals;
  const FenkParamDef *return_vals;
} FenkProcedure;

/* How fenk_procedures_search matches the text. */
typedef enum {
  FENK_PROC_MATCH_NAME,        /* the name; '-' and '_' are the same */
  FENK_PROC_MATCH_DESCRIPTION, /* the blurb or the help */
  FENK_PROC_MATCH_AUTHOR       /* author or copyright holder */
} FenkProcMatch;

/* The procedures, sorted by name; the records live as long as the process. */
gint fenk_procedures_count(void);
const FenkProcedure *fenk_procedures_nth(gint index); /* NULL outside the range */
const FenkProcedure *fenk_procedures_lookup(const gchar *name); /* NULL if unknown */
/* Procedures whose field contains text, case-insensitively, in name order;
 * NULL or "" matches all. A newly allocated array (g_free) of *n_matches
 * borrowed records. */
const FenkProcedure **fenk_procedures_search(const gchar *text, FenkProcMatch match,
                                             gint *n_matches);
/* "INT32", "DRAWABLE" and so on (static, as the next: not to be freed). */
const gchar *fenk_param_type_name(FenkParamType type);
/* "Internal procedure", "Plug-in" and so on, in English (marked for
 * translation: a display passes it through _()). */
const gchar *fenk_proc_type_name(FenkProcType type);

G_END_DECLS

#endif
