// ZCutSequencePlayer ("CutSequencePlayer"): chains cut sequences into one scene. Its list's
// members come in pairs, a cut-sequence geom and the camera that films it; started, it plays the
// first pair, the next each time the pair's camera reports "CutEnd", and after the last it tells
// its requester "CutEnd". It may play one sound alongside, which the first pair waits for. A saved
// game keeps only whether its first pair is to play at start (still due, or the chain it started
// at start under way, which the load plays again from its first pair).
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"

#include <cstdint>

class ZCutSequencePlayer : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    void PlayNext();

    bool m_bPlayAtStart = false;
    uint32_t m_rSound = 0;   // sound index; 0 = none

    bool m_bPlaying = false;
    int32_t m_iNextPair = 0;
    uint32_t m_rRequester = 0;
    uint32_t m_rReadyReceiver = 0;
    uint32_t m_rSoundObject = 0;
    bool m_bWaitForSound = false;

    static ZMessageResolver s_msgReplyWhenReady;
    static ZMessageResolver s_msgReady;
    static const RTP::ZPropertyInfo Info;
};
