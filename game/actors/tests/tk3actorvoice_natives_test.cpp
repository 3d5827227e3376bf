// The game actor's natives for speech, sound, messages and surroundings called through their
// interface rows (ScriptDispatch and the thunks, as a compiled script's import slot reaches them)
// on game actors with the sound kit's block in a test sound module: which lines are said with
// which gaps, which events are raised, who receives a box or elevator message, and what the
// elevator and light-switch rows answer.
#include "game/actors/tests/tk3actorspeechtestsupport.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/animphys/collisionbase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/natives/ztk3actorspeech.h"
#include "game/natives/ztk3actorsurroundings.h"
#include "engine/script/scriptcall.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/lightswitch.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

// A game actor that notes the gaps its filtered lines are asked with and the messages it gets.
class SVoiceActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x200148;

    uint32_t PlaySpeechResourceWithFilter(uint32_t sound, int eventKind, float ownGap, float anyGap,
                                          float lineGap) override
    {
        m_Gaps.push_back({ownGap, anyGap, lineGap});
        return ZTK3Actor::PlaySpeechResourceWithFilter(sound, eventKind, ownGap, anyGap, lineGap);
    }
    int ClassCommand(unsigned short id, void* data) override
    {
        m_Messages.push_back(id);
        if (id == m_nAnswerId && data)
            std::memcpy(data, &m_lAnswer, sizeof m_lAnswer);
        return ZTK3Actor::ClassCommand(id, data);
    }
    std::vector<SActorSpeechGaps> m_Gaps;
    std::vector<unsigned short> m_Messages;
    unsigned short m_nAnswerId = 0;
    uint64_t m_lAnswer = 0;
};

// Answers a box query with the records it is given.
class SVoiceBoxColi : public ZCollisionBase {
public:
    unsigned GetGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int, const float*, const float*, const float*,
                           unsigned, bool, bool, bool) override
    {
        unsigned n = 0;
        for (ZBaseGeom* record : m_Records) {
            if (first + n >= last)
                break;
            first[n++] = record;
        }
        return unsigned(m_Records.size());
    }
    std::vector<ZBaseGeom*> m_Records;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SVoiceActor, kvntest::SVoiceActor::kClass, "ZTK3Actor")

namespace {

const bool s_bVoiceActorRegistered = ZRegisterGeomClass<kvntest::SVoiceActor>();

ScriptCall VoiceRow(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {},
                    void* payload = nullptr, int payloadSlot = -1)
{
    ScriptCall call{};
    int w = 0, f = 0;
    for (uint64_t word : words)
        call.m_aWords[w++] = word;
    for (float v : floats)
        call.m_afFloats[f++] = v;
    if (payloadSlot >= 0)
        call.m_apPayloads[payloadSlot] = payload;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0) {
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return call;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return call;
}

uint32_t VoiceWord(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    return uint32_t(VoiceRow(name, words, floats).m_lWordResult);
}

class TK3ActorVoiceNatives : public kvntest::TK3SpeechTest {
protected:
    void SetUp() override
    {
        TK3SpeechTest::SetUp();
        ASSERT_TRUE(s_bVoiceActorRegistered);
        m_pTalker = Actor<kvntest::SVoiceActor>("talker");
        ASSERT_TRUE(m_pTalker);
        m_pTalker->SetActorState(ZActor::ACTORSTATE_AWAKE);
        m_lTalker = m_pTalker->GetRef();
        m_Game.m_pLevelControl = &m_Level;
    }
    void TearDown() override
    {
        m_Game.m_pLevelControl = nullptr;
        TK3SpeechTest::TearDown();
    }
    // Lists of sound resources: "KvPick" three elements, each with its own sound.
    void LoadLists()
    {
        const uint32_t a = m_Block.at.at("sound_a"), c = m_Block.at.at("sound_c");
        std::ostringstream tree;
        tree << "{'KvPick': {'a': {'text': 'x', 'sound': " << a << "}, 'b': {'text': 'y', 'sound': " << c
             << "}, 'c': {'text': 'z', 'sound': " << a << "}}, 'KvFlat': {'text': 'no list', 'sound': " << a
             << "}, 'KvMute': {'text': 'no sound'}}";
        const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(" +
                                   tree.str() + "))";
        kvntest::SProcessResult r = kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), m_Dir / "l.loc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "l.loc", &data));
        ASSERT_TRUE(m_Texts.SetTable(data.data(), static_cast<uint32_t>(data.size())));
    }

    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    ZTK3LevelControl& m_Level = *m_LevelHolder;
    kvntest::SVoiceActor* m_pTalker = nullptr;
    unsigned long m_lTalker = 0;
};

// The speech row by type: the event goes first (not for the dead's silent types), types 66-69
// and above 71 stop after it, the others are said with their type's three gaps; type 3 needs
// the sound graph, which the test module has none of.
TEST_F(TK3ActorVoiceNatives, ActorSpeechByTypeRaisesTheEventAndFiltersByType)
{
    const struct {
        int type;
        bool dead;
        bool event;
        bool speaks;
        SActorSpeechGaps gaps;
    } cases[] = {
        {66, false, true, false, {}},          {69, false, true, false, {}},
        {72, false, true, false, {}},          {46, true, false, false, {}},
        {0, true, false, false, {}},           {5, true, true, true, {3.0f, 1.0f, 30.0f}},
        {46, false, true, true, {0.0f, 0.0f, 2.0f}}, {1, false, true, true, {0.0f, 0.0f, 0.0f}},
        {4, false, true, true, {5.0f, 0.5f, 15.0f}}, {25, false, true, true, {0.0f, 0.0f, 5.0f}},
        {58, false, true, true, {5.0f, 1.0f, 120.0f}}, {71, false, true, true, {3.0f, 1.0f, 30.0f}},
        {3, false, true, false, {}},
    };
    for (const auto& c : cases) {
        m_pTalker->SetActorState(c.dead ? ZActor::ACTORSTATE_DEAD : ZActor::ACTORSTATE_AWAKE);
        m_pTalker->m_Gaps.clear();
        m_Sound.m_Events.clear();
        VoiceRow("Ztk3Actor__Playactorspeech", {m_lTalker, uint64_t(c.type), 9});
        ASSERT_EQ(m_Sound.m_Events.size(), c.event ? 1u : 0u) << "type " << c.type;
        if (c.event) {
            EXPECT_EQ(m_Sound.m_Events[0].kind, 9);
            EXPECT_EQ(m_Sound.m_Events[0].source, m_lTalker);
        }
        ASSERT_EQ(m_pTalker->m_Gaps.size(), c.speaks ? 1u : 0u) << "type " << c.type;
        if (c.speaks) {
            EXPECT_EQ(m_pTalker->m_Gaps[0].m_fOwn, c.gaps.m_fOwn) << c.type;
            EXPECT_EQ(m_pTalker->m_Gaps[0].m_fAny, c.gaps.m_fAny) << c.type;
            EXPECT_EQ(m_pTalker->m_Gaps[0].m_fRepeat, c.gaps.m_fRepeat) << c.type;
        }
    }
    // An event of 0 raises none; without a level control nothing is said; without a sound module
    // nothing happens at all.
    m_pTalker->SetActorState(ZActor::ACTORSTATE_AWAKE);
    m_Sound.m_Events.clear();
    m_pTalker->m_Gaps.clear();
    VoiceRow("Ztk3Actor__Playactorspeech", {m_lTalker, 5, 0});
    EXPECT_TRUE(m_Sound.m_Events.empty());
    EXPECT_EQ(m_pTalker->m_Gaps.size(), 1u);
    m_Game.m_pLevelControl = nullptr;
    VoiceRow("Ztk3Actor__Playactorspeech", {m_lTalker, 5, 9});
    EXPECT_EQ(m_Sound.m_Events.size(), 1u) << "the event still goes";
    EXPECT_EQ(m_pTalker->m_Gaps.size(), 1u) << "but nothing is said";
    m_Game.m_pLevelControl = &m_Level;
    m_pSys->m_pSoundModule = nullptr;
    VoiceRow("Ztk3Actor__Playactorspeech", {m_lTalker, 5, 9});
    m_pSys->m_pSoundModule = &m_Sound;
    EXPECT_EQ(m_Sound.m_Events.size(), 1u);
    EXPECT_EQ(m_pTalker->m_Gaps.size(), 1u);
}

// The two event rows raise the event at the actor's group; a REF naming no actor raises none.
TEST_F(TK3ActorVoiceNatives, SoundRowsRaiseTheEventAtTheActor)
{
    for (const char* row : {"Ztk3Actor__Playsound", "Ztk3Actor__Generateaudioevent"}) {
        m_Sound.m_Events.clear();
        VoiceRow(row, {m_lTalker, 12});
        VoiceRow(row, {0, 12});
        ASSERT_EQ(m_Sound.m_Events.size(), 1u) << row;
        EXPECT_EQ(m_Sound.m_Events[0].kind, 12);
        EXPECT_EQ(m_Sound.m_Events[0].source, m_lTalker);
        EXPECT_EQ(m_Sound.m_Events[0].geom, m_pTalker->ParentGroup());
    }
}

// Named resources: a name's sound is spoken and returned as the playing sound's ref; a name with
// no sound, a name that is no list and an unknown list give 0; a random element of a list of
// three is always one of the three (the draw at its top end included).
TEST_F(TK3ActorVoiceNatives, LocaleResourcesAndRandomListElements)
{
    LoadLists();
    const uint32_t a = m_Block.at.at("sound_a");
    EXPECT_EQ(VoiceWord("Ztk3Actor__Getlocalesoundresource", {0, uint64_t(uintptr_t("KvFlat"))}), a);
    EXPECT_EQ(VoiceWord("Ztk3Actor__Getlocalesoundresource", {0, uint64_t(uintptr_t("KvMute"))}), 0u);
    EXPECT_EQ(VoiceWord("Ztk3Actor__Getlocalesoundresource", {0, uint64_t(uintptr_t("KvNothing"))}), 0u);
    EXPECT_EQ(VoiceWord("Ztk3Actor__Playlocaleresourceasspeech", {m_lTalker, uint64_t(uintptr_t("KvMute"))}), 0u);
    EXPECT_EQ(VoiceWord("Ztk3Actor__Playrandomlocaleresourceasspeech", {m_lTalker, uint64_t(uintptr_t("KvFlat"))}), 0u)
        << "a name that is no list";
    EXPECT_EQ(VoiceWord("Ztk3Actor__Playrandomlocaleresourceasspeech", {m_lTalker, uint64_t(uintptr_t("KvNone"))}), 0u);
    ASSERT_EQ(m_Texts.GetNumElements("KvPick"), 3);
    for (uint32_t draw : {0u, 16383u, 32767u}) {
        m_pSys->m_lRandSeed = kvntest::SeedBefore(draw);
        m_pTalker->StopSpeech(false);
        At(100.0f + float(draw));
        const uint32_t ref =
            VoiceWord("Ztk3Actor__Playrandomlocaleresourceasspeech", {m_lTalker, uint64_t(uintptr_t("KvPick"))});
        EXPECT_NE(ref, 0u) << "draw " << draw << " picks an element that exists";
    }
    m_pTalker->StopSpeech(false);
    At(40000.0f);
    const uint32_t spoken = VoiceWord("Ztk3Actor__Playlocaleresourceasspeech", {m_lTalker, uint64_t(uintptr_t("KvFlat"))});
    EXPECT_NE(spoken, 0u);
    EXPECT_EQ(VoiceWord("Ztk3Actor__Isspeechplaying", {m_lTalker}), 1u);
    VoiceRow("Ztk3Actor__Stopspeech", {m_lTalker});
    EXPECT_EQ(VoiceWord("Ztk3Actor__Isspeechplaying", {m_lTalker}), 0u);
}

// A box message reaches every character with hands the collision module lists, the player too,
// at most 32 of them, never the sender; records of other geoms are passed over.
TEST_F(TK3ActorVoiceNatives, ABoxMessageReachesAtMostThirtyTwoCharacters)
{
    kvntest::SVoiceBoxColi coli;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &coli;
    kvntest::STestTesker* player = Player();
    ASSERT_TRUE(player);
    std::vector<kvntest::SVoiceActor*> crowd;
    coli.m_Records.push_back(m_pTalker->m_pBaseGeom);
    coli.m_Records.push_back(player->m_pBaseGeom);
    ZGEOM* box = m_pRoot->CreateGeom("box", ZGROUP::m_OldClassInfo.m_lKey, false);
    coli.m_Records.push_back(box->m_pBaseGeom);
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(Actor<kvntest::SVoiceActor>(("c" + std::to_string(i)).c_str()));
        coli.m_Records.push_back(crowd.back()->m_pBaseGeom);
    }
    const unsigned short id = 2345;
    VoiceRow("Ztk3Actor__Sendeventtoactorswithinbox", {m_lTalker, id, box->GetRef()}, {}, nullptr, 1);
    ZCollisionBase::s_pCollisionBase = before;
    auto got = [id](const std::vector<unsigned short>& ids) {
        int n = 0;
        for (unsigned short m : ids)
            n += m == id ? 1 : 0;
        return n;
    };
    EXPECT_EQ(got(m_pTalker->m_Messages), 0) << "not the sender";
    EXPECT_EQ(got(player->m_Commands), 1) << "the player too";
    int reached = 0;
    for (size_t i = 0; i < crowd.size(); ++i) {
        reached += got(crowd[i]->m_Messages);
        EXPECT_EQ(got(crowd[i]->m_Messages), i < 29 ? 1 : 0) << i;
    }
    EXPECT_EQ(reached, 29) << "32 records: the sender, the player, the box and 29 of the crowd";
}

// Light switches: the state of the geom's routine, 1 without one; the toggle sends "ToggleOn" or
// "ToggleOff" to the switch. The escort is the actor's geom while it resolves.
TEST_F(TK3ActorVoiceNatives, LightSwitchesAndTheEscort)
{
    ZGEOM* lamp = m_pRoot->CreateGeom("switch", ZGROUP::m_OldClassInfo.m_lKey, false);
    ZGEOM* bare = m_pRoot->CreateGeom("bare", ZGROUP::m_OldClassInfo.m_lKey, false);
    auto* routine = dynamic_cast<ZLightSwitch*>(lamp->AddEvent("LightSwitch"));
    ASSERT_TRUE(routine);
    routine->m_bOn = false;
    EXPECT_EQ(VoiceWord("Ztk3Actor__Getlightswitchstate", {0, lamp->GetRef()}), 0u);
    routine->m_bOn = true;
    EXPECT_EQ(VoiceWord("Ztk3Actor__Getlightswitchstate", {0, lamp->GetRef()}), 1u);
    routine->m_bOn = false;
    EXPECT_EQ(VoiceWord("Ztk3Actor__Getlightswitchstate", {0, bare->GetRef()}), 1u) << "no routine";
    EXPECT_EQ(VoiceWord("Ztk3Actor__Getlightswitchstate", {0, 0}), 1u);

    EXPECT_EQ(VoiceWord("Ztk3Actor__Gettkescort", {0}), 0u) << "no player";
    kvntest::STestTesker* player = Player();
    VoiceRow("Ztk3Actor__Settkescort", {0, m_lTalker});
    EXPECT_EQ(VoiceWord("Ztk3Actor__Gettkescort", {0}), m_lTalker);
    EXPECT_EQ(player->m_pEscort, m_pTalker);
    VoiceRow("Ztk3Actor__Settkescort", {0, bare->GetRef()});
    EXPECT_EQ(VoiceWord("Ztk3Actor__Gettkescort", {0}), 0u) << "no actor: no escort";
}

// Elevators: entering or leaving is states 2 and 4 while moving; in or using is a car or any
// state; the hatch is the car's answer; the elevator area is the car's floor outline at any
// height, strictly its size out from its origin.
TEST_F(TK3ActorVoiceNatives, ElevatorStatesHatchAndArea)
{
    const struct {
        uint32_t state;
        bool moving;
        uint32_t entering, using_;
    } states[] = {{2, true, 1, 1}, {4, true, 1, 1}, {3, true, 0, 1}, {2, false, 0, 1}, {0, true, 0, 0}};
    for (const auto& s : states) {
        m_pTalker->m_UseElevatorInfo.eAEState = s.state;
        m_pTalker->m_UseElevatorInfo.bMoving = s.moving;
        EXPECT_EQ(VoiceWord("Ztk3Actor__Isenteringorleavingelevator", {m_lTalker}), s.entering) << s.state;
        EXPECT_EQ(VoiceWord("Ztk3Actor__Isinorusingelevator", {m_lTalker}), s.using_) << s.state;
    }
    m_pTalker->m_UseElevatorInfo.eAEState = 0;
    auto* car = Actor<kvntest::SVoiceActor>("car");
    const unsigned short hatch = ZTK3Actor::s_msgGetHatchGeom.Id();
    car->m_nAnswerId = hatch;
    car->m_lAnswer = 777;
    EXPECT_EQ(VoiceWord("Ztk3Actor__Getelevatorhatchgeom", {m_lTalker}), 0u) << "in no car";
    EXPECT_EQ(VoiceWord("Ztk3Actor__Isinelevator", {m_lTalker}), 0u);
    m_pTalker->m_rInElevator = car->GetRef();
    EXPECT_EQ(VoiceWord("Ztk3Actor__Isinorusingelevator", {m_lTalker}), 1u);
    EXPECT_EQ(VoiceWord("Ztk3Actor__Isinelevator", {m_lTalker}), car->GetRef());
    m_pTalker->m_bOutside = true;
    EXPECT_EQ(VoiceWord("Ztk3Actor__Isinoutsidelocation", {m_lTalker}), 1u);

    ZGEOM* floor = m_pRoot->CreateGeom("floor", ZGROUP::m_OldClassInfo.m_lKey, false);
    const float carAt[3] = {1000.0f, 0.0f, 0.0f};
    floor->SetWorldPosition(carAt);
    floor->m_pBaseGeom->m_Size[0] = 100.0f;
    floor->m_pBaseGeom->m_Size[1] = 120.0f;
    floor->m_pBaseGeom->m_Size[2] = 50.0f;
    m_Game.AddElevator(floor->GetRef());
    Place(m_pTalker, 1000.0f, 0.0f, 0.0f);
    const struct {
        float x, y, z;
        uint32_t inside;
    } points[] = {{1000.0f, 5000.0f, 0.0f, 1}, {1099.0f, 0.0f, 49.0f, 1}, {1100.0f, 0.0f, 50.0f, 1},
                  {1101.0f, 0.0f, 0.0f, 0},    {1000.0f, 0.0f, -51.0f, 0}, {899.0f, -300.0f, 0.0f, 0}};
    for (const auto& p : points) {
        float at[3] = {p.x, p.y, p.z};
        EXPECT_EQ(uint32_t(VoiceRow("Ztk3Actor__Ispointinsideelevatorarea", {m_lTalker, uint64_t(uintptr_t(at))})
                               .m_lWordResult),
                  p.inside)
            << p.x << " " << p.y << " " << p.z;
    }
    // A turned car (about y): the point is taken into its frame. At 90 degrees a native that
    // ignores the turn swaps the answers; at 30 degrees so does one that turns the wrong way. The
    // matrix keeps its rows in reverse: z row first, x row last.
    const int xRow = 6, zRow = 0;
    const struct {
        float degrees;
        int row;
        float along;
        uint32_t inside;
    } turned[] = {{90.0f, zRow, 90.0f, 0}, {90.0f, xRow, 90.0f, 1}, {30.0f, xRow, 90.0f, 1}, {30.0f, zRow, 60.0f, 0}};
    for (const auto& t : turned) {
        const float a = t.degrees * 3.14159265f / 180.0f;
        const float m[9] = {std::sin(a), 0.0f, std::cos(a), 0.0f, 1.0f, 0.0f, std::cos(a), 0.0f, -std::sin(a)};
        floor->SetRootTM(m, carAt);
        EngineGeomControl.UpdateMovedGeoms();
        float at[3];
        for (int k = 0; k < 3; ++k)
            at[k] = carAt[k] + t.along * m[t.row + k];
        EXPECT_EQ(uint32_t(VoiceRow("Ztk3Actor__Ispointinsideelevatorarea", {m_lTalker, uint64_t(uintptr_t(at))})
                               .m_lWordResult),
                  t.inside)
            << t.degrees << " degrees, " << t.along << " along the row at " << t.row;
    }
}

// The elevator broadcast reaches every game actor in the car's tree but the caller.
TEST_F(TK3ActorVoiceNatives, TheElevatorBroadcastSkipsTheCaller)
{
    auto* car = static_cast<ZGROUP*>(m_pRoot->CreateGeom("carroot", ZGROUP::m_OldClassInfo.m_lKey, false));
    auto* rider = static_cast<kvntest::SVoiceActor*>(car->CreateGeom("rider", kvntest::SVoiceActor::kClass, false));
    auto* caller = static_cast<kvntest::SVoiceActor*>(car->CreateGeom("caller", kvntest::SVoiceActor::kClass, false));
    ASSERT_TRUE(rider && caller);
    const unsigned short id = 2346;
    VoiceRow("Ztk3Actor__Broadcasttoothersinelevator", {caller->GetRef(), car->GetRef(), id}, {}, nullptr, 2);
    auto count = [id](const std::vector<unsigned short>& ids) {
        int n = 0;
        for (unsigned short m : ids)
            n += m == id ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(rider->m_Messages), 1);
    EXPECT_EQ(count(caller->m_Messages), 0);
    EXPECT_EQ(count(m_pTalker->m_Messages), 0) << "outside the car";
}

// The closest calm actor of the mask's character types along the navigation mesh: mask 0 and a
// mask of type 6 alone find nobody; a direction longer than 0.5 counts those behind as farther,
// one of length 0.4 plays no part (one behind with the reach added is out of reach); a tense
// actor is not asked.
TEST_F(TK3ActorVoiceNatives, TheClosestCharacterOfTheMasksTypes)
{
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("grid");
    auto tracker = std::make_unique<ZEntityTracker>(nav.get());
    std::vector<kvntest::SVoiceActor*> tracked;
    struct SVoiceUntrack {
        ~SVoiceUntrack()
        {
            for (kvntest::SVoiceActor* a : *m_pAll)
                m_pNav->RemoveNode(&a->m_EntityNode);
            *m_ppTracker = nullptr;
        }
        std::vector<kvntest::SVoiceActor*>* m_pAll;
        PF4RunTime::ZData* m_pNav;
        ZEntityTracker** m_ppTracker;
    } untrack{&tracked, nav.get(), &g_pEngineData->m_pEntityTracker};
    g_pEngineData->m_pEntityTracker = tracker.get();
    auto track = [&](const char* name, float x, float z, uint32_t type) {
        auto* a = Actor<kvntest::SVoiceActor>(name);
        a->SetActorState(ZActor::ACTORSTATE_AWAKE);
        a->m_eCharacterType = type;
        Place(a, x, 0.0f, z);
        nav->RemoveNode(&a->m_EntityNode);
        a->m_EntityNode.m_lOwner = reinterpret_cast<uintptr_t>(a);
        a->m_EntityNode.m_lType = tracker->m_alMetaIds[0];
        nav->AddNode(&a->m_EntityNode, kvntest::NavAt(*nav, x, 0.0f, z));
        tracked.push_back(a);
        return a;
    };
    kvntest::SVoiceActor* caller = track("asker", 300.0f, 300.0f, 1);
    kvntest::SVoiceActor* guard = track("ahead", 400.0f, 300.0f, 1);
    kvntest::SVoiceActor* civilian = track("behind", 250.0f, 300.0f, 0);
    kvntest::SVoiceActor* optional = track("near", 310.0f, 300.0f, 6);
    (void)optional;
    float none[3] = {0.0f, 0.0f, 0.0f}, ahead[3] = {1.0f, 0.0f, 0.0f}, short_[3] = {0.4f, 0.0f, 0.0f};
    const struct {
        int mask;
        float* direction;
        kvntest::SVoiceActor* found;
    } cases[] = {{0, none, nullptr},       {1 << 6, none, nullptr},   {1 << 1, none, guard},
                 {3, none, civilian},      {3, ahead, guard},         {3, short_, civilian},
                 {1 << 0, ahead, nullptr}, {0x7F, none, civilian}};  // behind: 50 + 1000, beyond the reach
    for (const auto& c : cases) {
        const uint32_t got = uint32_t(VoiceRow("Ztk3Actor__Findclosestcharactertype",
                                               {caller->GetRef(), uint64_t(c.mask), uint64_t(uintptr_t(c.direction))},
                                               {1000.0f})
                                          .m_lWordResult);
        EXPECT_EQ(got, c.found ? c.found->GetRef() : 0u) << "mask " << c.mask << " direction x " << c.direction[0];
    }
    civilian->m_fTension = 60.0f;
    EXPECT_EQ(uint32_t(VoiceRow("Ztk3Actor__Findclosestcharactertype",
                                {caller->GetRef(), 3, uint64_t(uintptr_t(none))}, {1000.0f})
                           .m_lWordResult),
              guard->GetRef())
        << "a tense civilian is passed over";
}

}  // namespace
