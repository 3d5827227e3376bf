// The draw-distance setting as a camera sees it: the scale of its far distance, and of the
// distances its scenery picks levels of detail by.
#pragma once

class ZCameraSpace;

// 1 for a camera space that keeps its distances unscaled (its first flag byte, an orthographic
// camera); otherwise the renderer's draw-distance scale (g_fPortDrawDistanceScale) when the space
// walks rooms (its gates byte), else 1. A null space gives 1.
float PortDrawDistanceScale(const ZCameraSpace* space);
