// The costume guards on the bench: the guards' outfit read at each start, the suit x weapon rule,
// zone 15 against zone 16, the hit effects by damage kind and hit class, the rooms; the door's
// silent first 30 s and its own refusal count and admission lines; the hotel's raised level and
// its attack on call; the office's order to the delivery guy or to the disguised player, its
// reaction to the placed suitcase and its attack on the watched item.
#include "scripts/missions/m06/tests/m06deliverybench.h"

#include "game/actors/tk3actordamage.h"

namespace {

class M06Costumeguards : public kvntest::M06DeliveryBench {
protected:
    M06::SCostumeguardRecords& G() const { return M06::g_Costumeguards; }
    ZScriptC* NewBase(const char* name = "Guard")
    {
        return NewGuard(name, "m06_m06_costumeguard", {N("HitList"), N("RoomList")});
    }
    ZScriptC* NewDoor()
    {
        return NewGuard("Door", "m06_m06_costumeguarddoor",
                        {N("HitList"), N("RoomList"), N("BirdSuit")});
    }
    ZScriptC* NewHotel()
    {
        return NewGuard("Hotel", "m06_m06_costumeguardhotel",
                        {N("HitList"), N("RoomList"), N("HotelPost")});
    }
    ZScriptC* NewOffice()
    {
        return NewGuard("Office", "m06_m06_costumeguardoffice",
                        {N("HitList"), N("RoomList"), N("Guy"), N("OfficePost"), N("DelSuit"), N("Watched")});
    }
    static _STATECONTROLLER* Cg(M06::ECostumeguardState s) { return M06::CostumeguardState(s); }
    _STATECONTROLLER* Path() const { return &M06::Library().m_Basefunc.m_FollowPath.m_State; }
    static uint32_t& Level(ZScriptC* s) { return PcVars(Root(s))->m_StoredPerception.m_lLevel; }
    template <class V>
    static V* VarsOf(ZScriptC* s)
    {
        return reinterpret_cast<V*>(Root(s)->m_pInstanceVars);
    }
};

// Each class on its base, with its own property codes after the guard's; every start reads the
// guards' suit (F1) and weapon (GetGuardSuit) from the level control; each class's own start.
TEST_F(M06Costumeguards, EachStartReadsTheOutfitAndSetsItsOwnStart)
{
    EXPECT_EQ(G().m_Base.m_Class.m_pBase, &M06::Library().m_Guard.m_Class);
    for (const M06::SCostumeguardClass* c : {&G().m_Door, &G().m_Hotel, &G().m_Office}) {
        EXPECT_EQ(c->m_Class.m_pBase, &G().m_Base.m_Class) << c->m_Class.m_pName;
        EXPECT_EQ(c->m_Root.m_nClassLevel, G().m_Base.m_Root.m_nClassLevel + 1) << c->m_Class.m_pName;
    }
    EXPECT_EQ(G().m_Office.m_apPlaces[M06::kCgPlaceTellDeliveryGuy], Cg(M06::kCgOfficeTellDeliveryGuy));
    EXPECT_EQ(G().m_Door.m_apPlaces[M06::kCgPlaceTellDeliveryGuy], nullptr);
    M06::CostumeguardStatics() = {};
    ZScriptC* door = NewDoor();
    EXPECT_EQ(M06::CostumeguardStatics().savedGuardSuit, kGuardSuit);
    EXPECT_EQ(M06::CostumeguardStatics().savedGuardWeapon, kGuardWeapon);
    EXPECT_TRUE(PcVars(Root(door))->m_lPerceptionFlags & (1u << 9));
    EXPECT_EQ(VarsOf<M06::SCostumeguarddoorVars>(door)->m_rRejectedSuit, N("BirdSuit"));
    ZScriptC* hotel = NewHotel();
    EXPECT_FALSE(PcVars(Root(hotel))->m_lPerceptionFlags & (1u << 9));
    EXPECT_EQ(PcVars(Root(hotel))->m_pIdleState, Cg(M06::kCgHotelWalkToGuardPost));
    ZScriptC* office = NewOffice();
    EXPECT_EQ(PcVars(Root(office))->m_pIdleState, Path());
    EXPECT_EQ(VarsOf<M06::SCostumeguardofficeVars>(office)->m_rWatchedItem, N("Watched"));
    Frames(20);
    EXPECT_GE(Count("Zactor__Movetolocationq(" + Gs(hotel) + ", " + std::to_string(N("HotelPost"))), 1u);
}

// Kind 2 in the guards' suit with the guards' weapon: level 0; any other suit, weapon or kind:
// the level the converter computed.
TEST_F(M06Costumeguards, OnlyTheGuardsSuitWithTheGuardsWeaponGoesUnseen)
{
    ZScriptC* g = NewBase();
    struct SCase {
        uint64_t m_rSuit, m_rWeapon;
        uint32_t m_lKind, m_lWant;
    };
    const uint64_t other = 999;
    for (const SCase& c : std::vector<SCase>{{kGuardSuit, kGuardWeapon, SeenTesker, 0},
                                             {kGuardSuit, other, SeenTesker, 3},
                                             {other, kGuardWeapon, SeenTesker, 3},
                                             {other, other, SeenTesker, 3},
                                             {kGuardSuit, kGuardWeapon, SeenWeapon, 3}}) {
        SCOPED_TRACE(std::to_string(c.m_rSuit) + " x " + std::to_string(c.m_rWeapon) + " kind " +
                     std::to_string(c.m_lKind));
        m_rSuit = c.m_rSuit;
        m_rWeapon = c.m_rWeapon;
        PerceptionRecord r{};
        r.m_lKind = c.m_lKind;
        SPcFinalLevelArgs a{0, 0, 3, 99, &r};
        PcCallSlot<PcAdjustFinalPerceptionLevel>(Root(g), a);
        EXPECT_EQ(a.m_lResult, c.m_lWant);
    }
}

// Kind 9 is dropped by every costume guard in zone 15 and reaches the guard in zone 16, at level
// 4 for the hotel guard (the others keep the level it came with).
TEST_F(M06Costumeguards, AForbiddenZoneCountsOnlyInZone16AndAtLevelFourAtTheHotel)
{
    ZScriptC* guards[3] = {NewBase(), NewDoor(), NewHotel()};
    Frames(5);
    for (uint64_t zone : {15u, 16u})
        for (ZScriptC* g : guards) {
            SCOPED_TRACE(std::to_string(zone) + " " + Root(g)->m_pClass->m_pName);
            m_lZone = zone;
            PerceptionRecord r{};
            r.m_lKind = SeenInUnallowedZone;
            r.m_rSource = m_rTesker;
            r.m_lLevel = 2;
            const size_t from = Mark();
            g->Command(kScriptMsg_perception, &r);
            Frames(1);
            const long asked = FirstTraced("Silevelcontrol__Getcurrentzone", from);
            ASSERT_GE(asked, 0);
            EXPECT_EQ(FirstTraced("Zactor__Getlookat(" + Gs(g), static_cast<size_t>(asked)) >= 0, zone == 16);
            EXPECT_EQ(r.m_lLevel, g == guards[2] ? 4u : 2u);
        }
}

// Damage kind 1 with hit class 1-4 moves and activates the hit effects; class 5, class 0 or kind
// 2 moves none. The rooms: an empty list holds no point; a listed room holds its own.
TEST_F(M06Costumeguards, HitEffectsByDamageKindAndHitClassAndTheRooms)
{
    ZScriptC* g = NewBase();
    m_Lists[N("HitList")] = {N("Spark1"), N("Spark2")};
    struct SHit {
        int32_t m_iKind, m_iClass;
        bool m_bShown;
    };
    for (const SHit& h : std::vector<SHit>{{1, 1, true}, {1, 4, true}, {1, 5, false}, {1, 0, false}, {2, 1, false}}) {
        SCOPED_TRACE(std::to_string(h.m_iKind) + "/" + std::to_string(h.m_iClass));
        const size_t from = Mark();
        SActorDamage d{};
        d.m_vHitPos[0] = 1.0f;
        d.m_vHitPos[1] = 2.0f;
        d.m_vHitPos[2] = 3.0f;
        d.m_iKind = h.m_iKind;
        d.m_iBone = h.m_iClass;
        g->Command(kScriptMsg_actordamage, &d);
        EXPECT_EQ(Count("Zgeom__Setposition(", from), h.m_bShown ? 2u : 0u);
        EXPECT_EQ(Count(Sent(kScriptMsg_activate, N("Spark2")), from), h.m_bShown ? 1u : 0u);
    }
    M06::SPointInRoomArgs in{{1.0f, 2.0f, 3.0f}, 7};
    PcCallSlot<M06::CsIsPointInRoom>(Root(g), in);
    EXPECT_EQ(in.m_lResult, 0u);
    m_Lists[N("RoomList")] = {N("Room1"), N("Room2")};
    m_pWorld->Function("Zgeom__Checkworldpointinside",
                       [this](ScriptCall* c) { c->m_lWordResult = c->m_aWords[0] == N("Room2") ? 1u : 0u; });
    PcCallSlot<M06::CsIsPointInRoom>(Root(g), in);
    EXPECT_EQ(in.m_lResult, 1u);
    g->Command(kScriptMsg_checkinsideroomenter, nullptr);
    EXPECT_EQ(M06::CsVars(Root(g))->m_bInRoom, 1);
    g->Command(kScriptMsg_checkinsideroomleave, nullptr);
    EXPECT_EQ(M06::CsVars(Root(g))->m_bInRoom, 0);
}

// The rejected suit at the door: nothing in the first 30 s of game time (kept as built: the last
// rejection starts at 0), then the turn and the line once, then once a 30 s at most; not while
// the guard's level is 2 or more; another suit never.
TEST_F(M06Costumeguards, TheDoorTurnsTheSuitAwayAtMostOnceIn30Seconds)
{
    ZScriptC* door = NewDoor();
    const std::string line = "GuardRejectsTKAsBirdTerrorist";
    auto enter = [&](uint64_t suit, uint32_t level) {
        m_rSuit = suit;
        Level(door) = level;
        const size_t from = Mark();
        door->Command(kScriptMsg_checkinsideenter, nullptr);
        Frames(15);
        return Count(line, from);
    };
    ASSERT_LT(m_fNow, 29.0f);
    EXPECT_EQ(enter(N("BirdSuit"), 0), 0u);
    while (m_fNow < 31.0f)
        Frame(1.0f);
    EXPECT_EQ(enter(N("OtherSuit"), 0), 0u);
    EXPECT_EQ(enter(N("BirdSuit"), 2), 0u);
    EXPECT_EQ(enter(N("BirdSuit"), 1), 1u);
    EXPECT_EQ(enter(N("BirdSuit"), 0), 0u);
    const float last = VarsOf<M06::SCostumeguarddoorVars>(door)->m_fLastRejectTime;
    EXPECT_GT(last, 30.0f);
    while (m_fNow < last + 29.5f)
        Frame(1.0f);
    EXPECT_EQ(enter(N("BirdSuit"), 0), 0u);
    while (m_fNow < last + 30.5f)
        Frame(0.5f);
    EXPECT_EQ(enter(N("BirdSuit"), 0), 1u);
}

// The door's own warnings follow its own count whatever the step: line 01, line 02, the attack,
// then silence; its access answer speaks the bird-terrorist line and denies; after the frisk
// turn only a player let in by clothing hears the two suitcase lines.
TEST_F(M06Costumeguards, TheDoorsOwnLinesFollowItsOwnCount)
{
    ZScriptC* door = NewDoor();
    Frames(3);
    std::vector<std::string> spoken;
    m_pWorld->Function("Ztk3Actor__Playlocaleresourceasspeech", [&spoken](ScriptCall* c) {
        spoken.push_back(reinterpret_cast<const char*>(c->m_aWords[1]));
        c->m_lWordResult = 0;
    });
    for (int step : {3, 0, 1, 2, 0}) {
        SGdCountArgs a{step};
        QueueCall(door, G().m_Door.m_apFunctions[GdSpeakTrespassWarning::kIndex], a);
        Frames(1);
    }
    EXPECT_EQ(VarsOf<M06::SCostumeguarddoorVars>(door)->m_iRefusalCount, 3);
    EXPECT_EQ(spoken, (std::vector<std::string>{M06::kLeaderGuardRejectLines[0], M06::kLeaderGuardRejectLines[1]}));
    EXPECT_EQ(PcVars(Root(door))->m_rFightTarget, m_rTesker);
    spoken.clear();
    SGdAnswerArgs deny{0};
    PcCallSlot<GdShouldDenyAccess>(Root(door), deny);
    EXPECT_EQ(deny.m_lResult, 1u);
    EXPECT_EQ(spoken, (std::vector<std::string>{M06::kBirdTerroristLine}));
    for (bool bySuit : {true, false}) {
        SCOPED_TRACE(bySuit);
        spoken.clear();
        GdVars(Root(door))->m_lGuardFlags =
            bySuit ? (GdVars(Root(door))->m_lGuardFlags | kGdAccessGrantFlag) : (GdVars(Root(door))->m_lGuardFlags & ~kGdAccessGrantFlag);
        QueueCall(door, G().m_Door.m_apFunctions[GdAfterFriskTurn::kIndex], KvNoLocals{});
        Frames(2);
        EXPECT_EQ(spoken, bySuit ? std::vector<std::string>{}
                                 : (std::vector<std::string>{M06::kAcceptsWithSuitcaseLine, M06::kEntersAsDeliveryGuyLine}));
    }
}

// The dancing girl's call makes the hotel guard attack the player while its level is 3 or less.
TEST_F(M06Costumeguards, TheHotelGuardAttacksOnTheDancingGirlsCall)
{
    for (uint32_t level : {4u, 3u}) {
        SCOPED_TRACE(level);
        ZScriptC* hotel = NewHotel();
        Frames(3);
        Level(hotel) = level;
        hotel->Command(kScriptMsg_evm06attacktesker, nullptr);
        Frames(1);
        EXPECT_EQ(PcVars(Root(hotel))->m_rFightTarget == m_rTesker, level == 3);
        m_All.clear();
    }
}

// Told by the leader at level 3 or less: to its post, the guy addressed (putdownsuitcase sent),
// the point, 10 s, then its path; at level 4 the order is ignored; told after the suitcase was
// placed it reacts at once.
TEST_F(M06Costumeguards, TheOfficeGuardTellsTheGuyToPutTheSuitcaseDown)
{
    ZScriptC* office = NewOffice();
    Frames(3);
    Level(office) = 4;
    office->Command(kScriptMsg_telldeliveryguytoputdownsuitcase, nullptr);
    Frames(2);
    EXPECT_NE(Current(office), Cg(M06::kCgOfficeTellDeliveryGuy));
    Level(office) = 0;
    size_t from = Mark();
    office->Command(kScriptMsg_telldeliveryguytoputdownsuitcase, nullptr);
    Frames(2);
    EXPECT_EQ(Current(office), Cg(M06::kCgOfficeTellDeliveryGuy));
    const float start = m_fNow;
    ASSERT_TRUE(FramesUntil(office, Path(), 200));
    EXPECT_GE(m_fNow - start, 10.0f);
    EXPECT_EQ(Count(Sent(kScriptMsg_putdownsuitcase, N("Guy"), "SendScriptCommand"), from), 1u);
    EXPECT_EQ(Count("GuardWhenSuitcaseIsDelivered/M06_GWSID_01", from), 1u);
    EXPECT_EQ(VarsOf<M06::SCostumeguardofficeVars>(office)->m_rAddressee, N("Guy"));
    EXPECT_EQ(PcVars(Root(office))->m_pIdleState, Path());
    // The suitcase placed: the reaction (line 02), then the path; an order now goes straight there.
    from = Mark();
    office->Command(kScriptMsg_itemplaced, nullptr);
    Frames(2);
    EXPECT_EQ(Current(office), Cg(M06::kCgOfficeReactToSuitcaseDelivered));
    ASSERT_TRUE(FramesUntil(office, Path(), 200));
    EXPECT_EQ(Count("GuardWhenSuitcaseIsDelivered/M06_GWSID_02", from), 1u);
    from = Mark();
    office->Command(kScriptMsg_telldeliveryguytoputdownsuitcase, nullptr);
    Frames(2);
    EXPECT_EQ(Current(office), Cg(M06::kCgOfficeReactToSuitcaseDelivered));
    EXPECT_EQ(Count(Sent(kScriptMsg_putdownsuitcase, N("Guy"), "SendScriptCommand"), from), 0u);
}

// The player inside in the delivery suit is addressed in the guy's place: no putdownsuitcase.
// Gone by the end of the 10-s stand, the guard reacts; still there, it stands facing the player
// until a message moves it: the player leaving then does not, the placed suitcase does.
TEST_F(M06Costumeguards, ADisguisedPlayerIsAddressedAndGetsNoPutDownOrder)
{
    for (bool staysPastTheStand : {true, false}) {
        SCOPED_TRACE(staysPastTheStand ? "stays past the stand" : "leaves during the stand");
        ZScriptC* office = NewOffice();
        Frames(3);
        m_rSuit = N("DelSuit");
        office->Command(kScriptMsg_checkinsideenter, nullptr);
        EXPECT_EQ(VarsOf<M06::SCostumeguardofficeVars>(office)->m_bDisguiseInside, 1);
        const size_t from = Mark();
        office->Command(kScriptMsg_telldeliveryguytoputdownsuitcase, nullptr);
        Frames(staysPastTheStand ? 250 : 20);
        EXPECT_EQ(Current(office), Cg(M06::kCgOfficeTellDeliveryGuy));
        EXPECT_EQ(VarsOf<M06::SCostumeguardofficeVars>(office)->m_rAddressee, m_rTesker);
        office->Command(kScriptMsg_checkinsideleave, nullptr);
        if (staysPastTheStand) {
            Frames(50);
            EXPECT_EQ(Current(office), Cg(M06::kCgOfficeTellDeliveryGuy));
            office->Command(kScriptMsg_itemplaced, nullptr);
            Frames(2);
            EXPECT_EQ(Current(office), Cg(M06::kCgOfficeReactToSuitcaseDelivered));
        } else {
            EXPECT_TRUE(FramesUntil(office, Cg(M06::kCgOfficeReactToSuitcaseDelivered), 200));
        }
        EXPECT_EQ(Count(" " + std::to_string(kScriptMsg_putdownsuitcase) + " to ", from), 0u);  // to nobody
        m_All.clear();
    }
}

// After the suitcase is placed, the player seen holding the watched item is attacked; before, or
// with the item elsewhere, the sighting is the guard's usual one.
TEST_F(M06Costumeguards, TheWatchedItemInThePlayersHandsAfterThePlacingRevealsHim)
{
    ZScriptC* office = NewOffice();
    Frames(3);
    m_Owner[N("Watched")] = m_rTesker;
    Perceive(office, SeenTesker, m_rTesker);
    Frames(1);
    EXPECT_NE(Current(office), Cg(M06::kCgOfficeRevealTesker));
    VarsOf<M06::SCostumeguardofficeVars>(office)->m_bSuitcasePlaced = 1;
    m_Owner[N("Watched")] = N("Desk");
    Perceive(office, SeenTesker, m_rTesker);
    Frames(1);
    EXPECT_NE(Current(office), Cg(M06::kCgOfficeRevealTesker));
    m_Owner[N("Watched")] = m_rTesker;
    Perceive(office, SeenTesker, m_rTesker);
    Frames(2);
    EXPECT_EQ(PcVars(Root(office))->m_rFightTarget, m_rTesker);
}

}  // namespace
