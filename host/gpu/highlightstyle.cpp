#include "host/gpu/highlightstyle.h"

namespace {

float s_fHighlightSaturation = 1.0f;

}  // namespace

float HighlightSaturation()
{
    return s_fHighlightSaturation;
}

void HighlightSetSaturation(float value)
{
    s_fHighlightSaturation = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}
