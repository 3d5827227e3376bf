// The actor communication relay: channel, nearest-N, needed-force, ranged, global and box
// messages to game actors of set strengths at set places; the sender never hears itself, dead
// users are passed over (but not by the box call), and the saved users come back within bounds.
#include "game/actors/actorcommunication.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/geomclassinfo.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/listgroup.h"
#include "game/natives/actorcommunication.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kvntest {

// A game actor of a set combat strength that counts the messages it gets.
class SRadioActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201042;  // a class number no other test uses

    float GetCombatStrength() override { return m_fStrength; }
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == kMsg) {
            ++m_iHeard;
            // As an alarm handler would: a box message of its own while the first is on its way.
            if (m_rRelayBox) {
                const unsigned long box = m_rRelayBox;
                m_rRelayBox = 0;
                ZActorCommunication::SendEventToActorsInBox(box, kMsgRelayed, nullptr);
            }
        }
        if (id == kMsgRelayed)
            ++m_iRelayed;
        // A receiver that answers into the message's payload (the engine's layout).
        if (id == m_nAnswerId && data) {
            ++m_iHeard;
            std::memcpy(static_cast<uint8_t*>(data) + m_nAnswerAt, &m_lAnswer, sizeof m_lAnswer);
        }
        return ZTK3Actor::ClassCommand(id, data);
    }
    static constexpr unsigned short kMsg = 3104;
    static constexpr unsigned short kMsgRelayed = 3105;
    float m_fStrength = 0.0f;
    int m_iHeard = 0;
    int m_iRelayed = 0;
    unsigned long m_rRelayBox = 0;
    unsigned short m_nAnswerId = 0;
    int m_nAnswerAt = 0;
    uint64_t m_lAnswer = 0;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SRadioActor, kvntest::SRadioActor::kClass, "ZTK3Actor")

namespace {

using kvntest::SRadioActor;

const bool s_bRadioActorRegistered = ZRegisterGeomClass<SRadioActor>();
constexpr unsigned short kMsg = SRadioActor::kMsg;

class ActorCommunicationRadio : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZGEOM* box = m_pRoot->CreateGeom("Relay", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
        m_pRelay = dynamic_cast<ZActorCommunication*>(box->AddEvent("ActorCommunication"));
    }
    SRadioActor* Radio(const char* name, float x, float strength = 1.0f, float z = 0.0f)
    {
        auto* a = Actor<SRadioActor>(name);
        Place(a, x, 0.0f, z);
        a->m_fStrength = strength;
        return a;
    }
    static std::vector<int> Heard(const std::vector<SRadioActor*>& actors)
    {
        std::vector<int> out;
        for (SRadioActor* a : actors) {
            out.push_back(a->m_iHeard);
            a->m_iHeard = 0;
        }
        return out;
    }
    ZActorCommunication* m_pRelay = nullptr;
};

// Needed force 10 over users of strength 0, 4 and 7, nearest first: the first is passed over,
// the other two are called and 11 is summoned. Of two at the same distance the first registered
// is called; nearest N beyond the candidates calls each once.
TEST_F(ActorCommunicationRadio, NeededForceAndNearestNCallTheNearestFirst)
{
    ASSERT_NE(m_pRelay, nullptr);
    SRadioActor* sender = Radio("Sender", 0.0f, 5.0f);
    SRadioActor* weak = Radio("Weak", 100.0f, 0.0f);
    SRadioActor* four = Radio("Four", 200.0f, 4.0f);
    SRadioActor* seven = Radio("Seven", 300.0f, 7.0f);
    SRadioActor* far = Radio("Far", 400.0f, 9.0f);
    for (SRadioActor* a : {sender, weak, four, seven, far})
        m_pRelay->RegisterRadioUser(a->GetRef(), 2);
    const std::vector<SRadioActor*> all = {sender, weak, four, seven, far};
    EXPECT_FLOAT_EQ(m_pRelay->SendRadioMessageToNeededForce(sender->GetRef(), 2, 10.0f, kMsg, nullptr), 11.0f);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 0, 1, 1, 0}));
    EXPECT_FLOAT_EQ(m_pRelay->SendRadioMessageToNeededForce(sender->GetRef(), 2, 0.0f, kMsg, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(m_pRelay->SendRadioMessageToNeededForce(0, 2, 5.0f, kMsg, nullptr), 0.0f);

    m_pRelay->SendRadioMessageToClosestN(sender->GetRef(), 2, 2, kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 1, 1, 0, 0}));
    m_pRelay->SendRadioMessageToClosestN(sender->GetRef(), 2, 50, kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 1, 1, 1, 1})) << "each candidate once";

    // Two at the same distance on the other side: the first registered wins.
    SRadioActor* tieA = Radio("TieA", -50.0f, 3.0f);
    SRadioActor* tieB = Radio("TieB", 0.0f, 3.0f, 50.0f);
    m_pRelay->RegisterRadioUser(tieB->GetRef(), 5);
    m_pRelay->RegisterRadioUser(tieA->GetRef(), 5);
    m_pRelay->RegisterRadioUser(sender->GetRef(), 5);
    m_pRelay->SendRadioMessageToClosestN(sender->GetRef(), 5, 1, kMsg, nullptr);
    EXPECT_EQ(Heard({tieA, tieB}), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(m_pRelay->SendRadioMessageToNeededForce(sender->GetRef(), 5, 1.0f, kMsg, nullptr), 3.0f);
    EXPECT_EQ(Heard({tieA, tieB}), (std::vector<int>{0, 1}));
}

// Channel 3 does not hear channel 4 but hears the global message; the sender hears neither its
// channel's nor the global nor the ranged message; dead users are passed over; a channel outside
// a byte reaches nobody. A member exactly at the range is not reached, one inside is.
TEST_F(ActorCommunicationRadio, ChannelsGlobalAndRangedMessages)
{
    SRadioActor* sender = Radio("Sender", 0.0f);
    SRadioActor* three = Radio("Three", 100.0f);
    SRadioActor* four = Radio("Four", 150.0f);
    SRadioActor* dead = Radio("Dead", 50.0f);
    SRadioActor* edge = Radio("Edge", 0.0f, 1.0f, 200.0f);
    m_pRelay->RegisterRadioUser(sender->GetRef(), 4);
    m_pRelay->RegisterRadioUser(three->GetRef(), 3);
    m_pRelay->RegisterRadioUser(four->GetRef(), 4);
    m_pRelay->RegisterRadioUser(dead->GetRef(), 4);
    dead->m_ActorState = ZActor::ACTORSTATE_DEAD;
    const std::vector<SRadioActor*> all = {sender, three, four, dead, edge};
    m_pRelay->SendRadioMessage(sender->GetRef(), 4, kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 0, 1, 0, 0}));
    m_pRelay->SendRadioMessage(sender->GetRef(), 4 + 256, kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 0, 0, 0, 0})) << "260 is no channel";
    m_pRelay->SendGlobalEvent(sender->GetRef(), kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 1, 1, 0, 0}));

    ASSERT_NE(ZLIST::m_TrackLinkObjectsInstance, nullptr);
    m_pRelay->Init2();
    m_pRelay->SendRangedMessage(sender->GetRef(), 200.0f, kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 1, 1, 0, 0})) << "edge at exactly 200 is not reached";
    m_pRelay->SendRangedMessage(sender->GetRef(), 200.5f, kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 1, 1, 0, 1}));

    // The second box call reaches every tracked body inside the box, the dead one too.
    auto* box = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("Box", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
    box->m_vHalf[0] = 60.0f;
    box->m_vHalf[1] = 100.0f;
    box->m_vHalf[2] = 30.0f;
    ZActorCommunication::SendEventToActorsInBox2(box->GetRef(), kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{1, 0, 0, 1, 0}));
    // The natives go through the level's relay.
    Actorcommunication__Sendeventtoactorsinbox2(box->GetRef(), kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{1, 0, 0, 1, 0}));
    Actorcommunication__Sendeventtoactorsinbox2(0, kMsg, nullptr);
    Actorcommunication__Sendradiomessage(sender->GetRef(), 3, kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 1, 0, 0, 0}));
}

// The box call finds actors and the player through the entity tracker: each inside the box gets
// the message once, the dead one too; one outside it (though within the search radius) and
// nodes of other kinds get nothing. A receiver sending its own box message meanwhile leaves the
// first walk as it was.
TEST_F(ActorCommunicationRadio, TheBoxCallReachesTrackedBodiesInsideOnceEachEvenWhenNested)
{
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("grid");
    auto tracker = std::make_unique<ZEntityTracker>(nav.get());
    std::vector<SRadioActor*> all;
    // The scene goes after this test's navigation: its nodes and the tracker go first.
    struct SUntrack {
        ~SUntrack()
        {
            for (SRadioActor* a : *m_pAll)
                m_pNav->RemoveNode(&a->m_EntityNode);
            *m_ppTracker = nullptr;
        }
        std::vector<SRadioActor*>* m_pAll;
        PF4RunTime::ZData* m_pNav;
        ZEntityTracker** m_ppTracker;
    } untrack{&all, nav.get(), &m_pDb->m_pEntityTracker};
    m_pDb->m_pEntityTracker = tracker.get();
    auto track = [&](SRadioActor* a, float x, float z, int set) {
        Place(a, x, 0.0f, z);
        nav->RemoveNode(&a->m_EntityNode);
        a->m_EntityNode.m_lOwner = reinterpret_cast<uintptr_t>(a);
        a->m_EntityNode.m_lType = tracker->m_alMetaIds[set];
        nav->AddNode(&a->m_EntityNode, kvntest::NavAt(*nav, x, 0.0f, z));
        return a;
    };
    auto box = [&](const char* name, float x, float z) {
        auto* b = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom(name, ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
        b->m_vHalf[0] = 80.0f;
        b->m_vHalf[1] = 100.0f;
        b->m_vHalf[2] = 80.0f;
        float m[9];
        mreset(m);
        const float at[3] = {x, 0.0f, z};
        b->SetRootTM(m, at);
        EngineGeomControl.UpdateMovedGeoms();
        return b->GetRef();
    };
    const unsigned long first = box("First", 300.0f, 300.0f);
    const unsigned long second = box("Second", 600.0f, 300.0f);
    SRadioActor* a = track(Radio("InA", 0.0f), 250.0f, 300.0f, 0);
    SRadioActor* b = track(Radio("InB", 0.0f), 340.0f, 320.0f, 0);
    SRadioActor* dead = track(Radio("InDead", 0.0f), 300.0f, 260.0f, 0);
    SRadioActor* hero = track(Radio("InHero", 0.0f), 320.0f, 350.0f, 1);
    SRadioActor* other = track(Radio("InOtherKind", 0.0f), 280.0f, 280.0f, 2);
    SRadioActor* corner = track(Radio("Corner", 0.0f), 300.0f, 395.0f, 0);  // within the radius, outside the box
    dead->m_ActorState = ZActor::ACTORSTATE_DEAD;
    all = {a, b, dead, hero, other, corner};
    // Six in the second box: its walk finds more than the first box's walk has looked at.
    const float second_at[6][2] = {{560, 260}, {600, 300}, {640, 340}, {620, 260}, {580, 340}, {640, 300}};
    for (const auto& at : second_at)
        all.push_back(track(Radio("InSecond", 0.0f), at[0], at[1], 0));

    const std::vector<int> inFirst = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    ZActorCommunication::SendEventToActorsInBox(first, kMsg, nullptr);
    EXPECT_EQ(Heard(all), inFirst);
    for (SRadioActor* r : {a, b, dead, hero})
        r->m_rRelayBox = second;
    ZActorCommunication::SendEventToActorsInBox(first, kMsg, nullptr);
    EXPECT_EQ(Heard(all), inFirst) << "the nested calls left the walk alone";
    std::vector<int> relayed;
    for (SRadioActor* r : all)
        relayed.push_back(r->m_iRelayed);
    EXPECT_EQ(relayed, (std::vector<int>{0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4})) << "each of the four sent its own";
    // The native needs no relay; a REF that is no box sends nothing.
    Actorcommunication__Sendeventtoactorsinbox(second, kMsg, nullptr);
    Actorcommunication__Sendeventtoactorsinbox(a->GetRef(), kMsg, nullptr);
    EXPECT_EQ(Heard(all), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
}

// The event rows through the script's slots: the receiver gets the payload in the engine's
// layout and its answer reaches the sending script's payload ("audioevent": a word, two REFs and
// three floats; the second REF is at 8 for the script, at 16 for the engine). The relay is taken
// from the game data on every call: one that is gone is never used.
TEST_F(ActorCommunicationRadio, PayloadsGoBothWaysAndAGoneRelayIsNeverUsed)
{
    ASSERT_NE(m_pRelay, nullptr);
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    constexpr unsigned short kAudioEvent = 2052;
    SRadioActor* sender = Radio("Sender", 0.0f, 5.0f);
    SRadioActor* hearer = Radio("Hearer", 100.0f, 9.0f);
    hearer->m_nAnswerId = kAudioEvent;
    hearer->m_nAnswerAt = 16;
    m_pRelay->RegisterRadioUser(sender->GetRef(), 6);
    m_pRelay->RegisterRadioUser(hearer->GetRef(), 6);
    m_pRelay->Init2();
    auto* box = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("Box", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
    for (float& h : box->m_vHalf)
        h = 150.0f;
    const uint32_t s = uint32_t(sender->GetRef());
    struct SRow {
        const char* what;
        void (*send)(uint32_t sender, uint32_t box, _ZSC_EVENT event);
    };
    const SRow rows[] = {
        {"channel", [](uint32_t a, uint32_t, _ZSC_EVENT e) { ScriptAdapter_Actorcommunication__Sendradiomessage(a, 6, e); }},
        {"closest n",
         [](uint32_t a, uint32_t, _ZSC_EVENT e) { ScriptAdapter_Actorcommunication__Sendradiomessagetoclosestn(a, 6, 1, e); }},
        {"needed force",
         [](uint32_t a, uint32_t, _ZSC_EVENT e) { ScriptAdapter_Actorcommunication__Sendradiomessagetoneedeforce(a, 6, 3.0f, e); }},
        {"ranged", [](uint32_t a, uint32_t, _ZSC_EVENT e) { ScriptAdapter_Actorcommunication__Sendrangedmessage(a, 500.0f, e); }},
        {"global", [](uint32_t a, uint32_t, _ZSC_EVENT e) { ScriptAdapter_Actorcommunication__Sendglobalevent(a, e); }},
        {"box", [](uint32_t, uint32_t b, _ZSC_EVENT e) { ScriptAdapter_Actorcommunication__Sendeventtoactorsinbox2(b, e); }},
    };
    uint32_t answer = 0x1000;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        uint8_t payload[24];
        for (int i = 0; i < 24; ++i)
            payload[i] = uint8_t(0x40 + i);
        hearer->m_lAnswer = ++answer;
        hearer->m_iHeard = 0;
        row.send(s, uint32_t(box->GetRef()), _ZSC_EVENT{kAudioEvent, payload});
        EXPECT_EQ(hearer->m_iHeard, 1);
        uint32_t back = 0;
        std::memcpy(&back, payload + 8, sizeof back);
        EXPECT_EQ(back, answer);
        EXPECT_EQ(payload[0], 0x40) << "the rest as it was";
        EXPECT_EQ(payload[23], 0x40 + 23);
    }

    // The relay gone (the game data still naming it), or none at all: nothing is sent.
    const unsigned long kept = m_Game.m_rActorCommunication;
    ZEventBase::Delete(m_pRelay);
    m_pRelay = nullptr;
    for (unsigned long relay : {kept, 0ul}) {
        m_Game.m_rActorCommunication = relay;
        hearer->m_iHeard = 0;
        uint8_t payload[24] = {};
        for (const SRow& row : rows)  // the box row too: it needs the routine as well
            row.send(s, uint32_t(box->GetRef()), _ZSC_EVENT{kAudioEvent, payload});
        ScriptAdapter_Actorcommunication__Registerradiouser(s, 6);
        EXPECT_EQ(hearer->m_iHeard, 0) << relay;
    }
    ScriptEngine::DestroyScriptMessages();
}

// The users come back from a saved game; a saved count above 100 is cut with one line and a
// stream cut short keeps the users read whole.
TEST_F(ActorCommunicationRadio, SavedUsersComeBackWithinBounds)
{
    SRadioActor* a = Radio("A", 0.0f);
    SRadioActor* b = Radio("B", 10.0f);
    m_pRelay->RegisterRadioUser(a->GetRef(), -7);
    m_pRelay->RegisterRadioUser(b->GetRef(), 120);
    for (int i = 0; i < 200; ++i)
        m_pRelay->RegisterRadioUser(b->GetRef(), 1);
    EXPECT_EQ(m_pRelay->m_nUsers, 100) << "the 101st registration is ignored";
    m_pRelay->m_nUsers = 2;
    auto save = [&]() {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME,
                                 false);
            writer.Exchange("Relay", *m_pRelay);
            writer.End();
        }
        return out.data;
    };
    auto load = [&](const std::string& bytes) {
        ZGEOM* box = m_pRoot->CreateGeom("Loaded", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
        auto* loaded = dynamic_cast<ZActorCommunication*>(box->AddEvent("ActorCommunication"));
        ZMemoryInputStream in(bytes.data(), unsigned(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Relay", *loaded);
        reader.End();
        return loaded;
    };
    const std::string bytes = save();
    ZActorCommunication* back = load(bytes);
    ASSERT_EQ(back->m_nUsers, 2);
    EXPECT_EQ(back->m_aUsers[0].m_rUser, a->GetRef());
    EXPECT_EQ(back->m_aUsers[0].m_iChannel, -7);
    EXPECT_EQ(back->m_aUsers[1].m_iChannel, 120);

    m_pRelay->m_nUsers = 5000;
    m_pCapture->m_Lines.clear();
    ZActorCommunication* cut = load(save());
    EXPECT_EQ(cut->m_nUsers, 100);
    int lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("actor communication:") == 0;
    EXPECT_EQ(lines, 1);
    ZActorCommunication* shortened = load(bytes.substr(0, bytes.size() - 12));
    EXPECT_LE(shortened->m_nUsers, 2);
}

}  // namespace
