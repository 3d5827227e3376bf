#include "engine/render/staticshadow.h"

float g_fStaticShadowSampleHeightLimit = 10000.0f;

void SetStaticShadowSampleHeightLimit(float limit)
{
    g_fStaticShadowSampleHeightLimit = limit;
}
