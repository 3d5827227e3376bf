// ZTK3AccessoryGeom: a boned accessory that can be hidden in the views the player sees through
// his own eyes; mirrors always show it.
#pragma once

#include "engine/actors/lnkobj.h"

class ZTK3AccessoryGeom : public ZLNKOBJ {
public:
    using ZLNKOBJ::ZLNKOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool WantViewPrimHideUnhideRequest() override { return true; }
    // Hidden only when it asks to be in first person and the player's camera is first-person
    // or the player's view flags say so (bit 2).
    bool WantViewPrimHide(int view, bool flag) override;
    bool WantViewPrimHideMirrors(int) override { return false; }

    bool m_bHideInFirstPerson = false;

    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = 2098261;
};
