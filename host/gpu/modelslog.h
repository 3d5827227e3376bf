// The optional per-frame model log (KELVANE_MODELS_LOG=N: every N-th frame): the view reports
// every geom it draws; when the frame changes, the camera that drew the most geoms gets one line
// per geom with its distance, level of detail and triangles.
#pragma once

#include <cstdint>

struct ZGeomDrawEntry;
struct ZGeomViewEntry;

constexpr uint32_t kModelsLogMax = 64;

void ModelsTraceDraw(const ZGeomDrawEntry* geom, const ZGeomViewEntry* view, const void* cameraView,
                     const float* cameraPosition, uint32_t triangles);
// Geoms recorded for the frame being logged (tests).
uint32_t ModelsTraceCount();
