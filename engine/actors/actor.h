// ZActor: the engine's generic non-player character. For now only what sound events need: its
// audible-room list, its state and flag word, its hearing point and the delivery of what it
// heard; it does not walk, steer or animate yet.
#pragma once

#include "engine/actors/lnkwhands.h"
#include "engine/foundation/reftab.h"

#include <cstdint>

class ZActor : public ZLNKWHANDS {
public:
    using ZLNKWHANDS::ZLNKWHANDS;

    KVN_GEOM_CLASS_IDENTITY()

    enum : uint32_t { kMask1Default = 0x01988081, kSkipSoundEvents = 0x10000000 };
    enum : uint8_t { kMsgSoundHeard = 0 };
    // Engine message number of one heard sound (shared with the script modules).
    static constexpr unsigned short kMsgHeard = 2052;

    virtual REFTAB* GetAudibleRoomList() const { return m_pAudibleRoomList; }
    // Sends itself message 2052 with a copy of each heard-sound record.
    virtual void OnSound(REFTAB* heard);
    virtual int GetActorState() const { return m_ActorState; }
    // Whether this actor accepts seeing the player now.
    virtual bool VerifyPlayerVisible() { return true; }
    bool SkipsSoundEvents() const { return (m_Mask1 & kSkipSoundEvents) != 0; }

    REFTAB* m_pAudibleRoomList = nullptr;
    int8_t m_ActorState = 1;
    uint32_t m_Mask1 = kMask1Default;
};
