// The level controls of M04, M05 and M07 as scenes hold them (levelcontrol144scene.py): the
// routine factory makes each on its box primitive when the scene loads, every scene reference
// reaches the member of its name in the class's own order, the level runs its start and frames
// through the event lists, save, load and save give the same bytes (also with M04's obstacle and
// flags and M05's burning set), and two runs of a scene give the same trace.
#include "engine/foundation/crcframe.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/campaign/tk3levelcontrolm05.h"
#include "game/campaign/tk3levelcontrolm07.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One scene reference of a level control: the member's name, how to read it, and how many
// objects the kit names for it (1 for a single reference).
struct SScene144Ref {
    const char* m_pMember;
    // Exactly one of the two readers is set. The test takes a null m_pRef to mean a list.
    unsigned long (*m_pRef)(ZTK3LevelControl&);
    const REFTAB* (*m_pList)(ZTK3LevelControl&);
    int m_iCount;
};
// The name is made from the same token that the lambda reads, so the two cannot drift apart. The
// lambdas capture nothing and so convert to plain function pointers. The static_cast is unchecked:
// an entry may only be applied to a level that really is of class C.
#define KV144_REF(C, m) \
    SScene144Ref{#m, [](ZTK3LevelControl& l) -> unsigned long { return static_cast<C&>(l).m; }, nullptr, 1}
#define KV144_LIST(C, m, n) \
    SScene144Ref{#m, nullptr, [](ZTK3LevelControl& l) -> const REFTAB* { return &static_cast<C&>(l).m; }, n}

// The references shared by the level classes come first, then those of the class that the code
// names. M07 adds none, so only the three shared entries are checked for it. The code must belong
// to the level the entries are later applied to, since their casts depend on it.
std::vector<SScene144Ref> Scene144Refs(const std::string& code)
{
    using M04 = ZTK3LevelControlM04;
    using M05 = ZTK3LevelControlM05;
    std::vector<SScene144Ref> all = {
        KV144_LIST(ZTK3LevelControl, m_ExtraItems, 2),
        KV144_LIST(ZTK3LevelControl, m_ContainerAllowedBoxes, 2),
        KV144_REF(ZTK3LevelControl, m_rWaterSplashParticleSystem),
    };
    std::vector<SScene144Ref> own;
    if (code == "M04")
        own = {KV144_LIST(M04, m_lstTargets, 3),        KV144_REF(M04, m_rAdmissionReceiver),
               KV144_REF(M04, m_rKeycardReceiver),       KV144_REF(M04, m_rAgent),
               KV144_LIST(M04, m_lstTargetPhotos, 3),   KV144_REF(M04, m_rWarden),
               KV144_REF(M04, m_rBed),                   KV144_REF(M04, m_rCellDoor),
               KV144_REF(M04, m_rElevatorDoor),          KV144_REF(M04, m_rBedSpline),
               KV144_REF(M04, m_rGlobe),                 KV144_REF(M04, m_rDropWeight),
               KV144_REF(M04, m_rExitBox),               KV144_REF(M04, m_rLockerBox),
               KV144_REF(M04, m_rGasValve),              KV144_REF(M04, m_rPaperPickupReceiver),
               KV144_REF(M04, m_rPhone),                 KV144_REF(M04, m_rGasSound),
               KV144_LIST(M04, m_lstBodyguardDisguises, 2), KV144_LIST(M04, m_lstPatientDisguises, 2),
               KV144_LIST(M04, m_lstGuardDisguises, 2),  KV144_LIST(M04, m_lstWardenDisguises, 2),
               KV144_LIST(M04, m_lstTherapistDisguises, 2)};
    if (code == "M05")
        own = {KV144_LIST(M05, m_lstBurnEmitters, 2), KV144_LIST(M05, m_lstGasolineEmitters, 2),
               KV144_LIST(M05, m_lstFireEmitters, 2), KV144_REF(M05, m_rBackupCaller1),
               KV144_REF(M05, m_rBackupCaller2),      KV144_REF(M05, m_rSpareRef1),
               KV144_REF(M05, m_rTarget),             KV144_REF(M05, m_rWife),
               KV144_REF(M05, m_rBurntWifeModel),     KV144_REF(M05, m_rBBQFire),
               KV144_REF(M05, m_rGarageDoor),         KV144_REF(M05, m_rGarageActionGeom),
               KV144_REF(M05, m_rSpareRef2),          KV144_REF(M05, m_rCameraItem),
               KV144_REF(M05, m_rCameraFlash),        KV144_REF(M05, m_rDartsWeapon),
               KV144_REF(M05, m_rDartsInventoryItem), KV144_REF(M05, m_rGarageMovingGeom),
               KV144_REF(M05, m_rGarageNavBox)};
    all.insert(all.end(), own.begin(), own.end());
    return all;
}
#undef KV144_REF
#undef KV144_LIST

// The loop variable is unsigned because a plain char may be negative: byte ff would then widen to
// ffffffff and no longer print as two digits. Two digits and the terminator fit the buffer.
std::string Hex144(const std::string& s)
{
    std::string out;
    char two[4];
    for (unsigned char c : s) {
        std::snprintf(two, sizeof two, "%02x", unsigned(c));
        out += two;
    }
    return out;
}

// The parameter is a mission code, and SetUp has its scene open before a test body starts. Open
// can be called again inside a test to start the same scene afresh. Level, Ref and Trace look
// their objects up on each call, so they work on whichever scene is open; a pointer taken before a
// second Open must not be used after it.
class LevelControl144KitScene : public kvntest::RenderKitSceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        ZMessageResolver::GetResolvers()->ResolveAll();
        ASSERT_TRUE(Open(GetParam()));
    }
    void TearDown() override
    {
        // The scene is taken down first, while g_pGameData still points at m_Game; only then does
        // the earlier game data come back.
        RenderKitSceneTest::TearDown();
        g_pGameData = m_pBefore;
    }
    static std::string Scene(const char* code) { return std::string("LevelControl") + code; }
    bool Open(const char* code)
    {
        // Only a second Open within a test gets here; on the first there is no database yet. The
        // primitive control is deleted and its pointer cleared together, so the next load does not
        // meet the old address.
        if (m_pDb) {
            RenderKitSceneTest::TearDown();
            delete m_Module.m_pPrimControl;
            m_Module.m_pPrimControl = nullptr;
        }
        // Each opening starts from time 0 and frame 0. Without this the second run would see other
        // times than the first, and its trace could differ.
        m_iTicks = 0;
        m_System.m_lFrameCount = 0;
        m_System.m_lCycles = 0;
        m_System.SetTime(0);
        if (!OpenKitScene(std::string("levelcontrol144scene.py' ") + code, Scene(code).c_str()))
            return false;
        return m_pDb->AllocSequence(nullptr);
    }
    ZTK3LevelControl* Level(const char* code)
    {
        ZGEOM* control = m_pDb->m_pRoot->FindGeom("Mission\\Control");
        // Null if the control geom is missing or its event is no level control: dynamic_cast
        // passes a null pointer through.
        return control ? dynamic_cast<ZTK3LevelControl*>(control->FindEvent(Scene(code).c_str())) : nullptr;
    }
    unsigned long Ref(const std::string& name)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(("Mission\\" + name).c_str());
        // Zero stands for an object that was not found; callers must rule it out before they
        // compare.
        return geom ? geom->GetRef() : 0;
    }
    void Frames(int n)
    {
        for (int f = 0; f < n; ++f) {
            // One frame is 34 ticks of 1/1024 s, about 33 ms, so 20 frames make 680 ticks or about
            // 0.66 s. The absolute time, the frame's length and the count are all set before
            // FrameUpdate, so the events see one consistent clock.
            m_iTicks += 34;
            m_System.SetTime(m_iTicks);
            m_System.m_fDeltaFrameTime = 34.0f / 1024.0f;
            m_System.m_lFrameCount += 1;
            m_pDb->FrameUpdate();
        }
    }
    void Send(ZTK3LevelControl& level, const char* msg, void* data = nullptr)
    {
        // The message is registered by name and sent to the level's geom, so it takes the way
        // through the geom's events instead of calling the level directly.
        level.m_pGeom->SendCommand(g_pEngineData->RegisterZMsg(msg, 0, nullptr, 0), data, nullptr);
    }
    static std::string ReadAll144(IInputStream& from)
    {
        std::string out;
        char chunk[4096];
        // Short reads are fine, since only the bytes returned are appended. Zero ends the loop,
        // and so does a negative result.
        for (long n; (n = from.Read(chunk, sizeof chunk)) > 0;)
            out.append(chunk, size_t(n));
        return out;
    }
    static std::string Data144(const std::string& block)
    {
        // The layers are peeled from the outside in: the raw block, then the checksum frames, then
        // the compression. Each stream reads from the one declared before it, so all three must
        // live until ReadAll144 has returned.
        kvntest::StringInput in(block);
        ZCRCInputStream frames(in);
        ZCompressedInputStream content(frames);
        return ReadAll144(content);
    }
    // The level's event state and main members, then the scene's whole save image.
    std::string Trace(const char* code)
    {
        ZTK3LevelControl* level = Level(code);
        if (!level)
            return "no level control";
        std::string out = std::string(level->EventName()) + " status " + std::to_string(level->m_eStatus) + " fade " +
                          std::to_string(level->m_eFadeState);
        // Members that only one class has are added after a cast to it; M07 contributes just the
        // shared ones.
        if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level))
            out += " main " + std::to_string(m04->GetMainTargetNumber()) + " agent " + std::to_string(m04->m_eAgentState);
        if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level))
            out += " garage " + std::to_string(m05->m_eGarageState);
        const kvntest::SImage image = Save();
        // The data block is unpacked, so the trace holds the scene's state itself; the control
        // part goes in as it is.
        return out + "\n" + Data144(image.data) + image.control;
    }

    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
    int32_t m_iTicks = 0;
};

TEST_P(LevelControl144KitScene, EverySceneReferenceReachesTheMemberOfItsName)
{
    const char* code = GetParam();
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetProperties().m_pClassName, (std::string("ZTK3Level") + "Control" + code).c_str());
    // The level has made itself known to the game data while the scene was loading.
    EXPECT_EQ(m_Game.m_pLevelControl, level);
    EXPECT_EQ(level->m_eStatus, ZEventBase::eStatusRunning) << "Init, Init2 and PostInit2 ran";
    // M07 is not a level of the campaign's table: the single-scene run has no current level.
    const char* current = m_Game.m_LevelLinking.GetCurrentLevelName();
    EXPECT_STREQ(current ? current : "none", std::string(code) == "M07" ? "none" : code);
    EXPECT_EQ(level->m_StartItems.Count(), 0);
    for (const SScene144Ref& r : Scene144Refs(code)) {
        std::string name = r.m_pMember;
        // The first match wins, so the bare m_ has to come last: it fits every name and would turn
        // m_rBed into rBed. As ordered, m_lstTargets gives Targets, m_rBed gives Bed and
        // m_ExtraItems gives ExtraItems.
        for (const char* prefix : {"m_lst", "m_r", "m_p", "m_"}) {
            if (name.rfind(prefix, 0) == 0) {
                name.erase(0, std::strlen(prefix));
                break;
            }
        }
        if (r.m_pRef) {
            // Without this check a missing object and an unset member would both be 0 and pass as
            // equal.
            ASSERT_NE(Ref(name), 0u) << name;
            EXPECT_EQ(r.m_pRef(*level), Ref(name)) << r.m_pMember;
            continue;
        }
        const REFTAB* list = r.m_pList(*level);
        // The count catches surplus entries, which the search for each expected object would not
        // notice.
        EXPECT_EQ(list->Count(), r.m_iCount) << r.m_pMember;
        for (int i = 1; i <= r.m_iCount; ++i) {
            // Objects of a list are numbered from 1, so Targets with a count of 3 means Targets1
            // to Targets3.
            ASSERT_NE(Ref(name + std::to_string(i)), 0u) << name << i;
            EXPECT_TRUE(list->Exists(Ref(name + std::to_string(i)))) << r.m_pMember << " " << i;
        }
    }
    // M04's start drew its main target among the three and numbered the targets.
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level)) {
        ASSERT_GE(m04->GetMainTargetNumber(), 0);
        // M04 keeps its main target at index 1 of the array, while M05 below has its target at
        // index 0.
        EXPECT_EQ(m04->m_arTargets[1], m04->m_rMainTarget);
        EXPECT_NE(m04->m_rOptTarget1, m04->m_rOptTarget2);
        EXPECT_NE(m04->m_rDropWeightAction, 0u) << "the start adds the context actions";
        EXPECT_NE(m04->m_rGasAction, 0u);
    }
    if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level)) {
        EXPECT_EQ(m05->m_arTargets[0], m05->m_rTarget);
        EXPECT_NE(m05->m_rGarageAction, 0u);
    }
}

TEST_P(LevelControl144KitScene, ASaveLoadsAndSavesAgainByteForByte)
{
    const char* code = GetParam();
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    Frames(20);
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level)) {
        // The agent sedated and taken away: the obstacle is saved with the flags and statics.
        Send(*m04, "m04_talktoagent");
        // Set by hand after the message; the 20 frames that follow must carry the state on to
        // eAInTheMorgue, which is asserted before the save.
        m04->m_eAgentState = ZTK3LevelControlM04::eAFakeDeath;
        ZTK3LevelControlM04::s_Music_M04_TargetsKilled = 2;
    }
    if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level)) {
        // The burning's clock past its ends (no emitter is set off).
        m05->m_bBurning = true;
        m05->m_fBurnTickInterval = 0.75f;
        m05->m_fNextBurnTick = 1.5f;
        m05->m_bNecklaceTaken = true;
    }
    Frames(20);
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level)) {
        // Proves that the image about to be taken really contains an obstacle and the advanced
        // agent state; otherwise the comparison would pass without covering them.
        ASSERT_NE(m04->m_pObstacle, nullptr);
        ASSERT_EQ(m04->m_eAgentState, ZTK3LevelControlM04::eAInTheMorgue);
    }
    // M05's garage door moves every frame: the moved-object queue is worked off before the image
    // is taken (a queued object's mark is no state a restore brings back).
    EngineGeomControl.UpdateMovedGeoms();
    const kvntest::SImage first = Save();
    // Two empty images would also be equal.
    ASSERT_FALSE(first.data.empty());
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, first));
    // The restore fills the objects already in the scene, so the level is still the same object at
    // the same address.
    EXPECT_EQ(m_Game.m_pLevelControl, level);
    const kvntest::SImage again = Save();
    // The unpacked copies serve only the failure message; the verdict below compares the stored
    // bytes.
    const std::string a = Data144(first.data), b = Data144(again.data);
    size_t at = 0;
    // If one image is the beginning of the other, the loop stops at the shorter one's end, so the
    // index never exceeds either size and the substr calls below stay in range. A difference at
    // 100 shows bytes 84 to 131; one at 10 shows them from 0.
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    EXPECT_TRUE(again.data == first.data) << "sizes " << a.size() << " " << b.size() << " first difference at " << at
                                          << ": " << Hex144(a.substr(at < 16 ? 0 : at - 16, 48)) << " / "
                                          << Hex144(b.substr(at < 16 ? 0 : at - 16, 48));
    EXPECT_TRUE(again.control == first.control);
}

// M04 draws its main target at the start and the trace contains its number, so equal traces also
// require the draw to come out the same after reopening.
TEST_P(LevelControl144KitScene, TwoRunsOfTheSceneGiveTheSameTrace)
{
    const char* code = GetParam();
    Frames(60);
    const std::string first = Trace(code);
    ASSERT_TRUE(Open(code));
    Frames(60);
    const std::string second = Trace(code);
    // Compared inside EXPECT_TRUE so that a failure prints the first 120 characters of each trace
    // and not two whole save images.
    EXPECT_TRUE(second == first) << first.substr(0, 120) << "\n" << second.substr(0, 120);
}

// Each string is used as the script's argument and as the ending of the scene, event and class
// names. A further mission with references of its own also needs its branch in Scene144Refs, or
// only the shared ones are checked.
INSTANTIATE_TEST_SUITE_P(Missions, LevelControl144KitScene, ::testing::Values("M04", "M05", "M07"));

}  // namespace
