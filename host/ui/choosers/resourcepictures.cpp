// The pictures of libfenk's resources that the select buttons and their
// choosers show.
#include <cmath>

#include "fenkchoosersui.h"
#include "selectbuttonparts.h"

static void set_source(cairo_t *cr, const FenkRGB &c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Paints over the whole w by h area from the origin; with a null info it stays plain white. The
// context is not saved or restored, so its source stays changed afterwards. Only the font case
// uses widget.
void fenk_paint_resource(cairo_t *cr, GtkWidget *widget, FenkResourceKind kind,
                         const FenkResourceInfo *info, double w, double h) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (!info) return;
  switch (kind) {
    case FENK_RESOURCE_PATTERN: {
      // A size of zero or less falls back to 4, since a zero tile would keep both loops from
      // ending.
      double tile = info->size > 0 ? info->size : 4;
      for (int y = 0; y * tile < h; y++)
        for (int x = 0; x * tile < w; x++) {
          // Alternates two colours as a checkerboard; with a single colour, index 1 falls back to
          // 0.
          set_source(cr, info->colors[(x + y) % 2 < info->n_colors ? (x + y) % 2 : 0]);
          cairo_rectangle(cr, x * tile, y * tile, tile, tile);
          cairo_fill(cr);
        }
      break;
    }
    case FENK_RESOURCE_GRADIENT: {
      cairo_pattern_t *gradient = cairo_pattern_create_linear(0, 0, w, 0);
      for (int i = 0; i < info->n_colors; i++) {
        const FenkRGB &c = info->colors[i];
        // Spreads the stops evenly: three colours land at 0, 0.5 and 1. A lone colour takes 0,
        // avoiding a division by zero.
        double offset = info->n_colors > 1 ? double(i) / (info->n_colors - 1) : 0.0;
        cairo_pattern_add_color_stop_rgb(gradient, offset, c.r, c.g, c.b);
      }
      cairo_set_source(cr, gradient);
      cairo_paint(cr);
      cairo_pattern_destroy(gradient);
      break;
    }
    case FENK_RESOURCE_PALETTE:
      for (int i = 0; i < info->n_colors; i++) {
        set_source(cr, info->colors[i]);
        // Rounding the left edge down and the width up leaves no gaps: five colours over 96 pixels
        // start at 0, 19, 38, 57 and 76, each 20 wide, and the next swatch covers the overlap.
        cairo_rectangle(cr, std::floor(w * i / info->n_colors), 0, std::ceil(w / info->n_colors), h);
        cairo_fill(cr);
      }
      break;
    case FENK_RESOURCE_BRUSH: {
      // A tip of a pixel or two would vanish in its own soft edge: small
      // tips are shown as a hard dot of at least 4 pixels.
      double radius = std::fmin(info->size, std::fmin(w, h) - 2) / 2;
      const bool tiny = radius < 2.5;
      radius = std::fmax(radius, 2.0);
      cairo_pattern_t *tip = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, radius);
      cairo_pattern_add_color_stop_rgba(tip, 0, 0, 0, 0, 1);
      // Opaque out to the hardness fraction of the radius, then fading to transparent at the rim;
      // a tiny tip stays opaque throughout.
      cairo_pattern_add_color_stop_rgba(tip, tiny ? 1.0 : info->hardness, 0, 0, 0, 1);
      cairo_pattern_add_color_stop_rgba(tip, 1, 0, 0, 0, tiny ? 1 : 0);
      cairo_set_source(cr, tip);
      cairo_arc(cr, w / 2, h / 2, radius, 0, 2 * G_PI);
      cairo_fill(cr);
      cairo_pattern_destroy(tip);
      break;
    }
    case FENK_RESOURCE_FONT: {
      PangoLayout *layout = gtk_widget_create_pango_layout(widget, "Aa");
      PangoFontDescription *font = pango_font_description_from_string(info->name);
      // An absolute size is in device units, not points, so the text follows the picture's height:
      // 32 gives 26 pixels.
      pango_font_description_set_absolute_size(font, std::fmax(h - 6, 4) * PANGO_SCALE);
      pango_layout_set_font_description(layout, font);
      int tw = 0, th = 0;
      pango_layout_get_pixel_size(layout, &tw, &th);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, (w - tw) / 2, (h - th) / 2);
      pango_cairo_show_layout(cr, layout);
      pango_font_description_free(font);
      g_object_unref(layout);
      break;
    }
  }
}

// Pictures wide enough for a gradient's or a palette's colours to read.
static void picture_size(FenkResourceKind kind, int *w, int *h) {
  const bool strip = kind == FENK_RESOURCE_GRADIENT || kind == FENK_RESOURCE_PALETTE;
  *w = strip ? 96 : 40;
  *h = strip ? 24 : 32;
}

// The caller owns the returned surface and releases it with cairo_surface_destroy.
cairo_surface_t *fenk_resource_picture(GtkWidget *widget, FenkResourceKind kind,
                                  const FenkResourceInfo *info) {
  int w, h;
  picture_size(kind, &w, &h);
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t *cr = cairo_create(surface);
  fenk_paint_resource(cr, widget, kind, info, w, h);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);  // a frame: white swatches show on white rows
  cairo_set_line_width(cr, 1.0);
  // The half-pixel inset puts the one-pixel line exactly on the outermost pixels instead of
  // blurring it across two.
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return surface;
}
