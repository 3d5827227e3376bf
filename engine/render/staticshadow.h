// Static shadow sampling of the views. So far only the height limit the render sets after a
// scene load is kept; the sampling itself is not here yet.
#pragma once

extern float g_fStaticShadowSampleHeightLimit;

void SetStaticShadowSampleHeightLimit(float limit);
