// ZPreviewCamera ("PreviewCamera"): turns its camera into a preview camera that flies by the
// free camera's controls at speed 100, kept free of roll; it keeps the camera's class update
// going while the scene is paused.
#pragma once

#include "engine/scene/baseconrout.h"

class ZPreviewCamera : public ZBaseConRout {
public:
    static constexpr float kSpeed = 100.0f;

    void FrameUpdate() override;
};
