// ZAnimSequence ("AnimSequence"): swaps sets of scene objects in three stages, pre, run and
// post. A message starts the run stage, which passes to the post stage after a fixed time; a
// second message jumps to the end state. Objects are shown and hidden in place, or duplicated
// into the sequence's group on entering a stage and deleted on leaving it.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

class ZAnimSequence : public ZBaseConRout {
public:
    ZAnimSequence();

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void Init2() override {}
    void CopyData(ZEventBase* source) override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    void AddRemapGeom(REF source, REF copy);
    // The copy registered first for `source`, or 0.
    REF GetRemapGeom(REF source) const;
    // `result` = the refs of `a` that `b` does not hold, in `a`'s order.
    static void RefTabSub(REFTAB& result, const REFTAB* a, const REFTAB& b);
    void SwitchSequenceObjects(const REFTAB& from, const REFTAB& to);
    void PreToRun() { SwitchSequenceObjects(m_rtPre, m_rtRun); }
    void RunToPost() { SwitchSequenceObjects(m_rtRun, m_rtPost); }
    void StartSequence();
    void StopSequence();

    ZMsg m_msgStart;
    REFTAB m_rtPre;
    REFTAB m_rtRun;
    REFTAB m_rtPost;
    ZGEOMREF m_rFirst;
    ZGEOMREF m_rSecond;
    float m_fRunTime = 0.0f;
    bool m_bUseCopies = false;

    unsigned short m_msgSetPostLevel = 0;
    TIMETYPE m_tStartTime;
    bool m_bRunning = false;
    REFTAB m_rtRemap;   // source geom ref, then the ref of its copy

    static const RTP::ZPropertyInfo Info;
};
