// The style of the mods' object highlights that other parts of the renderer read. Only the
// saturation is kept yet; outlines, dimming and the vignette are not drawn.
#pragma once

// The saturation the post filter applies to the picture, 0..1 (1: unchanged).
float HighlightSaturation();
// Clamped to 0..1.
void HighlightSetSaturation(float value);
