// ZActorCommunication ("ZBoxPrimitive_ActorCommunication", "ActorCommunication"): the level's
// message relay between characters. Scripts register actors as radio users on channels and have
// a message passed to a channel, to its nearest users, to the nearest until enough fighting
// strength is called, to every tracked body within a range, to every user, or to every body in
// a box. Each delivery is the receiver's own command, sent without a sender. One per level; it
// registers with the game data at Init.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZGEOM;
class ZLIST;

class ZActorCommunication : public ZBaseConRout {
public:
    static constexpr int kMaxUsers = 100;
    static constexpr int kMaxBoxEntities = 1000;

    struct SRadioUser {
        uint64_t m_rUser = 0;
        int8_t m_iChannel = 0;
    };

    ZActorCommunication() = default;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void Init2() override;
    void CopyData(ZEventBase*) override {}

    // Ignored when 100 users are registered; a user may be registered twice.
    void RegisterRadioUser(unsigned long user, int channel);
    void SendRadioMessage(unsigned long sender, int channel, unsigned short id, void* payload);
    void SendRadioMessageToClosestN(unsigned long sender, int channel, int count, unsigned short id, void* payload);
    // The summed combat strength of the actors called (it may pass the need by the last one's).
    float SendRadioMessageToNeededForce(unsigned long sender, int channel, float need, unsigned short id,
                                        void* payload);
    void SendRangedMessage(unsigned long sender, float range, unsigned short id, void* payload);
    void SendGlobalEvent(unsigned long sender, unsigned short id, void* payload);
    // Bodies inside the box: actors and the player found on the navigation mesh (dead ones too);
    // the second form every tracked body. Neither needs a relay.
    static void SendEventToActorsInBox(unsigned long box, unsigned short id, void* payload);
    static void SendEventToActorsInBox2(unsigned long box, unsigned short id, void* payload);
    // One distance per record, -1 for those that are no candidates.
    void CalculateDistances(unsigned long sender, int channel, const float* from, float* distances);
    static bool IsReceiverDead(ZGEOM* geom);

    // The level's relay kept in the game data; null without one.
    static ZActorCommunication* Level();

    SRadioUser m_aUsers[kMaxUsers];
    int32_t m_nUsers = 0;
    ZLIST* m_pTrackLinkObjects = nullptr;

    static const RTP::ZPropertyInfo Info;

private:
    // The nearest candidate left (of equal distances the first), taken out; -1 when none.
    static int TakeNearest(float* distances, int count);
};
