// ZCheckInsideRoom ("CheckInsideRoom"): watches which room one game actor or the player is in,
// and tells its receivers when it enters one of the listed rooms or leaves them.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

class ZROOM;
class ZTesker3;
class ZTK3Actor;

class ZCheckInsideRoom : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Finds the watched one; a ref that is neither a game actor nor the player removes the
    // routine.
    void PostInit() override;
    void TimeUpdate() override;
    // `msg` to every receiver, from the routine's geom.
    void SendMessage(unsigned short msg);
    // The watched one's current room (null for none).
    ZROOM* CurrentRoom() const;

    REFTAB m_Rooms{1, 0};
    ZGEOMREF m_rWatched;
    REFTAB m_Receivers{1, 0};
    ZMsg m_msgEnter;
    ZMsg m_msgLeave;
    ZTesker3* m_pPlayer = nullptr;
    ZTK3Actor* m_pActor = nullptr;
    ZROOM* m_pLastRoom = nullptr;
    bool m_bInside = false;

    static const RTP::ZPropertyInfo Info;
};
