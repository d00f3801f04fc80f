/* Colours typed as text: what a colour hex entry takes. */
#ifndef FENK_COLOR_TEXT_H
#define FENK_COLOR_TEXT_H

#include "fenkcolor.h"

G_BEGIN_DECLS

/* Reads text as the entry takes it, spaces around it ignored: hex
 * ("ff8800", "#f80"), else a colour the toolkit names ("yellow",
 * "rgb(255,128,0)"). Sets red, green and blue only, each from 0.0 to 1.0;
 * FALSE (and the colour left alone) for other text. */
gboolean fenk_color_hex_entry_parse(const gchar *text, FenkRGB *color);

G_END_DECLS

#endif
