// Placement of the touch controls for the current mode and viewport.
#pragma once

#include "host/input/touchcore.h"

constexpr int kTouchVesprinAnchors = 16;

// The layout's unit U, scale V and usable area (left, top, right and bottom edges).
struct STouchLayoutMetrics {
    float m_fUnit;
    float m_fScale;
    float m_fLeft;
    float m_fTop;
    float m_fRight;
    float m_fBottom;
};

STouchLayoutMetrics TouchLayoutMetrics(const STouchViewportSDL& view, float touchScale);
// Places the controls of the core state's mode on its viewport.
void ComputeLayout();
// A row of the Vesprin anchor table: the control id, and its fx, fy pair.
int TouchVesprinAnchorId(int row);
const float* TouchVesprinAnchor(int row);
