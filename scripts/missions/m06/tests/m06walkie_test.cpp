// The M06 walkie carriers and the secret service agent on the mission bench: the carriers' start
// from the level control, their sound, sight and hit rules, the walkie fetched once, the shared
// channel (two speakers in one frame, 500 random interleavings of lines, state changes, deaths
// and carriers without walkies), and the agent who never moves, fights from cover and dies on the
// spot without a ragdoll.
#include "scripts/missions/m06/m06characters.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/eventbuffer.h"
#include "game/actors/tk3actordamage.h"
#include "script/scriptmsgids.h"
#include "scripts/missions/m06/tests/m06controlbench.h"
#include "tests/support/scriptsavebytes.h"

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

class M06Walkie : public kvntest::M06ControlBench {
protected:
    void SetUp() override
    {
        M06ControlBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M06::g_Armedwalkie.m_PickUpWalkie, "PickUpWalkieState");
        m_pWorld->NameState(&M06::g_Secretservice.m_Death, "DeathState");
        m_pWorld->NameState(&M06::g_Secretservice.m_FaceSuitcaseDirection, "FaceSuitcaseDirectionState");
        // A walkie is in its carrier's hand; its talk loop runs from its start to its stop.
        m_pWorld->Function("Item__Getowner", [this](ScriptCall* c) {
            const uint32_t item = static_cast<uint32_t>(c->m_aWords[0]);
            c->m_lWordResult = 0;
            for (ZScriptC* s : m_apScripts)
                if (item && s->m_pInfo && Root(s)->m_pClass == &M06::g_Armedwalkie.m_Class && Vars(s)->m_rWalkie == item)
                    c->m_lWordResult = Root(s)->m_rGeom;
        });
        m_pWorld->Function("Ztk3Actor__Playscriptubanimloop", [this](ScriptCall* c) {
            if (static_cast<int16_t>(c->m_aWords[1]) == static_cast<int16_t>(AnimId(M06::kTalkWalkieAnim)))
                m_Talking.insert(static_cast<uint32_t>(c->m_aWords[0]));
            c->m_lWordResult = 0;
        });
        m_pWorld->Function("Ztk3Actor__Stopscriptubanimplay",
                           [this](ScriptCall* c) { m_Talking.erase(static_cast<uint32_t>(c->m_aWords[0])); });
        m_pWorld->Function("Zgeom__Checkworldpointinside", [this](ScriptCall* c) {
            const auto* at = reinterpret_cast<const float*>(c->m_aWords[1]);
            c->m_lWordResult = m_Rooms.count(static_cast<uint32_t>(c->m_aWords[0])) && at[0] >= 0.0f ? 1u : 0u;
        });
        m_pWorld->Function("Silevelcontrol__Getcurrentzone", [this](ScriptCall* c) { c->m_lWordResult = m_lZone; });
        m_pWorld->Function("Silevelcontrol__Getcurrentteskersuit", [this](ScriptCall* c) { c->m_lWordResult = m_rSuit; });
        m_pWorld->Function("Silevelcontrol__Getcurrentteskerweapontemplate",
                           [this](ScriptCall* c) { c->m_lWordResult = m_rWeapon; });
        // The level control's script on its geom, which the carriers ask for the guards' outfit.
        MakeControl(&m_apScripts);
    }
    static std::vector<uint8_t> PropsOf(const _SCRIPTCREATOR* c)
    {
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
    }
    // A carrier with its walkie in hand (or none), a walkie list, a hit-effect list and a room list.
    ZScriptC* NewCarrier(const std::string& name, bool walkie = true)
    {
        std::vector<uint8_t> props = PropsOf(&M06::g_Armedwalkie.m_Class);
        const uint32_t item = walkie ? Ref((name + "Walkie").c_str()) : 0u;
        const uint32_t refs[4] = {item, 7001, 7002, 7003};
        std::memcpy(props.data() + props.size() - sizeof refs, refs, sizeof refs);
        ZScriptC* s = NewScript(name.c_str(), "m06_m06_armedwalkie", props, 4);
        m_Carriers.push_back(s);
        return s;
    }
    M06::SArmedwalkieVars* Vars(ZScriptC* s) const { return M06::AwVars(Root(s)); }
    static M06::SArmedwalkieStatics& Channel() { return M06::g_Armedwalkie.m_Statics; }
    void Frames(int n, float step = 0.1f)
    {
        for (int i = 0; i < n; ++i)
            Step(m_Boids, step);
    }
    // A line asked of the carrier as a handler asks it: a call queued for its thread.
    void Speak(ZScriptC* s, bool wait)
    {
        M06::SPlayWalkieSpeechArgs line{};
        line.m_pName = "/M06/Dialogue/M06_Test";
        line.m_lWaitForEnd = wait ? 1u : 0u;
        QueueCall(s, &M06::g_Armedwalkie.m_PlayWalkieSpeech, line);
    }
    bool Talking(ZScriptC* s) const { return m_Talking.count(Root(s)->m_rGeom) != 0; }
    _STATECONTROLLER* Idle() const { return CvState(kCv_IdleState); }
    void SoundRef(ZScriptC* s, uint32_t sound)
    {
        uint32_t payload[2] = {sound, 0};
        s->Command(kScriptMsg_m06_walkiespeechref, payload);
    }
    void Stopped(ZScriptC* s, uint32_t sound)
    {
        uint32_t payload[3] = {sound, 0, 0};
        s->Command(kScriptMsg_msg_soundnotifystopped, payload);
    }
    std::vector<std::string> Lines(size_t from) const
    {
        return From("send SendCommand " + std::to_string(kScriptMsg_m06_playwalkiespeech), from);
    }
    uint32_t LevelOf(ZScriptC* s, bool final, PerceptionRecord r, uint32_t level = 3)
    {
        if (final) {
            SPcFinalLevelArgs a{0, 0, level, 99, &r};
            PcCallSlot<PcAdjustFinalPerceptionLevel>(Root(s), a);
            return a.m_lResult;
        }
        SKvSoundLevelArgs a{};
        a.Set(level, reinterpret_cast<const SKvPerceptionHead*>(&r));
        a.m_lResult = 99;
        PcCallSlot<KvAdjustSoundPerceptionLevel>(Root(s), a);
        return a.m_lResult;
    }

    std::vector<ZScriptC*> m_Carriers;
    std::set<uint32_t> m_Talking;
    std::set<uint32_t> m_Rooms;
    uint64_t m_lZone = 0;
    uint64_t m_rSuit = 0, m_rWeapon = 0;
};

// The start: the talk animation, the flags, the guards' outfit from the level control (F1 the
// suit, GetGuardSuit the weapon template), the channel free; idle with its walkie in hand.
TEST_F(M06Walkie, ACarrierStartsWithTheGuardsOutfitFromTheLevelControl)
{
    ZScriptC* a = NewCarrier("Carrier");
    EXPECT_EQ(Channel().savedGuardSuit, kGuardSuit);
    EXPECT_EQ(Channel().savedGuardWeapon, kGuardWeapon);
    EXPECT_EQ(Channel().savedWalkieChannelBusy, 0);
    EXPECT_EQ(Vars(a)->m_bFetchWalkie, 1);
    EXPECT_EQ(Vars(a)->m_bInsideRoom, 0);
    EXPECT_EQ(Vars(a)->m_hTalkWalkieAnim, static_cast<int16_t>(AnimId(M06::kTalkWalkieAnim)));
    EXPECT_NE(Current(a), &M06::g_Armedwalkie.m_PickUpWalkie);
    EXPECT_EQ(Root(a)->m_ppFunctions, M06::g_Armedwalkie.m_apFunctions);
    EXPECT_EQ(M06::g_Armedwalkie.m_Root.m_nClassLevel, 6);
    // The property bytes the mission-message fuzz target gives a carrier and the agent.
    EXPECT_EQ(PropsOf(&M06::g_Armedwalkie.m_Class).size(), 44u);
    EXPECT_EQ(PropsOf(&M06::g_Secretservice.m_Class).size(), 37u);
    EXPECT_EQ(M06::g_Armedwalkie.m_apFunctions[M06::kAwSlotRootEnter], &M06::g_Armedwalkie.m_RootEnter);
    // The rooms: entered and left.
    a->Command(kScriptMsg_checkinsideroomenter, nullptr);
    EXPECT_EQ(Vars(a)->m_bInsideRoom, 1);
    a->Command(kScriptMsg_checkinsideroomleave, nullptr);
    EXPECT_EQ(Vars(a)->m_bInsideRoom, 0);
}

// A carrier without a walkie makes one pick-up attempt, which fails, and idles on; its line
// returns at once without taking the channel.
TEST_F(M06Walkie, ACarrierWithoutAWalkieTriesOnceAndSpeaksNothing)
{
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* a = NewCarrier("Lonely", false);
    Frames(20);
    EXPECT_EQ(Vars(a)->m_bFetchWalkie, 0);
    EXPECT_NE(Current(a), &M06::g_Armedwalkie.m_PickUpWalkie);
    PcCallSlot<PcEnterIdle>(Root(a));
    Frames(5);
    EXPECT_NE(Current(a), &M06::g_Armedwalkie.m_PickUpWalkie);
    (void)from;
    const size_t lines = m_pWorld->m_Trace.size();
    Speak(a, true);
    Frames(2);
    EXPECT_FALSE(Talking(a));
    EXPECT_EQ(Channel().savedWalkieChannelBusy, 0);
    EXPECT_TRUE(Lines(lines).empty());
}

// The sound rule: footsteps always keep their level; another sound keeps it in a room of the
// list, or from the player while the carrier is in its room or the player in zone 16; else 0.
// The sight rule: the player in the guards' suit and weapon is not seen (unless a level-4
// perception is held); suit alone or weapon alone, seen by the room test.
TEST_F(M06Walkie, TheRoomsAndTheGuardOutfitDecideWhatACarrierPerceives)
{
    ZScriptC* a = NewCarrier("Carrier");
    m_Lists[7003] = {801, 802};
    m_Rooms = {802};
    const uint32_t player = m_rTesker, other = Ref("Stranger");
    auto rec = [](uint32_t kind, float x, uint32_t source) {
        PerceptionRecord r{};
        r.m_lKind = kind;
        r.m_afPosition[0] = x;
        r.m_rSource = source;
        return r;
    };
    struct SCase {
        uint32_t m_lKind;
        float m_fX;  // < 0: outside every room
        bool m_bPlayer, m_bInside;
        uint64_t m_lZone;
        uint32_t m_lWant;
    };
    const std::vector<SCase> sounds = {
        {HeardFootsteps, -1.0f, false, false, 0, 3}, {HeardShot, 1.0f, false, false, 0, 3},
        {HeardShot, -1.0f, false, false, 0, 0},      {HeardShot, -1.0f, true, false, 0, 0},
        {HeardShot, -1.0f, true, true, 0, 3},        {HeardShot, -1.0f, true, false, 16, 3},
        {HeardShot, -1.0f, false, true, 16, 0},      {HeardShot, -1.0f, true, false, 15, 0}};
    for (const SCase& c : sounds) {
        SCOPED_TRACE(std::to_string(c.m_lKind) + " " + std::to_string(c.m_fX) + " " + std::to_string(c.m_bPlayer) +
                     std::to_string(c.m_bInside) + " zone " + std::to_string(c.m_lZone));
        Vars(a)->m_bInsideRoom = c.m_bInside;
        m_lZone = c.m_lZone;
        EXPECT_EQ(LevelOf(a, false, rec(c.m_lKind, c.m_fX, c.m_bPlayer ? player : other)), c.m_lWant);
    }
    Vars(a)->m_bInsideRoom = 0;
    m_lZone = 0;
    // Suit x weapon, the held level, and the room test for the rest.
    struct SSight {
        uint64_t m_rSuit, m_rWeapon;
        uint32_t m_lHeld;
        uint32_t m_lKind;
        float m_fX;
        uint32_t m_lWant;
    };
    const std::vector<SSight> sights = {
        {kGuardSuit, kGuardWeapon, 0, SeenTesker, 1.0f, 0}, {kGuardSuit, 0, 0, SeenTesker, 1.0f, 3},
        {0, kGuardWeapon, 0, SeenTesker, 1.0f, 3},          {0, 0, 0, SeenTesker, 1.0f, 3},
        {kGuardSuit, kGuardWeapon, 4, SeenTesker, 1.0f, 3}, {kGuardSuit, kGuardWeapon, 3, SeenTesker, 1.0f, 0},
        {kGuardSuit, kGuardWeapon, 0, SeenWeapon, 1.0f, 3}, {kGuardSuit, 0, 0, SeenTesker, -1.0f, 0}};
    for (const SSight& c : sights) {
        SCOPED_TRACE(std::to_string(c.m_rSuit) + " x " + std::to_string(c.m_rWeapon) + " held " +
                     std::to_string(c.m_lHeld) + " kind " + std::to_string(c.m_lKind));
        m_rSuit = c.m_rSuit;
        m_rWeapon = c.m_rWeapon;
        PcVars(Root(a))->m_StoredPerception.m_lLevel = c.m_lHeld;
        EXPECT_EQ(LevelOf(a, true, rec(c.m_lKind, c.m_fX, other)), c.m_lWant);
    }
    PcVars(Root(a))->m_StoredPerception.m_lLevel = 0;
}

// A gunshot hit of hit type 1-4 moves each effect of the list to the hit and activates it, in
// list order; hit type 0 or 5 and other damage activate nothing.
TEST_F(M06Walkie, AGunshotHitShowsTheHitEffectsOnlyForHitTypesOneToFour)
{
    ZScriptC* a = NewCarrier("Carrier");
    m_Lists[7002] = {901, 902};
    struct SHit {
        int32_t m_iDamage, m_iHit;
        bool m_bShown;
    };
    for (const SHit& h : std::vector<SHit>{{1, 1, true}, {1, 4, true}, {1, 0, false}, {1, 5, false}, {2, 2, false}}) {
        SCOPED_TRACE(std::to_string(h.m_iDamage) + "/" + std::to_string(h.m_iHit));
        const size_t from = m_pWorld->m_Trace.size();
        SActorDamage d{};
        d.m_vHitPos[0] = 10.0f;
        d.m_vHitPos[1] = 20.0f;
        d.m_vHitPos[2] = 30.0f;
        d.m_iKind = h.m_iDamage;
        d.m_iBone = h.m_iHit;
        a->Command(kScriptMsg_actordamage, &d);
        const std::vector<std::string> moved = From("Zgeom__Setposition(90", from);
        const std::vector<std::string> shown = From("send SendCommand " + std::to_string(kScriptMsg_activate) + " to 90", from);
        if (h.m_bShown) {
            EXPECT_EQ(moved, (std::vector<std::string>{"Zgeom__Setposition(901, 10, 20, 30)",
                                                       "Zgeom__Setposition(902, 10, 20, 30)"}));
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[0].rfind("send SendCommand 2152 to 901", 0), 0u);
            EXPECT_EQ(shown[1].rfind("send SendCommand 2152 to 902", 0), 0u);
        } else {
            EXPECT_TRUE(moved.empty());
            EXPECT_TRUE(shown.empty());
        }
    }
}

// Two carriers asking in one frame: the first takes the channel and sends its line (speaker,
// walkie, list, name in the 24-byte record); the second waits until the first one's sound has
// stopped, and a stop notice for another sound frees nothing.
TEST_F(M06Walkie, TwoSpeakersInOneFrameSerialiseOnTheFirstSoundsEnd)
{
    ZScriptC* a = NewCarrier("Alpha");
    ZScriptC* b = NewCarrier("Bravo");
    const size_t from = m_pWorld->m_Trace.size();
    Speak(a, true);
    Speak(b, true);
    Frames(1);
    ASSERT_EQ(Channel().savedWalkieChannelBusy, 1);
    const uint32_t first = Channel().savedWalkieSpeaker;
    ZScriptC* one = first == Root(a)->m_rGeom ? a : b;
    ZScriptC* two = one == a ? b : a;
    ASSERT_EQ(Lines(from).size(), 1u);
    const uint32_t sound = m_pLines->m_Sounds[first];
    EXPECT_EQ(HmVars(Root(one))->m_hSpeechSound, sound);
    EXPECT_EQ(m_pLines->m_Names, std::vector<std::string>{"/M06/Dialogue/M06_Test"});
    EXPECT_EQ(m_pLines->m_Walkies[0], (std::pair<uint32_t, uint32_t>{Vars(one)->m_rWalkie, 7001u}));
    Frames(10);
    EXPECT_EQ(Lines(from).size(), 1u);
    Stopped(two, sound);  // the other carrier's line is not its own
    Frames(5);
    EXPECT_EQ(Lines(from).size(), 1u);
    EXPECT_EQ(Channel().savedWalkieSpeaker, first);
    Stopped(one, sound);
    Frames(3);
    EXPECT_FALSE(Talking(one));
    EXPECT_TRUE(Talking(two));
    ASSERT_EQ(Lines(from).size(), 2u);
    EXPECT_EQ(Channel().savedWalkieSpeaker, Root(two)->m_rGeom);
    EXPECT_EQ(Channel().savedWalkieChannelBusy, 1);
    // The talk loop started and stopped around the line.
    EXPECT_EQ(From("Ztk3Actor__Playscriptubanimloop(" + std::to_string(first), from).size(), 1u);
    EXPECT_EQ(From("Ztk3Actor__Stopscriptubanimplay(" + std::to_string(first), from).size(), 1u);
    Stopped(two, m_pLines->m_Sounds[Root(two)->m_rGeom]);
    Frames(3);
    EXPECT_EQ(Channel().savedWalkieChannelBusy, 0);
    EXPECT_FALSE(Talking(two));
}

// 500 random interleavings of lines (waiting for their end or not), sound answers and ends,
// changes of state and deaths in the middle of lines, among three carriers with walkies and one
// without: whenever the channel is busy, its speaker is a carrier in the middle of its line.
TEST_F(M06Walkie, RandomInterleavingsNeverLeaveTheChannelBusyWithoutItsSpeaker)
{
    std::mt19937 rng(2026);
    int busySeen = 0, freedByDeath = 0, made = 0;
    std::vector<ZScriptC*> carriers;
    auto make = [&](bool walkie) { return NewCarrier("C" + std::to_string(made++), walkie); };
    for (int i = 0; i < 4; ++i)
        carriers.push_back(make(i != 3));
    for (int episode = 0; episode < 500; ++episode) {
        SCOPED_TRACE(episode);
        int dead = -1;
        for (int step = 0; step < 10; ++step) {
            const int who = static_cast<int>(rng() % carriers.size());
            ZScriptC* s = carriers[static_cast<size_t>(who)];
            const uint32_t g = Root(s)->m_rGeom;
            const uint32_t kind = rng() % 7;
            if (who == dead) {
                // A dead carrier's line ended with it; nothing more reaches it.
            } else if (kind <= 2) {
                Speak(s, rng() % 4 != 0);
            } else if (kind <= 4) {
                if (m_pLines->m_Sounds.count(g))
                    Stopped(s, m_pLines->m_Sounds[g]);
            } else if (kind == 5) {
                ChangeTo(s, Idle());
            } else if (dead < 0 && episode % 4 == 0) {  // a death in every fourth (the bench's room)
                const bool held = Channel().savedWalkieChannelBusy && Channel().savedWalkieSpeaker == g;
                ChangeTo(s, static_cast<_STATECONTROLLER*>(Root(s)->m_pClass->m_ppStates[kBfPlaceDead]));
                dead = who;
                freedByDeath += held && !Channel().savedWalkieChannelBusy;
            }
            Frames(1);
            if (Channel().savedWalkieChannelBusy) {
                ++busySeen;
                bool speaking = false;
                for (size_t c = 0; c < carriers.size(); ++c)
                    speaking = speaking || (Root(carriers[c])->m_rGeom == Channel().savedWalkieSpeaker &&
                                            Talking(carriers[c]) && static_cast<int>(c) != dead);
                ASSERT_TRUE(speaking) << "the channel is held by " << Channel().savedWalkieSpeaker;
            }
        }
        // The episode's lines end (each sound stops, lines still asked take their turn); then
        // the channel is free. A dead carrier gives its place to a new one.
        for (int round = 0; round < 40; ++round) {
            bool talking = false;
            for (size_t c = 0; c < carriers.size(); ++c) {
                const uint32_t g = Root(carriers[c])->m_rGeom;
                if (static_cast<int>(c) != dead && m_pLines->m_Sounds.count(g))
                    Stopped(carriers[c], m_pLines->m_Sounds[g]);
                talking = talking || (static_cast<int>(c) != dead && Talking(carriers[c]));
            }
            Frames(1);
            if (!talking && !Channel().savedWalkieChannelBusy)
                break;
        }
        ASSERT_EQ(Channel().savedWalkieChannelBusy, 0);
        if (dead >= 0) {
            ZScriptC* gone = carriers[static_cast<size_t>(dead)];
            m_Boids.erase(std::find(m_Boids.begin(), m_Boids.end(), gone));
            m_apScripts.erase(std::find(m_apScripts.begin(), m_apScripts.end(), gone));
            m_Carriers.erase(std::find(m_Carriers.begin(), m_Carriers.end(), gone));
            ZEventBase::Delete(gone);
            carriers[static_cast<size_t>(dead)] = make(dead != 3);
        }
    }
    EXPECT_GT(busySeen, 200);
    EXPECT_GT(freedByDeath, 0);
}

// Saved mid-line (the first speaker waiting for its line's end, the second for the channel),
// the game goes on, then the load: the channel and its speaker come back, and the line's end
// frees the channel for the second as in the unsaved run. The corpus also gets a busy channel
// whose speaker is no carrier.
TEST_F(M06Walkie, ASaveMidLineLoadsTheChannelAndTheLineEndsAsUnsaved)
{
    ZScriptC* a = NewCarrier("Alpha");
    ZScriptC* b = NewCarrier("Bravo");
    Speak(a, true);
    Frames(1);
    Speak(b, true);
    Frames(2);
    ASSERT_EQ(Channel().savedWalkieChannelBusy, 1);
    ASSERT_EQ(Channel().savedWalkieSpeaker, Root(a)->m_rGeom);
    const uint32_t sound = m_pLines->m_Sounds[Root(a)->m_rGeom];
    const std::string saved = kvntest::ScriptSaveBytes({m_pControl, a, b});
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS")) {
        // The save road's seven: the money delivery's four beside them, as they start.
        std::vector<ZScriptC*> road = {m_pControl, a, b};
        const std::pair<const char*, const _SCRIPTCREATOR*> more[] = {
            {"m06_m06_assassinleader", &M06::g_Assassinleader.m_Class},
            {"m06_m06_deliveryguy", &M06::g_Deliveryguy.m_Class},
            {"m06_m06_costumeguarddoor", &M06::g_Costumeguards.m_Door.m_Class},
            {"m06_m06_costumeguardoffice", &M06::g_Costumeguards.m_Office.m_Class}};
        for (const auto& [cls, c] : more)
            road.push_back(NewScript(cls, cls, ZeroProperties(c), 3));
        kvntest::WriteScriptSaveSeed("m06_midline", '\x19', kvntest::ScriptSaveBytes(road));
        const M06::SArmedwalkieStatics kept = Channel();
        Channel().savedWalkieSpeaker = 4242;  // no carrier's geom
        kvntest::WriteScriptSaveSeed("m06_stalespeaker", '\x19', kvntest::ScriptSaveBytes(road));
        Channel() = kept;
    }
    // The game goes on: the line ends, the second speaker takes the channel; then the load.
    Stopped(a, sound);
    Frames(3);
    ASSERT_EQ(Channel().savedWalkieSpeaker, Root(b)->m_rGeom);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {m_pControl, a, b}));
    EXPECT_EQ(Channel().savedWalkieChannelBusy, 1);
    EXPECT_EQ(Channel().savedWalkieSpeaker, Root(a)->m_rGeom);
    EXPECT_EQ(HmVars(Root(a))->m_hSpeechSound, sound);
    EXPECT_EQ(Channel().savedGuardSuit, kGuardSuit);
    const size_t from = m_pWorld->m_Trace.size();
    Frames(5);
    EXPECT_TRUE(Lines(from).empty());
    Stopped(a, sound);
    Frames(3);
    EXPECT_EQ(Lines(from).size(), 1u);
    EXPECT_EQ(Channel().savedWalkieSpeaker, Root(b)->m_rGeom);
    EXPECT_EQ(From("Ztk3Actor__Stopscriptubanimplay(" + G(a), from).size(), 1u);
}

// The agent: the guard's start with his own (the die animation, no ragdoll or death animation,
// bit 8, no shots into the ground), at rest facing his post; walks and runs done in place;
// hunting becomes fighting from cover; death on the spot.
TEST_F(M06Walkie, TheAgentStaysPutFightsFromCoverAndDiesOnTheSpot)
{
    const size_t from = m_pWorld->m_Trace.size();
    std::vector<uint8_t> props = PropsOf(&M06::g_Secretservice.m_Class);
    m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
    m_pWorld->Word("Ztk3Actor__Ownsownweapon", 1);
    ZScriptC* s = NewScript("Agent", "m06_m06_secretservice", props, 0);
    GdVars(Root(s))->m_rWeaponTemplate = 77;  // an armed guard with his quarters
    Frames(4);
    const std::string g = G(s);
    EXPECT_EQ(M06::g_Secretservice.m_Statics.savedAnim_Die_Die_OnSpot,
              static_cast<int16_t>(AnimId(M06::kDieOnSpotAnim)));
    EXPECT_EQ(From("Ztk3Actor__Disableragdollanddieanim(" + g, from).size(), 1u);
    EXPECT_EQ(From("Zactor__Setshootintoground(" + g + ", 0)", from).size(), 1u);
    EXPECT_NE(PcVars(Root(s))->m_lPerceptionFlags & (1u << 8), 0u);
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, &M06::g_Secretservice.m_FaceSuitcaseDirection);
    EXPECT_EQ(Root(s)->m_ppFunctions, M06::g_Secretservice.m_apFunctions);
    ASSERT_TRUE(RunUntil(s, &M06::g_Secretservice.m_FaceSuitcaseDirection, 100));
    Frames(30);
    EXPECT_EQ(Current(s), &M06::g_Secretservice.m_FaceSuitcaseDirection);
    // Every move order: true at once, nothing moved.
    size_t at = m_pWorld->m_Trace.size();
    SBfGeomArgs geom{Ref("Somewhere"), 0};
    PcCallSlot<BfWalkToLocation>(Root(s), geom);
    EXPECT_EQ(geom.m_lResult, 1u);
    geom.m_lResult = 0;
    PcCallSlot<BfRunToLocation>(Root(s), geom);
    EXPECT_EQ(geom.m_lResult, 1u);
    SBfPositionArgs pos{{100.0f, 0.0f, 100.0f}, 0};
    PcCallSlot<BfWalkToPosition>(Root(s), pos);
    EXPECT_EQ(pos.m_lResult, 1u);
    pos.m_lResult = 0;
    PcCallSlot<BfRunToPosition>(Root(s), pos);
    EXPECT_EQ(pos.m_lResult, 1u);
    EXPECT_TRUE(From("Zactor__", at).empty());
    EXPECT_TRUE(From("Pathfinder__", at).empty());
    // Hunting: the guard's fight from cover.
    ChangeTo(s, &M06::g_Secretservice.m_FaceSuitcaseDirection);
    {
        _ScriptState* root = Root(s);
        root->m_nFlags = static_cast<uint16_t>(root->m_nFlags | _ScriptState::kHandler);
        SHmAnyArgs any{};
        PcCallSlot<HmStartHuntingTarget>(root, any);
        root->m_nFlags = static_cast<uint16_t>(root->m_nFlags & ~_ScriptState::kHandler);
        if (root->m_pThread)
            root->m_pThread->Sleep(0.0f);
    }
    Frames(2);
    EXPECT_EQ(Current(s), GdState(kGd_FightFromCoverState));
    // Death, wherever it comes from: the dead place is his own state.
    at = m_pWorld->m_Trace.size();
    ChangeTo(s, static_cast<_STATECONTROLLER*>(Root(s)->m_pClass->m_ppStates[kBfPlaceDead]));
    Frames(5);
    EXPECT_EQ(Current(s), &M06::g_Secretservice.m_Death);
    EXPECT_EQ(From("Ztk3Actor__Setdisableragdollforshots(" + g + ", 1)", at).size(), 1u);
    EXPECT_EQ(From("Ztk3Actor__Die(" + g + ")", at).size(), 1u);
    EXPECT_EQ(From("Zlink__Playanimsegment(" + g + ", " + std::to_string(AnimId(M06::kDieOnSpotAnim)), at).size(), 1u);
    EXPECT_TRUE(From("Ztk3Actor__Enableragdoll", at).empty());
    // Dead, he takes no more reactions.
    PerceptionRecord r{};
    r.m_lKind = HeardShot;
    r.m_lLevel = 5;
    s->Command(kScriptMsg_perception, &r);
    Frames(5);
    EXPECT_EQ(Current(s), &M06::g_Secretservice.m_Death);
}

}  // namespace
