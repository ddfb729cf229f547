// The demo kernel's test picture.
#pragma once

#include "kernel_tables.h"

// Eight vertical bars, from left to right: black, red, green, yellow, blue, magenta, cyan, white.
// Everything about the display comes from the table.
void draw_colour_bars(const framebuffer_info_table& screen);
