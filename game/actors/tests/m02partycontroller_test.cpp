// The M02 party controller: the guests' needs after some half-second ticks, a guest on the pier
// sent back through the exit (and another controlled while the exit is taken), drunk once after
// three drinks, a dead guest's partner released at the cleanup, a dropped guest looked past, and
// the saved guests and spots with partners as indices brought back within bounds.
#include "game/actors/M02_PartyController.h"

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomclassinfo.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tests/tk3actortestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kvntest {

// A guest that notes the party messages it gets by name.
class SGuest : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201045;  // a class number no other test uses

    int ClassCommand(unsigned short id, void* data) override
    {
        for (const char* name : {"evM02_WalkToParty", "evM02_PartyDrink", "evM02_Party_IdleStand", "evM02_Party_IdleSit",
                                 "evM02_Party_ChangeToDrunken", "evM02_Party_Talk", "evM02_Party_TalkIdle",
                                 "evM02_PartyController_Init", "evM02_Party_SlapGirl", "evM02_Party_Lapdance"})
            if (id && g_pEngineData && id == g_pEngineData->RegisterZMsg(name, 0, nullptr, 0)) {
                m_Heard.push_back(name);
                // The payload's words: one for most, two for the lap dance.
                const auto* words = static_cast<const uint64_t*>(data);
                m_Words.clear();
                for (int k = 0; words && k < (std::string(name) == "evM02_Party_Lapdance" ? 2 : 1); ++k)
                    m_Words.push_back(words[k]);
            }
        return ZTK3Actor::ClassCommand(id, data);
    }
    std::vector<std::string> m_Heard;
    std::vector<uint64_t> m_Words;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SGuest, kvntest::SGuest::kClass, "ZTK3Actor")

namespace {

using kvntest::SGuest;
using PC = ZM02_PartyController;

const bool s_bGuestRegistered = ZRegisterGeomClass<SGuest>();

class PartyController : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    ZGEOM* Spot(const char* name, float x, float z)
    {
        ZGEOM* g = m_pRoot->CreateGeom(name, kvntest::STestGeom::kClass, false);
        Place(g, x, 0.0f, z);
        return g;
    }
    SGuest* Guest(const char* name, float x, float z)
    {
        auto* g = Actor<SGuest>(name);
        Place(g, x, 0.0f, z);
        return g;
    }
    // The controller on its own geom, set up by `fill` before it starts.
    template <class F>
    PC* Party(F fill)
    {
        ZGEOM* host = m_pRoot->CreateGeom("Party", kvntest::STestGeom::kClass, false);
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = ZEventBase::eStatusCreated;
        auto* p = dynamic_cast<PC*>(host->AddEvent("M02_PartyController"));
        ZEventBase::m_DefaultStatus = status;
        if (!p)
            return nullptr;
        fill(*p);
        return static_cast<PC*>(ZEventBase::DoInit(p));
    }
};

// After N ticks of growth: drink 0.008 a tick (0.005 for hostesses), smoke 0.003, toilet 0.001,
// flirt and the fifth need 0.0005, talk 0.05 (these four for guests only).
TEST_F(PartyController, NeedsGrowByTheirRatesPerTick)
{
    SGuest* hostess = Guest("Hostess", 0, 0);
    SGuest* guest = Guest("Guest", 10, 0);
    PC* p = Party([&](PC& c) {
        c.m_List1.Add(hostess->GetRef());
        c.m_List5.Add(guest->GetRef());
    });
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_Guests.size(), 2u);
    for (int i = 0; i < 7; ++i)
        p->UpdateEntityNeeds();
    const SPartyEntity& h = p->m_Guests[0];
    const SPartyEntity& g = p->m_Guests[1];
    EXPECT_NEAR(h.m_fDrink, 7 * 0.005f, 1e-6f);
    EXPECT_NEAR(h.m_fSmoke, 7 * 0.003f, 1e-6f);
    EXPECT_EQ(h.m_fTalk, 0.0f);
    EXPECT_EQ(h.m_fToilet, 0.0f);
    EXPECT_NEAR(g.m_fDrink, 7 * 0.008f, 1e-6f);
    EXPECT_NEAR(g.m_fToilet, 7 * 0.001f, 1e-6f);
    EXPECT_NEAR(g.m_fFlirt, 7 * 0.0005f, 1e-6f);
    EXPECT_NEAR(g.m_fFifth, 7 * 0.0005f, 1e-6f);
    EXPECT_NEAR(g.m_fTalk, 7 * 0.05f, 1e-6f);
    // Through the frame: nothing during the start delay, then a tick every half second.
    m_pSys->m_fDeltaFrameTime = 0.5f;
    p->FrameUpdate();
    p->FrameUpdate();
    EXPECT_NEAR(g.m_fTalk, 7 * 0.05f, 1e-6f) << "start delay";
    p->FrameUpdate();
    EXPECT_NEAR(g.m_fTalk, 8 * 0.05f, 1e-6f);
}

// A kind-1 guest on the pier without thirst walks back to the party through the free exit;
// while another holds the exit, the first guest idling at the party is controlled instead.
TEST_F(PartyController, ThePierExitFreeAndTaken)
{
    SGuest* pier = Guest("Pier", 0, 0);
    SGuest* other = Guest("Other", 0, 50);
    SGuest* party = Guest("AtParty", 500, 0);
    ZGEOM* exit = Spot("Exit", 0, 100);
    ZGEOM* entrance = Spot("Entrance", 300, 100);
    ZGEOM* stand = Spot("Stand", 500, 50);
    PC* p = Party([&](PC& c) {
        c.m_List4.Add(pier->GetRef());
        c.m_List4.Add(other->GetRef());
        c.m_List5.Add(party->GetRef());
        c.m_List8.Add(stand->GetRef());
        c.m_rPierExit = exit->GetRef();
        c.m_rPartyEntrance = entrance->GetRef();
    });
    ASSERT_NE(p, nullptr);
    p->ControlGuests();
    EXPECT_EQ(pier->m_Heard, (std::vector<std::string>{"evM02_WalkToParty"}));
    EXPECT_EQ(p->GetEntityByRef(pier->GetRef())->m_eCommand, PC::kPierExit);
    p->ControlGuests();
    EXPECT_TRUE(other->m_Heard.empty()) << "the exit is taken";
    EXPECT_EQ(party->m_Heard, (std::vector<std::string>{"evM02_Party_IdleStand"}));
}

// Three drinks make a guest drunk once; a fourth does not tell again.
TEST_F(PartyController, DrunkExactlyOnceAfterThreeDrinks)
{
    SGuest* guest = Guest("Guest", 0, 0);
    ZGEOM* bar = Spot("Bar", 50, 0);
    PC* p = Party([&](PC& c) {
        c.m_List5.Add(guest->GetRef());
        c.m_rPartyBar = bar->GetRef();
    });
    ASSERT_NE(p, nullptr);
    for (int drink = 0; drink < 4; ++drink) {
        p->m_Guests[0].m_fDrink = 1.0f;
        p->ControlGuests();
        ASSERT_EQ(p->m_Guests[0].m_eCommand, PC::kPartyBar) << drink;
        uint64_t ref = guest->GetRef();
        p->Command(g_pEngineData->RegisterZMsg("evM02_ActionFinished", 0, nullptr, 0), &ref);
        EXPECT_EQ(p->m_Guests[0].m_eCommand, PC::kIdleParty);
        EXPECT_EQ(p->m_Spots.back().m_pUsedBy, nullptr);
    }
    int drunk = 0, drinks = 0;
    for (const std::string& m : guest->m_Heard) {
        drunk += m == "evM02_Party_ChangeToDrunken";
        drinks += m == "evM02_PartyDrink";
    }
    EXPECT_EQ(drinks, 4);
    EXPECT_EQ(drunk, 1);
}

// Two guests talk; one dies: the cleanup frees its spot, drops it (actor 0) and finishes its
// partner's talk. A dropped guest first among the idle ones is looked past.
TEST_F(PartyController, ADeadGuestsPartnerIsReleasedAndDroppedGuestsAreLookedPast)
{
    SGuest* a = Guest("A", 0, 0);
    SGuest* b = Guest("B", 20, 0);
    SGuest* c = Guest("C", 40, 0);
    ZGEOM* talk = Spot("Talk", 10, 0);
    ZGEOM* stand = Spot("Stand2", 60, 0);
    PC* p = Party([&](PC& pc) {
        pc.m_List5.Add(a->GetRef());
        pc.m_List5.Add(b->GetRef());
        pc.m_List5.Add(c->GetRef());
        pc.m_List8.Add(talk->GetRef());
        pc.m_List8.Add(stand->GetRef());
    });
    ASSERT_NE(p, nullptr);
    p->m_Guests[0].m_fTalk = 1.0f;
    p->ControlGuests();  // A waits at a talk spot
    EXPECT_EQ(a->m_Heard, (std::vector<std::string>{"evM02_Party_TalkIdle"}));
    p->m_Guests[1].m_fTalk = 1.0f;
    p->ControlGuests();  // B joins A
    EXPECT_EQ(b->m_Heard, (std::vector<std::string>{"evM02_Party_Talk"}));
    ASSERT_EQ(p->m_Guests[0].m_pActionPartner, &p->m_Guests[1]);
    EXPECT_EQ(p->m_Guests[1].m_eCommand, PC::kTalking);
    b->m_ActorState = ZActor::ACTORSTATE_DEAD;
    p->RemoveDeadEntities();
    EXPECT_EQ(p->m_Guests[1].m_rActor, 0u);
    EXPECT_EQ(p->m_Guests[0].m_pActionPartner, nullptr);
    EXPECT_EQ(p->m_Guests[0].m_eCommand, PC::kIdleParty) << "A's talk finished";
    for (const SPartyWaypoint& w : p->m_Spots)
        EXPECT_EQ(w.m_pUsedBy, nullptr);

    // The dropped B (actor 0) is never controlled; A and C still are.
    p->m_Guests[1].m_eCommand = PC::kIdleParty;
    p->m_Guests[0].m_eCommand = PC::kStand;
    p->ControlGuests();
    EXPECT_FALSE(c->m_Heard.empty()) << "C controlled past the dropped guest";
}

// The system generator decides in a fixed order: a flirting guest draws once (below 0.3 he slaps
// a hostess at a post, else asks one standing near for a lap dance), then each search in random
// order draws once per spot, swapping the drawn one forward. From seed 4: the slap goes to the
// hostess at the second post, the lap dance to the second place, and idle guests stand at the
// second, first and third stand spot (an order that draws from the spots left in list order would
// give the first post, then the fourth stand).
TEST_F(PartyController, TheRandomDrawsChooseSpotsInTheirOrder)
{
    std::vector<ZGEOM*> stands, places, posts;
    for (int i = 0; i < 4; ++i)
        stands.push_back(Spot(("S" + std::to_string(i)).c_str(), 100.0f * float(i), 200.0f));
    for (int i = 0; i < 2; ++i)
        places.push_back(Spot(("L" + std::to_string(i)).c_str(), 100.0f * float(i), 400.0f));
    for (int i = 0; i < 2; ++i)
        posts.push_back(Spot(("P" + std::to_string(i)).c_str(), 100.0f * float(i), 600.0f));
    SGuest* h0 = Guest("H0", 0, 600);
    SGuest* h1 = Guest("H1", 100, 600);
    SGuest* g0 = Guest("G0", 0, 0);
    SGuest* g1 = Guest("G1", 20, 0);
    SGuest* g2 = Guest("G2", 40, 0);
    PC* p = Party([&](PC& c) {
        c.m_List1.Add(h0->GetRef());
        c.m_List1.Add(h1->GetRef());
        for (SGuest* g : {g0, g1, g2})
            c.m_List5.Add(g->GetRef());
        for (ZGEOM* s : stands)
            c.m_List8.Add(s->GetRef());
        for (ZGEOM* s : places)
            c.m_List14.Add(s->GetRef());
        for (ZGEOM* s : posts)
            c.m_List3.Add(s->GetRef());
    });
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_Spots.size(), 12u) << "eight listed spots and the four single ones";
    SPartyEntity* H0 = p->GetEntityByRef(h0->GetRef());
    SPartyEntity* H1 = p->GetEntityByRef(h1->GetRef());
    SPartyEntity* G0 = p->GetEntityByRef(g0->GetRef());
    SPartyEntity* G1 = p->GetEntityByRef(g1->GetRef());
    p->LockWaypointForEntity(p->GetWaypointByRef(posts[0]->GetRef()), H0);
    p->LockWaypointForEntity(p->GetWaypointByRef(posts[1]->GetRef()), H1);
    m_pSys->SRand(4, __FILE__, __LINE__);

    G0->m_fFlirt = 1.0f;
    p->ControlGuests();
    EXPECT_EQ(g0->m_Heard, (std::vector<std::string>{"evM02_Party_SlapGirl"}));
    EXPECT_EQ(h1->m_Heard, (std::vector<std::string>{"evM02_Party_SlapGirl"}));
    EXPECT_TRUE(h0->m_Heard.empty());
    EXPECT_EQ(g0->m_Words, (std::vector<uint64_t>{h1->GetRef()}));
    EXPECT_EQ(h1->m_Words, g0->m_Words);
    EXPECT_EQ(G0->m_eCommand, PC::kPost);
    EXPECT_EQ(H1->m_eCommand, PC::kPost);
    EXPECT_EQ(G0->m_pActionPartner, H1);
    EXPECT_EQ(H1->m_pActionPartner, G0);
    EXPECT_EQ(p->GetWaypointByRef(posts[1]->GetRef())->m_pUsedBy, G0);

    // The second draw is above 0.3: the hostess still standing at a post (H0, nearest to G1 of
    // those held by a hostess) is asked to the place the search draws.
    G1->m_fFlirt = 1.0f;
    p->ControlGuests();
    EXPECT_EQ(g1->m_Heard, (std::vector<std::string>{"evM02_Party_Lapdance"}));
    EXPECT_EQ(h0->m_Heard, (std::vector<std::string>{"evM02_Party_Lapdance"}));
    EXPECT_EQ(g1->m_Words, (std::vector<uint64_t>{places[1]->GetRef(), h0->GetRef()}));
    EXPECT_EQ(h0->m_Words, g1->m_Words);
    EXPECT_EQ(G1->m_eCommand, PC::kLapDance);
    EXPECT_EQ(H0->m_eCommand, PC::kLapDance);
    EXPECT_EQ(p->GetWaypointByRef(places[1]->GetRef())->m_pUsedBy, G1);

    // G2 has no pressing need: it idles at a free stand spot drawn in random order, three times
    // (each time sent back to idling while keeping its spot).
    std::vector<uint64_t> chosen;
    for (int k = 0; k < 3; ++k) {
        SPartyEntity* G2 = p->GetEntityByRef(g2->GetRef());
        G2->m_eCommand = PC::kIdleParty;
        p->ControlGuests();
        EXPECT_EQ(G2->m_eCommand, PC::kStand);
        for (const SPartyWaypoint& w : p->m_Spots)
            if (w.m_pUsedBy == G2 && (w.m_iType & PC::kStand) &&
                std::find(chosen.begin(), chosen.end(), w.m_rGeom) == chosen.end())
                chosen.push_back(w.m_rGeom);
    }
    EXPECT_EQ(chosen, (std::vector<uint64_t>{stands[1]->GetRef(), stands[0]->GetRef(), stands[2]->GetRef()}));
    EXPECT_EQ(g2->m_Heard, (std::vector<std::string>(3, "evM02_Party_IdleStand")));
}

// Saved guests and spots come back with partners and users as indices; an index outside the
// guests is taken as none with one line, a count beyond the bound is refused.
TEST_F(PartyController, SavedPartnersAndUsersAreIndicesWithinBounds)
{
    SGuest* a = Guest("A", 0, 0);
    SGuest* b = Guest("B", 20, 0);
    ZGEOM* talk = Spot("Talk", 10, 0);
    PC* p = Party([&](PC& pc) {
        pc.m_List5.Add(a->GetRef());
        pc.m_List5.Add(b->GetRef());
        pc.m_List8.Add(talk->GetRef());
    });
    ASSERT_NE(p, nullptr);
    p->LockWaypointForEntityCouple(&p->m_Spots[0], &p->m_Guests[1], &p->m_Guests[0]);
    p->m_Guests[1].m_fSmoke = 0.25f;
    auto save = [&]() {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME,
                                 false);
            writer.Exchange("Party", *p);
            writer.End();
        }
        return out.data;
    };
    auto load = [&](const std::string& bytes) {
        PC* loaded = Party([](PC&) {});
        ZMemoryInputStream in(bytes.data(), unsigned(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Party", *loaded);
        reader.End();
        return loaded;
    };
    PC* back = load(save());
    ASSERT_EQ(back->m_Guests.size(), 2u);
    ASSERT_EQ(back->m_Spots.size(), 5u) << "the talk spot, then the four single spots";
    EXPECT_EQ(back->m_Guests[0].m_pActionPartner, &back->m_Guests[1]);
    EXPECT_EQ(back->m_Guests[1].m_pActionPartner, &back->m_Guests[0]);
    EXPECT_EQ(back->m_Spots[0].m_pUsedBy, &back->m_Guests[1]);
    EXPECT_FLOAT_EQ(back->m_Guests[1].m_fSmoke, 0.25f);

    // A partner pointing outside the table (as a damaged file would name index 7).
    SPartyEntity stray;
    stray.m_iIndex = 7;
    p->m_Guests[0].m_pActionPartner = &stray;
    std::string bytes = save();
    p->m_Guests[0].m_pActionPartner = &p->m_Guests[1];
    m_pCapture->m_Lines.clear();
    // PostSave numbers the guests afresh, so the stray keeps its 7.
    PC* mended = load(bytes);
    ASSERT_EQ(mended->m_Guests.size(), 2u);
    EXPECT_EQ(mended->m_Guests[0].m_pActionPartner, nullptr);
    int lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("party:") == 0;
    EXPECT_EQ(lines, 1);

    // A saved guest count beyond the bound is refused like every other damage: the controller
    // keeps the guests and spots its start gave it.
    for (SPartyEntity& g : p->m_Guests)
        g.m_pActionPartner = nullptr;
    for (SPartyWaypoint& w : p->m_Spots)
        w.m_pUsedBy = nullptr;
    p->m_Guests.resize(300);
    bytes = save();
    p->m_Guests.resize(2);
    m_pCapture->m_Lines.clear();
    PC* started = Party([&](PC& pc) {
        pc.m_List5.Add(b->GetRef());
        pc.m_List8.Add(talk->GetRef());
    });
    ASSERT_NE(started, nullptr);
    ZMemoryInputStream in(bytes.data(), unsigned(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Party", *started);
    reader.End();
    ASSERT_EQ(started->m_Guests.size(), 1u);
    EXPECT_EQ(started->m_Guests[0].m_rActor, b->GetRef());
    EXPECT_EQ(started->m_Spots.size(), 5u);
    lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("party:") == 0;
    EXPECT_EQ(lines, 1);
}

}  // namespace
