#include "tools/glyph_font_writer.h"
