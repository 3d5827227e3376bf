// ZM02_PartyController ("ZGEOM_M02_PartyController", "M02_PartyController"): the guests of the
// garden party in mission M02. Needs grow every half second; every half second the first idle
// guest is given the action of its pressing need at a spot it reserves (bar, smoking place,
// toilet, seat, talk spot, lap-dance place), and told so by a party message. Its script reports
// "evM02_ActionFinished"; the spot is freed and the needs change. Guests pair up for talks,
// flirts and dances; dead guests are dropped every three seconds.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>
#include <vector>

class ZGEOM;

struct SPartyEntity {
    uint64_t m_rActor = 0;
    int32_t m_iKind = 0;
    int32_t m_eCommand = 0;
    SPartyEntity* m_pActionPartner = nullptr;
    float m_fDrink = 0.0f;
    float m_fSmoke = 0.0f;
    float m_fToilet = 0.0f;
    float m_fFlirt = 0.0f;
    float m_fFifth = 0.0f;
    float m_fTalk = 0.0f;
    int32_t m_iDrinksUntilDrunk = 3;
    int32_t m_iIndex = -1;
};

struct SPartyWaypoint {
    uint64_t m_rGeom = 0;
    int32_t m_iType = 0;
    SPartyEntity* m_pUsedBy = nullptr;
};

class ZM02_PartyController : public ZBaseConRout {
public:
    enum : int32_t {
        kIdleParty = 1, kIdlePier = 2, kPierBar = 4, kPierExit = 8, kStand = 16, kTalkSpot = 32, kSeat = 64,
        kSeat2 = 128, kSmoke = 256, kPost = 512, kPartyBar = 1024, kToilet = 2048, kToilet2 = 4096,
        kTalking = 8192, kLapDance = 32768, kFifth = 65536, kPartyEntrance = 1,
    };
    static constexpr int kLists = 14;
    static constexpr int kMaxGuests = 256;
    static constexpr int kMaxSpots = 512;
    static constexpr float kStartValue = 19771216.0f;

    ZM02_PartyController();

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    SPartyEntity* GetEntityByRef(uint64_t ref);
    SPartyWaypoint* GetWaypointByRef(uint64_t ref);
    SPartyWaypoint* GetWaypointByUser(const SPartyEntity* guest);
    SPartyEntity* GetEntityByAction(int32_t bits);
    static bool IsGuestOnPier(const SPartyEntity& guest) { return (guest.m_eCommand & (kIdlePier | kPierBar)) != 0; }
    // The spot of one of the types: free ones (user kinds 0) or those held by a guest of one of
    // the kinds standing at it; the nearest to the guest's actor, else the first (random order
    // without a guest when asked).
    SPartyWaypoint* GetCustomWaypoint(int32_t types, SPartyEntity* guest, int32_t userKinds, bool random);
    int GetEntityNeed(SPartyEntity* guest, bool spotTest);
    void UpdateEntityNeeds();
    void ControlGuests();
    void LockWaypointForEntity(SPartyWaypoint* spot, SPartyEntity* guest);
    void LockWaypointForEntityCouple(SPartyWaypoint* spot, SPartyEntity* guest, SPartyEntity* partner);
    void UnlockWaypoint(SPartyWaypoint* spot);
    void UnlockCurrentEntityWaypoint(SPartyEntity* guest);
    void EntityCommandFinished(SPartyEntity* guest);
    static bool IsEntityDead(const SPartyEntity& guest);
    void RemoveDeadEntities();

    // The scene's lists of guests and spots, in the order of the property list.
    REFTAB m_List1{8, 0}, m_List2{8, 0}, m_List3{8, 0}, m_List4{8, 0}, m_List5{8, 0}, m_List6{8, 0}, m_List7{8, 0};
    REFTAB m_List8{8, 0}, m_List9{8, 0}, m_List10{8, 0}, m_List11{8, 0}, m_List12{8, 0}, m_List13{8, 0};
    REFTAB m_List14{8, 0};
    ZGEOMREF m_rPartyBar;
    ZGEOMREF m_rPartyBarCounter;
    ZGEOMREF m_rPierBar;
    ZGEOMREF m_rPierBarCounter;
    ZGEOMREF m_rPierExit;
    ZGEOMREF m_rPartyEntrance;
    float m_fNeedsTimer = 0.5f;
    float m_fSpareTimer = 1.0f;
    float m_fControlTimer = 0.5f;
    float m_fCleanupTimer = 3.0f;
    float m_fStartDelay = 1.0f;
    std::vector<SPartyEntity> m_Guests;
    std::vector<SPartyWaypoint> m_Spots;

    static const RTP::ZPropertyInfo Info;

private:
    void Send(const SPartyEntity* guest, unsigned short id, const uint64_t* words);
    void Reserve(SPartyWaypoint* spot, SPartyEntity* guest) { LockWaypointForEntity(spot, guest); }
    void WaitForTalk(SPartyEntity* guest);
    ZGEOM* ActorGeom(const SPartyEntity* guest) const;
};
