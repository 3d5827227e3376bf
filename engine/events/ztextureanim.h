// ZTextureAnim ("TextureAnim"): steps through the frames of the animated texture of its
// object's primitive, at a speed in frames per second, until the primitive shows none.
#pragma once

#include "engine/scene/baseconrout.h"

class ZTextureAnim : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 4; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    float m_fSpeed = 0.0f;
    float m_fFrame = 0.0f;

    static const RTP::ZPropertyInfo Info;

private:
    void Apply();
};
