// The HUD's sprite shift, read by the draw buffer when sprite arrays are handed over. The HUD
// does not set it yet, so it stays 0.
#include "engine/render/drawbuffer.h"

float g_fPortSpriteShiftX = 0.0f;
