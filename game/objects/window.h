// ZWindowNormal ("WindowNormal"): a fixed opening in a room exit whose sound openness follows its
// closed property and any door on the same geom.
#pragma once

#include "game/objects/door.h"

class ZWindowNormal : public ZOpeningBase {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Fully open for sound when the window is not closed or the door on its geom is open;
    // otherwise closed, in both cases with the door's share.
    void PostInit2() override;
    // "MsgAdjustSoundGraph" (a pointer to the openness) passes that openness with a full share.
    int Command(unsigned short id, void* data) override;

    bool m_bClosed = false;

    static const RTP::ZPropertyInfo Info;
};
