// ZMirrorIntact ("MirrorIntact"): an inside check that passes its "entermirror" message on only
// while its mirror (a geom, or a group of them, carrying "ShotActivate") has not been shot.
#pragma once

#include "engine/events/checkinside.h"
#include "engine/scene/zgeomref.h"

class ZMirrorIntact : public CCheckInside {
public:
    static constexpr unsigned short kMsgEnterMirror = 2085;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Whether the mirror can be shot at all.
    void Init2() override;
    void SendMessage(unsigned short msg) override;
    // A group while any direct child still carries "ShotActivate", a geom while it does.
    static bool Intact(ZGEOM* mirror);

    ZGEOMREF m_rMirror;
    bool m_bMirrorBroken = false;
    bool m_bMirrorShootable = false;

    static const RTP::ZPropertyInfo Info;
};
