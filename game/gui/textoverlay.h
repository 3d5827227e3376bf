// Draws the GUI's text objects onto a picture: every text object with a text and some opacity,
// at its anchor on the 2-D screen (the render's size stretched over the picture), placed by its
// alignment, in its colour and alpha. ImGui's built-in bitmap font, enlarged to whole pixels,
// stands in for the GUI fonts, and lines break only at line feeds.
#pragma once

#include <cstdint>

// rgba: width × height pixels, 4 bytes each, rows without padding. Nothing without texts.
void GuiTextDrawOnto(uint8_t* rgba, int width, int height);
