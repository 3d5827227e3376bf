// ZFadeFullScreen: the full-screen fade of the cut-sequence cameras, a geom drawn as one sprite
// over the whole picture. The camera starts a fade with a copy of the current cut; the fade
// covers the picture in the cut's fade-in colour and clears over the fade-in frames, and covers
// it again in the fade-out colour over the cut's last fade-out frames.
#pragma once

#include "engine/events/cutsequencecuts.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/zstdobj.h"

class ZFadeFullScreen : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    ~ZFadeFullScreen() override;
    KVN_GEOM_CLASS_IDENTITY()

    const RTP::ZPropertyInfo& GetProperties() const override { return ZSTDOBJ::Info; }
    bool WantDrawBufferControl() override { return true; }
    bool DrawBufferViewUpdate(void* drawBuffer, void* view) override;
    void ClassInit() override;

    // Starts the fade of `cut` at cut-sequence frame `now`; Stop ends any fade.
    void Start(const SCut& cut, float now);
    void Stop() { m_Cut.m_lKeys = 0; }
    // The colour the sprite gets at cut-sequence frame `now`, false when nothing is drawn (the
    // fade ends when it is over).
    bool Colour(float now, uint32_t* color);

    float m_fStart = 0.0f;
    SCut m_Cut{};
    uint32_t* m_pPrimList = nullptr;
    SSpriteArray m_Header{};
    SSpriteArrayElement m_Element{};
};
