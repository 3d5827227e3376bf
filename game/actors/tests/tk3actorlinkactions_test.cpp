// The game actor's link actions: made by id, saved and read back by id mid-run, their hits (at
// most four looked at, never the attacker, a close-combat damage record), the side a push comes
// from, a push into a wall, over a rail and how a push ends, and a chair moved along.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actordamage.h"
#include "game/actors/tk3actorlinkactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/collisionbox.h"
#include "engine/animphys/tests/boxcollisionsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/tests/scenefixture.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

// An actor that keeps the close-combat damage records it is sent.
class SVictimActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003D1;
    int ClassCommand(unsigned short id, void* data) override
    {
        if (g_pEngineData && id == g_pEngineData->RegisterZMsg("BiteAttack", 0, nullptr, 0) && data) {
            ZTK3Damage damage;
            std::memcpy(&damage, data, sizeof damage);
            m_Damage.push_back(damage);
            return 0;
        }
        return ZTK3Actor::ClassCommand(id, data);
    }
    int CheckBoxCollision(const float*, const float*, const float*) const override { return m_iHit; }
    std::vector<ZTK3Damage> m_Damage;
    int m_iHit = 0x103;
};

// A player whose body every hand box meets.
class SHitTesker : public STestTesker {
public:
    using STestTesker::STestTesker;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003D2;
    int CheckBoxCollision(const float*, const float*, const float*) const override { return 2; }
};

// A punch of a class of its own: it may not save through the punch's code.
class SLoudPunch : public ZTK3ActorPunch {
public:
    using ZTK3ActorPunch::ZTK3ActorPunch;
    const char* Name() const override { return "SLoudPunch"; }
};

// A sound module that notes the pairs it is asked for, answers m_lAnswer for the pair m_Pair
// only, and keeps the sounds it starts and the events it is given.
class SPunchSounds : public kvntest::TestSynthSound {
public:
    uint32_t GetMapping(uint32_t a, uint32_t b) const override
    {
        m_Asked.push_back({a, b});
        return std::make_pair(a, b) == m_Pair ? m_lAnswer : 0;
    }
    uint32_t AddSound3d(ZGEOM* geom, int sound, const float* dir, const float* pos) override
    {
        const uint32_t ref = ZDllSound::AddSound3d(geom, sound, dir, pos);
        m_Started.push_back({geom, uint32_t(sound)});
        m_Positions.push_back({pos[0], pos[1], pos[2]});
        return ref;
    }
    bool AddEvent(ZGEOM* source, const float* position, int kind, uint64_t ignored, uint64_t firstRef,
                  uint64_t secondRef) override
    {
        m_Events.push_back({kind, uint32_t(firstRef)});
        return ZDllSound::AddEvent(source, position, kind, ignored, firstRef, secondRef);
    }
    mutable std::vector<std::pair<uint32_t, uint32_t>> m_Asked;
    std::pair<uint32_t, uint32_t> m_Pair;
    uint32_t m_lAnswer = 0;
    std::vector<std::pair<ZGEOM*, uint32_t>> m_Started;
    std::vector<std::pair<int, uint32_t>> m_Events;
    std::vector<std::array<float, 3>> m_Positions;
};

// The world for pushes: a wall across x = m_fWallX (strips of the box query, in the box's frame)
// and, for line casts, a rail across x = m_fRailX from y 0 to 150 and the ground at y = 0 where
// z < m_fGroundEndZ.
class SPushWorld : public ZCollisionBase {
public:
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned size, const float* matrix, const float* centre,
                            const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        ++m_nStripQueries;
        if (!m_bWall || size < sizeof(ZRawStrip) + 6 * 12)
            return true;
        ZRawStrip head{};
        head.m_iCount = int32_t(ZRawStrip::kListBit | 2u);
        std::memcpy(buffer, &head, sizeof head);
        const float w = m_fWallX;
        const float quad[6][3] = {{w, -1000, -1000}, {w, 1000, -1000}, {w, 1000, 1000},
                                  {w, -1000, -1000}, {w, 1000, 1000},  {w, -1000, 1000}};
        float* out = reinterpret_cast<float*>(buffer + ZRawStrip::kVerticesAt);
        for (const auto& v : quad) {
            const float d[3] = {v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]};
            vmtmul(out, d, matrix);
            out += 3;
        }
        *count = 1;
        return true;
    }
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        float best = 2.0f;
        if (m_pRail && dir[0] != 0.0f) {
            const float t = (m_fRailX - start[0]) / dir[0];
            const float y = start[1] + t * dir[1];
            if (t >= 0.0f && t <= 1.0f && y >= 0.0f && y <= m_fRailTop) {
                best = t;
                hit.m_pRecord = m_pRail;
                const float tri[9] = {0, 0, 0, 0, 1, 0, 0, 0, 1};  // a plane of constant x
                std::memcpy(hit.m_Triangle, tri, sizeof tri);
            }
        }
        if (dir[1] < 0.0f && start[2] < m_fGroundEndZ) {
            const float t = -start[1] / dir[1];
            if (t >= 0.0f && t <= 1.0f && t < best) {
                best = t;
                hit.m_pRecord = nullptr;
            }
        }
        if (best > 1.0f)
            return 0;
        hit.m_fFraction = best;
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = start[i] + best * dir[i];
        return 1;
    }
    bool m_bWall = false;
    float m_fWallX = 100.0f;
    ZBaseGeom* m_pRail = nullptr;
    float m_fRailX = 0.0f;
    float m_fRailTop = 150.0f;
    float m_fGroundEndZ = 1e9f;
    int m_nStripQueries = 0;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SVictimActor, kvntest::SVictimActor::kClass, "ZTK3Actor")
KVN_GEOM_CLASS_DEFINE(kvntest::SHitTesker, kvntest::SHitTesker::kClass, "ZTesker3")

namespace {

using kvntest::SLoudPunch;
using kvntest::SPunchSounds;
using kvntest::SPushWorld;
using kvntest::SVictimActor;

const bool s_bVictimRegistered = ZRegisterGeomClass<SVictimActor>();
const bool s_bHitTeskerRegistered = ZRegisterGeomClass<kvntest::SHitTesker>();

// The matrix rows are z, y, x and an actor faces along -z: unturned it faces -x; and facing +x.
const float kFaceMinusX[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const float kFacePlusX[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};

class TK3LinkActions : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pActor = Actor<ZTK3Actor>("guard");
        ASSERT_TRUE(m_pActor);
        m_pActor->CreateActionDispatcher();
        m_lPool = ZLnkAction::s_LinkActionPool.m_lUsed;
        m_pBefore = ZCollisionBase::s_pCollisionBase;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        if (m_pActor)
            m_pActor->RemoveCurrentLnkAction();
        EXPECT_EQ(ZLnkAction::s_LinkActionPool.m_lUsed, m_lPool) << "every action went back to the pool";
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    // Animations 0.. of the frame counts, named as given, on the actor.
    void Anims(const std::vector<std::pair<std::string, int>>& named)
    {
        std::vector<kvntest::SAnimEntry> entries;
        std::vector<std::pair<std::string, int>> names;
        for (size_t i = 0; i < named.size(); ++i) {
            kvntest::SAnimEntry e;
            e.m_iFrames = named[i].second;
            entries.push_back(e);
            names.push_back({named[i].first, int(i)});
        }
        m_Db.Build(entries);
        m_Names.Install(m_pActor, names);
    }
    // The traced script messages but the animation ends that stopping animations reports.
    std::vector<std::string> Told()
    {
        std::vector<std::string> out;
        for (const std::string& m : Messages())
            if (m.find(" lnkanimend") == std::string::npos)
                out.push_back(m);
        return out;
    }
    std::string Save()
    {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
            m_pActor->m_ActionDispatcher.LoadSave(writer, true);
            writer.End();
        }
        return out.data;
    }
    void Load(const std::string& bytes)
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        m_pActor->m_ActionDispatcher.LoadSave(reader, false);
        reader.End();
    }
    // Saves the running action, drops it and reads it back: the action read.
    template <class T>
    T* Reloaded()
    {
        const std::string bytes = Save();
        m_pActor->m_ActionDispatcher.m_pCurrent = nullptr;
        ZLnkAction* old = m_pOld;
        Load(bytes);
        delete old;
        m_pOld = nullptr;
        ZLnkAction* now = m_pActor->GetCurrentLnkAction();
        return dynamic_cast<T*>(now);
    }
    // Puts the action in the dispatcher without running it (as a saved game finds it).
    void Hold(ZLnkAction* action)
    {
        m_pActor->m_ActionDispatcher.m_pCurrent = action;
        m_pOld = action;
    }

    ZTK3Actor* m_pActor = nullptr;
    ZLnkAction* m_pOld = nullptr;
    uint32_t m_lPool = 0;
    ZCollisionBase* m_pBefore = nullptr;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
};

TEST_F(TK3LinkActions, TheActorMakesItsEightActionsByIdAndOnlyTheExactClassSaves)
{
    const struct {
        uint32_t id;
        const char* name;
    } kinds[] = {{0x20000009, "ZTK3ActorPunch"},
                 {0x2000000A, "ZTK3ActorActionPushed"},
                 {0x2000000D, "ZTK3ActorBite"},
                 {0x20000010, "ZTK3ActorMoveChair"},
                 {0x20000011, "ZTK3ActorAttackWithStunGun"},
                 {0x2000000C, "ZTK3ActorStrangleInElevator"},
                 {0x2000000E, "ZTK3WardenRemovesCIAAgent"},
                 {0x2000000F, "ZTK3ActorRepairUtilBox"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        ZLnkAction* action = m_pActor->CreateLnkAction(k.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetActionId(), k.id);
        EXPECT_STREQ(action->Name(), k.name);
        EXPECT_TRUE(action->SupportsLoadSave());
        action->m_lActionId = k.id + 1;
        EXPECT_FALSE(action->SupportsLoadSave()) << "another id";
        delete action;
    }
    // An id past the game actor's is not made here; the body's own ids still are.
    EXPECT_EQ(m_pActor->CreateLnkAction(0x20000012u), nullptr);
    ZLnkAction* get = m_pActor->CreateLnkAction(7);
    EXPECT_NE(get, nullptr);
    delete get;
    SLoudPunch* loud = ZLnkAction::Create<SLoudPunch>(m_pActor, true, nullptr, 3);
    ASSERT_NE(loud, nullptr);
    EXPECT_FALSE(loud->SupportsLoadSave()) << "a derived class does not save through the punch";
    Hold(loud);
    EXPECT_EQ(Reloaded<ZLnkAction>(), nullptr) << "nothing saved, nothing read";
}

TEST_F(TK3LinkActions, EachActionSavedComesBackByIdWithItsFields)
{
    Anims({{"/A/Punch", 20}, {"/A/Rail", 30}});
    Animation::Header* punchAnim = m_Db.At(0);
    Animation::Header* railAnim = m_Db.At(1);
    ZGEOM* chair = Group(m_pRoot, "chair");

    Hold(ZLnkAction::Create<ZTK3ActorPunch>(m_pActor, true, punchAnim, 10));
    auto* punch = Reloaded<ZTK3ActorPunch>();
    ASSERT_NE(punch, nullptr);
    EXPECT_EQ(punch->m_pActor, m_pActor);
    EXPECT_EQ(punch->m_pAnimPunch, punchAnim);
    EXPECT_TRUE(punch->m_bIsRight);
    EXPECT_EQ(punch->m_iCallBackFrame, 10);
    m_pActor->RemoveCurrentLnkAction();

    const float mat[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0}, pos[3] = {1, 2, 3};
    Hold(ZLnkAction::Create<ZTK3ActorBite>(m_pActor, punchAnim, mat, pos, 6.5f, 12.0f));
    auto* bite = Reloaded<ZTK3ActorBite>();
    ASSERT_NE(bite, nullptr);
    EXPECT_EQ(bite->m_fDamage, 12.0f);
    EXPECT_EQ(bite->m_fCallbackFrame, 6.5f);
    EXPECT_EQ(std::memcmp(bite->m_mMat, mat, sizeof mat), 0);
    EXPECT_EQ(std::memcmp(bite->m_vPos, pos, sizeof pos), 0);
    m_pActor->RemoveCurrentLnkAction();
    Messages();

    auto* gun = ZLnkAction::Create<ZTK3ActorAttackWithStunGun>(m_pActor);
    gun->m_pAnim = punchAnim;
    gun->m_bHitTesker = true;
    Hold(gun);
    auto* gunBack = Reloaded<ZTK3ActorAttackWithStunGun>();
    ASSERT_NE(gunBack, nullptr);
    EXPECT_EQ(gunBack->m_pAnim, punchAnim);
    EXPECT_TRUE(gunBack->m_bHitTesker);
    m_pActor->RemoveCurrentLnkAction();
    EXPECT_EQ(Messages(), std::vector<std::string>{"guard stungunfinished 01"}) << "the hit survives the save";

    auto* move = ZLnkAction::Create<ZTK3ActorMoveChair>(m_pActor);
    move->m_pAnim = punchAnim;
    move->m_pChair = chair;
    move->m_bReset = true;
    move->m_vChairResetPos[0] = 40.0f;
    move->m_vPosOffset[2] = -30.0f;
    Hold(move);
    auto* moveBack = Reloaded<ZTK3ActorMoveChair>();
    ASSERT_NE(moveBack, nullptr);
    EXPECT_EQ(moveBack->m_pGeom, m_pActor);
    EXPECT_EQ(moveBack->m_pChair, chair);
    EXPECT_TRUE(moveBack->m_bReset);
    EXPECT_EQ(moveBack->m_vChairResetPos[0], 40.0f);
    EXPECT_EQ(moveBack->m_vPosOffset[2], -30.0f);
    m_pActor->RemoveCurrentLnkAction();
    Messages();

    auto* push = ZLnkAction::Create<ZTK3ActorActionPushed>(m_pActor, punchAnim);
    push->m_iDir = 1;
    push->m_bUseMirroredAnim = true;
    push->m_iNrOfFrames = 19;
    push->m_AnimId = 77;
    push->m_fAssailantAngle = 90.0f;
    push->m_bFallFar = push->m_bHitRail = true;
    push->m_pPushOverRailAnim = railAnim;
    push->m_vPushOverRailPos[1] = -12.0f;
    push->m_mPushOverRailMat[4] = 0.5f;
    push->m_vColiBoxSize[2] = 115.0f;
    push->m_pActiveAnim = &m_pActor->m_AnimModel.m_aLayers[2];
    Hold(push);
    auto* pushBack = Reloaded<ZTK3ActorActionPushed>();
    ASSERT_NE(pushBack, nullptr);
    EXPECT_EQ(pushBack->m_pAnimPushed, punchAnim);
    EXPECT_TRUE(pushBack->m_bSpecialAnim);
    EXPECT_EQ(pushBack->m_iDir, 1);
    EXPECT_TRUE(pushBack->m_bUseMirroredAnim);
    EXPECT_EQ(pushBack->m_iNrOfFrames, 19);
    EXPECT_EQ(pushBack->m_AnimId, 77);
    EXPECT_EQ(pushBack->m_fAssailantAngle, 90.0f);
    EXPECT_TRUE(pushBack->m_bFallFar && pushBack->m_bHitRail);
    EXPECT_EQ(pushBack->m_pPushOverRailAnim, railAnim);
    EXPECT_EQ(pushBack->m_vPushOverRailPos[1], -12.0f);
    EXPECT_EQ(pushBack->m_mPushOverRailMat[4], 0.5f);
    EXPECT_EQ(pushBack->m_vColiBoxSize[2], 115.0f);
    EXPECT_EQ(pushBack->m_pActiveAnim, &m_pActor->m_AnimModel.m_aLayers[2]);
    m_pActor->m_ActionDispatcher.m_pCurrent = nullptr;
    delete pushBack;
}

// The three scripted sequences' records come back field by field; the repair's lid animation
// keeps its saved times, and a body named as the box or lid is dropped.
TEST_F(TK3LinkActions, TheScriptedSequencesRecordsComeBack)
{
    Anims({{"/Die/Garotte_01", 31}, {"/Die/Die_Elevator", 40}});
    Animation::Header* head = m_Db.At(0);
    Animation::Header* feet = m_Db.At(1);
    ZGEOM* car = Group(m_pRoot, "car");
    ZGEOM* hatch = Group(m_pRoot, "hatch");
    ZTK3Actor* warden = Actor<ZTK3Actor>("warden");
    ASSERT_TRUE(warden);

    auto* strangle = ZLnkAction::Create<ZTK3ActorStrangleInElevator>(m_pActor);
    strangle->m_pGroup = car;
    strangle->m_pHatch = hatch;
    strangle->m_pHeadAnim = head;
    strangle->m_pFeetAnim = feet;
    strangle->m_nCounter = 2;
    strangle->m_fTimer = 0.75f;
    strangle->m_vFrom[1] = 140.0f;
    strangle->m_vRHItemPos[2] = -9.0f;
    strangle->m_mLHItemMat[4] = -1.0f;
    strangle->m_bItemsDropped = true;
    Hold(strangle);
    auto* s = Reloaded<ZTK3ActorStrangleInElevator>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_pActor, m_pActor);
    EXPECT_EQ(s->m_pGroup, car);
    EXPECT_EQ(s->m_pHatch, hatch);
    EXPECT_EQ(s->m_pHeadAnim, head);
    EXPECT_EQ(s->m_pFeetAnim, feet);
    EXPECT_EQ(s->m_nCounter, 2);
    EXPECT_EQ(s->m_fTimer, 0.75f);
    EXPECT_EQ(s->m_vFrom[1], 140.0f);
    EXPECT_EQ(s->m_vRHItemPos[2], -9.0f);
    EXPECT_EQ(s->m_mLHItemMat[4], -1.0f);
    EXPECT_TRUE(s->m_bItemsDropped);
    m_pActor->m_ActionDispatcher.m_pCurrent = nullptr;
    delete s;

    auto* repair = ZLnkAction::Create<ZTK3ActorRepairUtilBox>(m_pActor);
    repair->m_pUtilBox = car;
    repair->m_pUtilBoxLid = warden;  // a body is never the lid
    repair->m_LidAnim.m_fFPS = 25.0f;
    repair->m_LidAnim.m_fStTime = TIMETYPE(2048);
    repair->m_pAnim = head;
    repair->m_bAntennaBox = true;
    repair->m_nCounter = 1;
    repair->m_fAnimTime = 0.4f;
    repair->m_bLidOpen = true;
    repair->m_AnimId = 12;
    Hold(repair);
    auto* r = Reloaded<ZTK3ActorRepairUtilBox>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pUtilBox, car);
    EXPECT_EQ(r->m_pUtilBoxLid, nullptr);
    EXPECT_EQ(r->m_LidAnim.m_fFPS, 25.0f);
    EXPECT_EQ(r->m_LidAnim.m_fStTime.secs, 2048);
    EXPECT_EQ(r->m_pAnim, head);
    EXPECT_TRUE(r->m_bAntennaBox && r->m_bLidOpen);
    EXPECT_EQ(r->m_nCounter, 1);
    EXPECT_EQ(r->m_fAnimTime, 0.4f);
    EXPECT_EQ(r->m_fOpenLidTime, 1.52f);
    EXPECT_EQ(r->m_fCloseLidTime, 1.28f);
    EXPECT_EQ(r->m_AnimId, 12);
    m_pActor->m_ActionDispatcher.m_pCurrent = nullptr;
    delete r;

    auto* removal = ZLnkAction::Create<ZTK3WardenRemovesCIAAgent>(m_pActor);
    removal->m_pWarden = warden;
    removal->m_pBed = car;
    removal->m_pCellDoor = hatch;
    removal->m_nEvCamId = 3;
    removal->m_pCIAAnim2 = feet;
    removal->m_vPosWarden2[0] = -6700.0f;
    removal->m_nCounter = 9;
    Hold(removal);
    auto* w = Reloaded<ZTK3WardenRemovesCIAAgent>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_pWarden, warden);
    EXPECT_EQ(w->m_pActor, m_pActor);
    EXPECT_EQ(w->m_pBed, car);
    EXPECT_EQ(w->m_pCellDoor, hatch);
    EXPECT_EQ(w->m_nEvCamId, 3);
    EXPECT_EQ(w->m_pCIAAnim2, feet);
    EXPECT_EQ(w->m_vPosWarden2[0], -6700.0f);
    EXPECT_EQ(w->m_nCounter, 4) << "counted callbacks end at 4";
    // A loaded sequence goes on: its bed follows the agent at height -500.
    EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
    float bm[9], bp[3];
    car->GetRootTM(bm, bp);
    EXPECT_NEAR(bp[1], -500.0f, 1e-3f);
    m_pActor->RemoveCurrentLnkAction();
    EXPECT_EQ(ZLnkAction::s_LinkActionPool.m_lUsed, m_lPool);
}

TEST_F(TK3LinkActions, HitsLookAtFourBodiesNeverTheAttackerAndSendCloseCombatDamage)
{
    kvntest::SBoxQueryCollision collision;
    ZCollisionBase::s_pCollisionBase = &collision;
    std::vector<SVictimActor*> victims;
    for (int i = 0; i < 5; ++i)
        victims.push_back(Actor<SVictimActor>(("v" + std::to_string(i)).c_str()));
    victims[1]->m_iHit = 0;  // in the box's list, but the bodies do not touch
    collision.m_Records = {victims[0]->m_pBaseGeom, m_pActor->m_pBaseGeom, victims[1]->m_pBaseGeom,
                           victims[2]->m_pBaseGeom, victims[3]->m_pBaseGeom, victims[4]->m_pBaseGeom};
    const float size[3] = {10, 10, 10};
    EXPECT_EQ(TK3ActorHitInBox(m_pActor, m_pActor->RHandBoneIndex(), 0.0f, size, 5.0f, nullptr), 2);
    ASSERT_EQ(victims[0]->m_Damage.size(), 1u);
    ASSERT_EQ(victims[2]->m_Damage.size(), 1u);
    EXPECT_TRUE(victims[1]->m_Damage.empty());
    EXPECT_TRUE(victims[3]->m_Damage.empty()) << "the fifth in the list is past the four";
    const ZTK3Damage& d = victims[0]->m_Damage[0];
    EXPECT_EQ(d.m_eKind, 8u);
    EXPECT_EQ(d.m_fAmount, 5.0f);
    EXPECT_EQ(d.m_rAttacker, m_pActor->GetRef());
    EXPECT_EQ(d.m_lPad0, 0x103u) << "the hit value";
    EXPECT_EQ(d.m_pHit, nullptr);

    // The stun gun tells whether the player was among those hit; a bite deals its own amount.
    Anims({{"/A/Gun", 30}, {"/A/Bite", 20}});
    auto* player = Make<kvntest::SHitTesker>(3, "hero");
    ASSERT_TRUE(player);
    m_Game.SetPlayer(player, 0);
    collision.m_Records = {m_pActor->m_pBaseGeom, player->m_pBaseGeom, victims[4]->m_pBaseGeom};
    for (bool withPlayer : {false, true}) {
        SCOPED_TRACE(withPlayer);
        if (!withPlayer)
            collision.m_Records[1] = victims[3]->m_pBaseGeom;
        else
            collision.m_Records[1] = player->m_pBaseGeom;
        auto* gun = ZLnkAction::Create<ZTK3ActorAttackWithStunGun>(m_pActor);
        gun->m_pAnim = m_Db.At(0);
        m_pActor->StopAllAnims(false);
        ASSERT_TRUE(m_pActor->RunLnkAction(gun));
        Messages();
        m_pActor->CallBackLnkActionTarget();
        EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr) << "the callback ends it";
        EXPECT_EQ(Told(), std::vector<std::string>{withPlayer ? "guard stungunfinished 01" : "guard stungunfinished 00"});
    }
    victims[4]->m_Damage.clear();
    const float mat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, pos[3] = {};
    ASSERT_TRUE(m_pActor->RunLnkAction(ZLnkAction::Create<ZTK3ActorBite>(m_pActor, m_Db.At(1), mat, pos, 8.0f, 33.0f)));
    m_pActor->CallBackLnkActionTarget();
    ASSERT_EQ(victims[4]->m_Damage.size(), 1u);
    EXPECT_EQ(victims[4]->m_Damage[0].m_fAmount, 33.0f);
}

// A punch that lands sounds the pair of the player's body-sound entry 13 and the puncher's entry
// 9, at the player in the player's group, as a kind-2 event owned by the puncher; no pair, no
// player or no sound module, no sound.
TEST_F(TK3LinkActions, ALandedPunchSoundsThePairOfThePlayersAndThePunchersEntries)
{
    kvntest::SBoxQueryCollision collision;
    ZCollisionBase::s_pCollisionBase = &collision;
    SPunchSounds sound;
    ZDllSound* before = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &sound;
    sound.Initialize();
    sound.PushScene("test");
    kvntest::TempDir dir;
    const kvntest::SKitBlock block = kvntest::MakeBlock(dir, {"body", "14"});
    ASSERT_FALSE(block.data.empty());
    sound.InstallSounds(kvntest::CopyBlock(block.data), unsigned(block.data.size()));
    const uint32_t entry13 = block.at.at("body_13"), entry9 = block.at.at("body_9");
    const uint32_t punchSound = block.at.at("body_2");
    sound.m_Pair = {entry13, entry9};

    Anims({{"/A/Punch", 20}});
    auto* player = Make<kvntest::SHitTesker>(3, "hero");
    ASSERT_TRUE(player);
    collision.m_Records = {m_pActor->m_pBaseGeom, player->m_pBaseGeom};
    player->m_pSecondSet = new ZSDOwner;
    m_pActor->m_pSecondSet = new ZSDOwner;
    player->m_pSecondSet->m_lSet = m_pActor->m_pSecondSet->m_lSet = block.at.at("bodyset");

    struct {
        const char* what;
        bool player, pair, module;
        bool sounds;
    } cases[] = {
        {"landed", true, true, true, true},
        {"no player", false, true, true, false},
        {"the module pairs nothing", true, false, true, false},
        {"no sound module", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Game.m_apPlayers[0] = c.player ? player : nullptr;
        ASSERT_EQ(TK3Player(), c.player ? player : nullptr);
        sound.m_lAnswer = c.pair ? punchSound : 0;
        m_pSys->m_pSoundModule = c.module ? &sound : nullptr;
        sound.m_Asked.clear();
        sound.m_Started.clear();
        sound.m_Positions.clear();
        sound.m_Events.clear();
        m_pActor->StopAllAnims(false);
        ASSERT_TRUE(m_pActor->RunLnkAction(ZLnkAction::Create<ZTK3ActorPunch>(m_pActor, true, m_Db.At(0), 10)));
        m_pActor->CallBackLnkActionTarget();
        EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
        if (c.player && c.module)
            EXPECT_EQ(sound.m_Asked, (std::vector<std::pair<uint32_t, uint32_t>>{{entry13, entry9}}));
        else
            EXPECT_TRUE(sound.m_Asked.empty());
        if (!c.sounds) {
            EXPECT_TRUE(sound.m_Started.empty());
            EXPECT_TRUE(sound.m_Events.empty());
            continue;
        }
        ASSERT_EQ(sound.m_Started.size(), 1u);
        EXPECT_EQ(sound.m_Started[0].first, player->ParentGroup()) << "in the player's group";
        EXPECT_EQ(sound.m_Started[0].second, punchSound);
        float matrix[9], at[3];
        player->GetMatPos(matrix, at);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sound.m_Positions[0][i], at[i]) << "at the player, " << i;
        ASSERT_FALSE(sound.m_Events.empty()) << "the player's room hears it";
        for (const auto& event : sound.m_Events) {
            EXPECT_EQ(event.first, 2);
            EXPECT_EQ(event.second, m_pActor->GetRef()) << "owned by the puncher";
        }
    }
    m_Game.m_apPlayers[0] = nullptr;
    m_pSys->m_pSoundModule = before;
}

TEST_F(TK3LinkActions, APushComesFromTheFrontTheSidesOrTheBack)
{
    const struct {
        float angle;
        int32_t direction;
        bool mirrored;
    } cases[] = {{0.0f, 2, false},   {44.9f, 2, false},   {-44.9f, 2, false}, {45.0f, 1, true},
                 {135.0f, 1, true},  {135.1f, 3, false},  {-135.1f, 3, false}, {-45.0f, 0, false},
                 {-135.0f, 0, false}, {180.0f, 3, false}};
    for (const auto& c : cases) {
        bool mirrored = !c.mirrored;
        EXPECT_EQ(ZTK3ActorActionPushed::DirectionFromAngle(c.angle, mirrored), c.direction) << c.angle;
        EXPECT_EQ(mirrored, c.mirrored) << c.angle;
    }
}

TEST_F(TK3LinkActions, APlayerOnTheActorsLeftGivesTheMirroredSidePush)
{
    // The actor faces -x with its right along +z; the player stands 100 away at a bearing
    // measured from the facing toward the actor's left (-z) or right (+z).
    Place(m_pActor, 0, 0, 0, kFaceMinusX);
    auto* player = Make<kvntest::SHitTesker>(3, "pusher");
    ASSERT_TRUE(player);
    const struct {
        double bearing;
        bool left;
        int32_t direction;
        bool mirrored;
    } cases[] = {{44.9, true, 2, false},  {45.0, true, 1, true},   {135.0, true, 1, true},
                 {135.1, true, 3, false}, {44.9, false, 2, false}, {45.0, false, 0, false},
                 {135.0, false, 0, false}, {135.1, false, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bearing << (c.left ? " left" : " right"));
        const double r = c.bearing * 3.14159265358979323846 / 180.0;
        Place(player, float(-100.0 * std::cos(r)), 0.0f, float((c.left ? -100.0 : 100.0) * std::sin(r)));
        ZTK3ActorActionPushed push(m_pActor, nullptr);
        EXPECT_EQ(push.DeterminePushedFromDirection(player), c.direction);
        EXPECT_EQ(push.m_bUseMirroredAnim, c.mirrored);
        EXPECT_EQ(push.m_fAssailantAngle > 0.0f, c.left) << push.m_fAssailantAngle;
    }
}

TEST_F(TK3LinkActions, APushIntoAWallGivesNoPushAndAPresetOneKnocksOut)
{
    SPushWorld world;
    world.m_bWall = true;
    world.m_fWallX = 0.0f;  // through the actor's body
    ZCollisionBase::s_pCollisionBase = &world;
    Anims({{"/Push/StepBack_Front", 30}, {"/Push/Trip_Front", 30}});
    Place(m_pActor, 0, 0, 0, kFaceMinusX);
    for (bool preset : {false, true}) {
        SCOPED_TRACE(preset);
        m_pActor->m_fHitForce = 0.7f;
        Messages();
        auto* push = ZLnkAction::Create<ZTK3ActorActionPushed>(m_pActor, preset ? m_Db.At(1) : nullptr);
        EXPECT_FALSE(m_pActor->RunLnkAction(push));
        EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
        EXPECT_FALSE(world.IsCollisionBoxLocked()) << "the box is given back";
        // The action ends at once, its end step running as for every action: a preset push
        // knocks out (and says so again on ending), a plain one goes back to the script.
        if (preset) {
            EXPECT_EQ(Told(), (std::vector<std::string>{"guard actorunconscious", "guard actorunconscious"}));
            EXPECT_EQ(m_pActor->m_fHitForce, 0.0f);
        } else {
            EXPECT_EQ(Told(), std::vector<std::string>{"guard resumescript"}) << "no push";
            EXPECT_EQ(m_pActor->m_fHitForce, 0.7f);
        }
    }

    // With the wall far off the step back plays, the script hears the push, and a plain end
    // hands the actor back to its script.
    world.m_fWallX = 5000.0f;
    Messages();
    ASSERT_TRUE(m_pActor->RunLnkAction(ZLnkAction::Create<ZTK3ActorActionPushed>(m_pActor, nullptr)));
    auto* push = dynamic_cast<ZTK3ActorActionPushed*>(m_pActor->GetCurrentLnkAction());
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->m_iDir, 2) << "no player: angle 0, from the front";
    EXPECT_FALSE(push->m_bFallFar) << "the ground is there";
    EXPECT_EQ(push->m_pAnimPushed, m_Db.At(0));
    EXPECT_EQ(push->m_iNrOfFrames, 29);
    EXPECT_NE(m_pActor->GetActiveAnimation(push->m_AnimId), nullptr);
    EXPECT_EQ(Told(), std::vector<std::string>{"guard actorpushed"});
    m_pActor->RemoveCurrentLnkAction();
    EXPECT_EQ(Told(), std::vector<std::string>{"guard resumescript"});
    EXPECT_FALSE(world.IsCollisionBoxLocked());
}

TEST_F(TK3LinkActions, APushOverARailLandsWithinThirtyOfTheFarSide)
{
    SPushWorld world;
    ZGEOM* rail = Group(m_pRoot, "Balcony_RAIL_02");
    world.m_pRail = rail->m_pBaseGeom;
    world.m_fRailX = 100.0f;
    ZCollisionBase::s_pCollisionBase = &world;
    Anims({{"/Push/Trip_Front", 30}, {"/Push/Front_Off_Rail", 40}, {"/Push/StepBack_Front", 30}});
    Place(m_pActor, 0, 0, 0, kFacePlusX);

    ZTK3ActorActionPushed probe(m_pActor, nullptr);
    EXPECT_TRUE(probe.IsGoingToFallFar(2)) << "a rail ahead";
    EXPECT_TRUE(probe.m_bHitRail);
    EXPECT_EQ(probe.m_pPushOverRailAnim, m_Db.At(1));
    EXPECT_NEAR(probe.m_vPushOverRailPos[0], 125.0f, 1e-3f) << "25 beyond the rail";
    EXPECT_NEAR(probe.m_vPushOverRailPos[2], 0.0f, 1e-3f);
    EXPECT_NEAR(probe.m_vPushOverRailPos[1], 0.0f, 1e-3f) << "on the ground found below";
    EXPECT_FALSE(world.IsCollisionBoxLocked());
    // A rail behind the actor is not met going ahead (the ground is there); pushed back over
    // it without ground below, it lands at the actor's own height.
    world.m_fRailX = -100.0f;
    EXPECT_FALSE(probe.IsGoingToFallFar(2));
    world.m_fGroundEndZ = -1e9f;
    Place(m_pActor, 0, 20, 0, kFacePlusX);
    EXPECT_TRUE(probe.IsGoingToFallFar(3));
    EXPECT_TRUE(probe.m_bHitRail);
    EXPECT_NEAR(probe.m_vPushOverRailPos[0], -125.0f, 1e-3f);
    EXPECT_NEAR(probe.m_vPushOverRailPos[1], 20.0f, 1e-3f);
    // No rail and no ground 40 below: falling far; with ground: not.
    world.m_pRail = nullptr;
    EXPECT_TRUE(probe.IsGoingToFallFar(3));
    EXPECT_FALSE(probe.m_bHitRail);
    world.m_fGroundEndZ = 1e9f;
    EXPECT_FALSE(probe.IsGoingToFallFar(3));
    world.m_pRail = rail->m_pBaseGeom;
    world.m_fRailX = 100.0f;
    Place(m_pActor, 0, 0, 0, kFacePlusX);

    // The push itself: falling far, the script is told so; the off-rail animation starts once
    // the actor is within 30 of the landing point.
    Messages();
    ASSERT_TRUE(m_pActor->RunLnkAction(ZLnkAction::Create<ZTK3ActorActionPushed>(m_pActor, nullptr)));
    auto* push = dynamic_cast<ZTK3ActorActionPushed*>(m_pActor->GetCurrentLnkAction());
    ASSERT_NE(push, nullptr);
    EXPECT_TRUE(push->m_bFallFar && push->m_bHitRail);
    EXPECT_TRUE(m_pActor->TestMore2(ZTK3Actor::kMore2SkipHipOut));
    EXPECT_EQ(Messages(), std::vector<std::string>{"guard actorpushedfalling"});
    EXPECT_EQ(push->m_pAnimPushed, m_Db.At(0));
    EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction()) << "still 125 away";
    EXPECT_FALSE(push->m_bStopCheckingForCollision);
    Place(m_pActor, 96.0f, 0, 0, kFacePlusX);
    EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
    EXPECT_TRUE(push->m_bStopCheckingForCollision) << "29 from the landing point";
    Animation::ActiveAnimation* layer = m_pActor->GetActiveAnimation(push->m_AnimId);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->header, m_Db.At(1));
    // Falling far it ends in the ragdoll.
    m_pActor->RemoveCurrentLnkAction();
    EXPECT_EQ(m_pActor->RagdollRequest(), 1);
}

TEST_F(TK3LinkActions, ALowLedgeThatIsNoRailFallsFarOnlyWithNoFloorBehindIt)
{
    // A ledge 100 high, 50 ahead: the cast (from 60 up, rising to 140 at the reach) hits it,
    // the box test above it stays free. Not a rail, so the ground beyond the reach decides.
    SPushWorld world;
    ZGEOM* ledge = Group(m_pRoot, "Ledge_01");
    world.m_pRail = ledge->m_pBaseGeom;
    world.m_fRailX = 50.0f;
    world.m_fRailTop = 100.0f;
    world.m_fGroundEndZ = -1e9f;  // no floor anywhere
    ZCollisionBase::s_pCollisionBase = &world;
    Place(m_pActor, 0, 0, 0, kFacePlusX);
    ZTK3ActorActionPushed probe(m_pActor, nullptr);
    EXPECT_TRUE(probe.IsGoingToFallFar(2)) << "over the ledge into nothing";
    EXPECT_FALSE(probe.m_bHitRail);
    world.m_fGroundEndZ = 1e9f;
    EXPECT_FALSE(probe.IsGoingToFallFar(2)) << "a floor behind the ledge";
    EXPECT_FALSE(probe.m_bHitRail);
    EXPECT_FALSE(world.IsCollisionBoxLocked());
}

TEST_F(TK3LinkActions, APushedActorEndsHurtOrUnconscious)
{
    SPushWorld world;
    ZCollisionBase::s_pCollisionBase = &world;
    Anims({{"/Push/Trip_Back", 30}});
    Place(m_pActor, 0, 0, 0, kFaceMinusX);
    const struct {
        float hitpoints;
        bool special;
        const char* message;
        float after;
    } cases[] = {{20.0f, false, "guard actorhurt", 16.0f},
                 {4.0f, false, "guard actorunconscious", 4.0f},
                 {20.0f, true, "guard actorunconscious", 20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hitpoints + (c.special ? 1000.0f : 0.0f));
        m_pActor->SetHitpoints(c.hitpoints);
        auto* push = ZLnkAction::Create<ZTK3ActorActionPushed>(m_pActor, c.special ? m_Db.At(0) : nullptr);
        push->m_bPushedFromHSMode = true;  // from behind
        ASSERT_TRUE(m_pActor->RunLnkAction(push));
        EXPECT_EQ(push->m_iDir, 3);
        push->m_bUnconsciousOnExit = true;
        Messages();
        m_pActor->RemoveCurrentLnkAction();
        const std::vector<std::string> heard = Told();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].substr(0, std::strlen(c.message)), c.message);
        EXPECT_EQ(m_pActor->GetHitpoints(), c.after);
    }
}

TEST_F(TK3LinkActions, AMovedChairKeepsItsOffsetAndGoesHomeAtTheEnd)
{
    Anims({{"/A/PullChair", 25}});
    ZGEOM* chair = Group(m_pRoot, "chair");
    Place(m_pActor, 0, 0, 0, kFaceMinusX);
    const float chairAt[3] = {10.0f, 0.0f, -40.0f};
    chair->SetWorldPosition(chairAt);
    auto* move = ZLnkAction::Create<ZTK3ActorMoveChair>(m_pActor);
    move->m_pAnim = m_Db.At(0);
    move->m_pChair = chair;
    move->m_bReset = true;
    move->m_vChairResetPos[0] = 300.0f;
    ASSERT_TRUE(m_pActor->RunLnkAction(move));
    EXPECT_FLOAT_EQ(move->m_vPosOffset[0], 10.0f);
    EXPECT_FLOAT_EQ(move->m_vPosOffset[2], -40.0f);
    Place(m_pActor, 50, 0, 0, kFaceMinusX);
    EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
    float m[9], p[3];
    chair->GetRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 60.0f);
    EXPECT_FLOAT_EQ(p[2], -40.0f);
    Messages();
    m_pActor->CallBackLnkActionTarget();
    chair->GetRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 300.0f);
    EXPECT_EQ(Messages(), std::vector<std::string>{"guard actionanimfinished"});
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
}

// The utility-box repair on the actor tests' body, with a closed lid (a child carrying a
// matrix-position animation; without keys its open and closed poses are alike, so it counts as
// closed): the whole animation plays, the lid opens from the first callback and reports once
// when it reaches its open time, the second callback switches the antenna box's signs, the third
// ends the repair with the box's report to the actor's script.
TEST_F(TK3LinkActions, ARepairOpensTheLidSwitchesTheSignsAndReportsTheBox)
{
    Anims({{"/Hero_Generic/BreakSatBox", 227}});
    ZGROUP* box = Group(m_pRoot, "UtilBox");
    Group(box, "Panel");  // no animation: not the lid
    ZGROUP* lid = Group(box, "Lid");
    // Made but not raised: without keys the animation would take itself off.
    ZEventBase::m_DefaultStatus = 0;
    ZEventBase* keys = lid->AddEvent("MatPosAnim");
    ZEventBase::m_DefaultStatus = 5;
    ASSERT_NE(keys, nullptr);
    ZGEOM* antennaOn = Object(lid, "Antenna_ON");
    ZGEOM* antennaOff = Object(lid, "Antenna_OFF");
    ZGEOM* powerOn = Object(lid, "Power_ON");
    antennaOn->MakeInactive();
    powerOn->MakeInactive();
    const auto inactive = [](ZGEOM* g) { return (g->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) != 0; };

    m_pActor->StartActionRepairUtilBox(box);
    auto* repair = dynamic_cast<ZTK3ActorRepairUtilBox*>(m_pActor->GetCurrentLnkAction());
    ASSERT_NE(repair, nullptr);
    EXPECT_EQ(repair->m_pUtilBoxLid, lid);
    EXPECT_TRUE(repair->m_bAntennaBox) << "an active child named for the antenna";
    EXPECT_FALSE(repair->m_bLidOpen);
    Animation::ActiveAnimation* layer = m_pActor->GetActiveAnimation(repair->m_AnimId);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->StartFrame, 0.0f) << "a closed lid plays the whole repair";
    EXPECT_EQ(repair->m_nCounter, 0);

    Messages();
    m_pActor->CallBackLnkActionTarget();  // frame 13: the lid starts to open
    EXPECT_EQ(repair->m_nCounter, 1);
    EXPECT_EQ(repair->m_fAnimTime, repair->m_fCloseLidTime);
    m_pSys->m_fDeltaFrameTime = 0.1f;
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
    EXPECT_TRUE(repair->m_bLidOpen);
    EXPECT_EQ(Told(), std::vector<std::string>{"guard utilboxlidopened"}) << "once, at the open time";

    m_pActor->CallBackLnkActionTarget();  // frame 190: the signs, the lid starts to close
    EXPECT_EQ(repair->m_nCounter, 2);
    EXPECT_FALSE(inactive(antennaOn));
    EXPECT_TRUE(inactive(antennaOff));
    EXPECT_TRUE(inactive(powerOn)) << "an antenna box's power sign is left as it is";

    m_pActor->CallBackLnkActionTarget();  // frame 226: the end
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
    const std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("guard utilboxrepaired", 0), 0u) << told[0];
}

// A saved repair whose lid times are out of range comes back with times it can run: the running
// time between the lid's times (or stopped), a lid time out of range its default. It then runs its frames
// and ends without a fault.
TEST_F(TK3LinkActions, ARepairsSavedLidTimesComeBackBounded)
{
    Anims({{"/Hero_Generic/BreakSatBox", 227}});
    ZGROUP* box = Group(m_pRoot, "UtilBox");
    ZGROUP* lid = Group(box, "Lid");
    ZEventBase::m_DefaultStatus = 0;
    ASSERT_NE(lid->AddEvent("MatPosAnim"), nullptr);
    ZEventBase::m_DefaultStatus = 5;
    const float inf = INFINITY, nan = NAN;
    const struct {
        float anim, open, close;
        float wantAnim, wantOpen, wantClose;
    } cases[] = {
        {1.4f, 1.52f, 1.28f, 1.4f, 1.52f, 1.28f},  // as saved
        {1e30f, 1.52f, 1.28f, 0.0f, 1.52f, 1.28f},
        {0.4f, nan, 1.28f, 0.4f, 0.0f, 1.28f},  // a float that is no number reads as 0
        {1.3f, 1e30f, -inf, 1.3f, 1.52f, 0.0f},
        {nan, -2.0f, inf, 0.0f, 1.52f, 0.0f},
        {-1.0f, 2.0f, 1.0f, 0.0f, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anim);
        // A repair past its first callback: the lid is opening.
        auto* repair = ZLnkAction::Create<ZTK3ActorRepairUtilBox>(m_pActor);
        repair->m_pUtilBox = box;
        repair->m_pUtilBoxLid = lid;
        repair->m_pAnim = m_Db.At(0);
        Animation::ActiveAnimation* layer = m_pActor->ActivateAnimSegment(m_Db.At(0), 1u, 0.0f, 226.0f, 1.0f);
        ASSERT_NE(layer, nullptr);
        repair->m_pActiveAnim = layer;
        repair->m_AnimId = layer->SequenceId;
        repair->m_nCounter = 1;
        repair->m_fAnimTime = c.anim;
        repair->m_fOpenLidTime = c.open;
        repair->m_fCloseLidTime = c.close;
        Hold(repair);
        auto* r = Reloaded<ZTK3ActorRepairUtilBox>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_fAnimTime, c.wantAnim);
        EXPECT_EQ(r->m_fOpenLidTime, c.wantOpen);
        EXPECT_EQ(r->m_fCloseLidTime, c.wantClose);
        m_pSys->m_fDeltaFrameTime = 0.1f;
        for (int i = 0; i < 4; ++i)
            m_pActor->UpdateCurrentLnkAction();
        m_pActor->RemoveCurrentLnkAction();  // the lid set to its open key
        EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
    }
}

// The three sequences' records as a reader written from the packed stream's layout lists them
// (tests/fixtures/teskersave.py): each saves its named fields in this order after the action id.
TEST_F(TK3LinkActions, TheSequencesSaveTheirFieldsInOrderAsTheStreamsReaderListsThem)
{
    struct SRecord : ZSerializable {
        void LoadSave(ISerializerStream& stream, bool saving) override { m_pAction->LoadSave(stream, saving); }
        ZLnkAction* m_pAction = nullptr;
    };
    using Names = std::vector<std::string>;
    const struct {
        ZLnkAction* action;
        Names names;
    } cases[] = {
        {ZLnkAction::Create<ZTK3ActorStrangleInElevator>(m_pActor),
         {"pActor", "pItem", "pItem", "pGroup", "m_pHeadAnim", "m_pFeetAnim", "m_nCounter", "m_fTimer", "m_vFrom",
          "m_vTo", "m_vLHItemPos", "m_vRHItemPos", "m_mLHItemMat", "m_mRHItemMat", "m_bItemsDropped", "m_pHatch"}},
        {ZLnkAction::Create<ZTK3ActorRepairUtilBox>(m_pActor),
         {"pActor", "m_pUtilBoxLid", "m_pAnim", "m_pUtilBox", "m_bAntennaBox", "m_nCounter", "m_fAnimTime",
          "m_fOpenLidTime", "m_fCloseLidTime", "m_bLidOpen", "m_bEffectShot", "m_AnimId"}},
        {ZLnkAction::Create<ZTK3WardenRemovesCIAAgent>(m_pActor),
         {"pActor", "pActor", "m_pBed", "m_pCellDoor", "m_pElevatorDoor", "m_pEvCamPos1", "m_pEvCamPos2",
          "m_nEvCamId", "m_pRemoveAgent1", "m_pRemoveAgent2", "m_pCIAAnim1", "m_pCIAAnim2", "m_vPosWarden1",
          "m_vPosWarden2", "m_vPosCIA1", "m_vPosCIA2", "m_nCounter"}},
    };
    kvntest::TempDir dir;
    for (const auto& c : cases) {
        ASSERT_NE(c.action, nullptr);
        SCOPED_TRACE(c.action->Name());
        SRecord record;
        record.m_pAction = c.action;
        const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { s.Exchange("Action", record); },
                                                        ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES);
        delete c.action;
        ASSERT_TRUE(kvntest::WriteFile(dir / "action.sav", saved));
        const kvntest::SProcessResult listed =
            kvntest::RunPython({kvntest::FixturePath("teskersave.py"), "list", dir / "action.sav"});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        Names named;
        std::istringstream in(listed.out);
        for (std::string name, kind; in >> name >> kind;)
            if (name != "-")
                named.push_back(name);
        ASSERT_FALSE(named.empty());
        EXPECT_EQ(named.front(), "m_lActionId") << "the id first";
        // The named fields in order; the running animation and the lid's keys may put their
        // own items between.
        size_t at = 1;
        for (const std::string& want : c.names) {
            while (at < named.size() && named[at] != want)
                ++at;
            EXPECT_LT(at, named.size()) << "no " << want << " in order in: " << listed.out;
            ++at;
        }
    }
}

// A lid with keys (tests/fixtures/matposanim.py lid): no turn up to frame 32, half round about x
// from frame 38, so that the repair's lid times (1.28 s and 1.52 s at 25 frames a second) fall
// on either side of the turn. The keys' matrices as the engine's quaternion rows give them:
// closed {0 0 1, 0 1 0, 1 0 0}, open {0 0 -1, 0 -1 0, 1 0 0}, 8 apart (squared elements).
class TK3RepairLid : public TK3LinkActions {
protected:
    static void SetUpTestSuite() { s_pFixture = new kvntest::SceneFixture("matposanim.py", {"lid"}); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        TK3LinkActions::SetUp();
        ASSERT_TRUE(s_pFixture->Ok());
        m_Static = s_pFixture->File("lidstatic.bin");
        m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(m_Static.data());
        m_pDb->m_lStaticSize = static_cast<uint32_t>(m_Static.size());
        Anims({{"/Hero_Generic/BreakSatBox", 227}});
        m_pBox = Group(m_pRoot, "UtilBox");
        m_pLid = Group(m_pBox, "Lid");
        const std::string extra = s_pFixture->File("lidextra.bin");
        m_pLid->CreateExData();
        auto* copy = new uint8_t[extra.size()];
        std::memcpy(copy, extra.data(), extra.size());
        m_pLid->m_pExData->m_pExtraInitData = reinterpret_cast<CHUNKFILE*>(copy);
        ZEventBase::m_DefaultStatus = 0;
        m_pLid->AddEvent("MatPosAnim");
        ZEventBase::m_DefaultStatus = 5;
    }
    void TearDown() override
    {
        m_pDb->m_pStaticBuffer = nullptr;
        m_pDb->m_lStaticSize = 0;
        TK3LinkActions::TearDown();
    }
    // How far the lid stands from closed: 0 closed, 8 open.
    float LidTurn()
    {
        float m[9], p[3];
        m_pLid->GetMatPos(m, p);
        float d = 0.0f;
        for (int i = 0; i < 9; ++i)
            d += (m[i] - kClosed[i]) * (m[i] - kClosed[i]);
        return d;
    }
    void SetLid(bool open)
    {
        const float p[3] = {0, 40, 0};
        m_pLid->SetMatPos(open ? kOpen : kClosed, p);
    }
    static constexpr float kClosed[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    static constexpr float kOpen[9] = {0, 0, -1, 0, -1, 0, 1, 0, 0};
    ZTK3ActorRepairUtilBox* Start()
    {
        m_pActor->StartActionRepairUtilBox(m_pBox);
        return dynamic_cast<ZTK3ActorRepairUtilBox*>(m_pActor->GetCurrentLnkAction());
    }

    static kvntest::SceneFixture* s_pFixture;
    std::string m_Static;
    ZGROUP* m_pBox = nullptr;
    ZGROUP* m_pLid = nullptr;
};

kvntest::SceneFixture* TK3RepairLid::s_pFixture = nullptr;

// An open lid skips the opening: frames 27 to 226, no callback at 13, no "utilboxlidopened";
// the actor stands 87 before the box turned 30 degrees; the sign callback runs the lid back
// through its turn, and the end leaves it closed.
TEST_F(TK3RepairLid, AnOpenLidStartsAtFrameTwentySevenAndIsClosed)
{
    SetLid(true);
    ZTK3ActorRepairUtilBox* repair = Start();
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(repair->m_bLidOpen);
    EXPECT_EQ(repair->m_nCounter, 1);
    Animation::ActiveAnimation* layer = m_pActor->GetActiveAnimation(repair->m_AnimId);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->StartFrame, 27.0f);
    float m[9], p[3];
    repair->CalcActorPosAndOrientation(m, p);
    EXPECT_NEAR(p[0], 0.0f, 1e-3f);
    EXPECT_NEAR(p[2], -87.0f, 1e-3f);
    // Facing the box (+z) turned 30 degrees about the vertical: off the straight line by 0.5.
    const float* facing = std::fabs(m[8]) > std::fabs(m[2]) ? m + 6 : m;
    EXPECT_NEAR(std::fabs(facing[0]), 0.5f, 1e-4f);
    EXPECT_NEAR(facing[2], std::sqrt(3.0f) / 2.0f, 1e-4f);

    Messages();
    m_pSys->m_fDeltaFrameTime = 0.1f;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
    EXPECT_EQ(LidTurn(), 8.0f) << "nothing runs the lid before the sign callback";
    m_pActor->CallBackLnkActionTarget();  // frame 190
    EXPECT_EQ(repair->m_nCounter, 2);
    std::vector<float> traces;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
        traces.push_back(LidTurn());
    }
    // 1.52 s (open), 1.42 s and 1.32 s on the way back; then the time has passed the closed one.
    EXPECT_NEAR(traces[0], 8.0f, 1e-3f);
    EXPECT_LT(traces[1], traces[0] - 0.1f);
    EXPECT_LT(traces[2], traces[1] - 0.1f);
    EXPECT_GT(traces[2], 0.1f);
    EXPECT_EQ(traces[3], traces[2]);
    m_pActor->CallBackLnkActionTarget();  // frame 226
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
    EXPECT_NEAR(LidTurn(), 0.0f, 1e-3f) << "closed at the end";
    const std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 1u) << "no lid report when it was open already";
    EXPECT_EQ(told[0].rfind("guard utilboxrepaired", 0), 0u) << told[0];
}

// A closed lid with keys turns open from the first callback, reports once, and is set to its
// open key when the action ends before the second callback.
TEST_F(TK3RepairLid, AClosedLidTurnsOpenAndReportsOnce)
{
    SetLid(false);
    ZTK3ActorRepairUtilBox* repair = Start();
    ASSERT_NE(repair, nullptr);
    EXPECT_FALSE(repair->m_bLidOpen);
    EXPECT_EQ(m_pActor->GetActiveAnimation(repair->m_AnimId)->StartFrame, 0.0f);
    Messages();
    m_pActor->CallBackLnkActionTarget();  // frame 13
    m_pSys->m_fDeltaFrameTime = 0.1f;
    float last = LidTurn();
    EXPECT_EQ(last, 0.0f);
    int reports = 0;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
        reports += int(Told().size());
        if (i >= 1 && i <= 2)
            EXPECT_GT(LidTurn(), last + 0.1f) << "turning at update " << i;
        last = LidTurn();
    }
    EXPECT_EQ(reports, 1);
    m_pActor->RemoveCurrentLnkAction();
    EXPECT_NEAR(LidTurn(), 8.0f, 1e-3f) << "the open key";
}

// Once the animation passes frame 120, each child of the box with a parameter animation hears
// "Activate", once; other children do not.
TEST_F(TK3RepairLid, PastFrameOneTwentyTheBoxsEffectsStartOnce)
{
    ZEventBase::m_DefaultStatus = 0;
    kvntest::STestGeom* sparks = Object(m_pBox, "Sparks");
    sparks->AddEvent("ParamAnim");
    ZEventBase::m_DefaultStatus = 5;
    Object(m_pBox, "Plain");
    SetLid(false);
    ZTK3ActorRepairUtilBox* repair = Start();
    ASSERT_NE(repair, nullptr);
    Animation::ActiveAnimation* layer = m_pActor->GetActiveAnimation(repair->m_AnimId);
    ASSERT_NE(layer, nullptr);
    const std::string heard =
        "Sparks:ClassCommand(" + std::to_string(g_pEngineData->RegisterZMsg("Activate", 0, nullptr, 0)) + ")";
    const auto count = [&](const std::string& what) {
        int n = 0;
        for (const std::string& line : kvntest::STestGeom::Log())
            n += line == what;
        return n;
    };
    kvntest::STestGeom::Log().clear();
    for (const float frame : {100.0f, 120.0f}) {
        layer->Frame = frame;
        EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
    }
    EXPECT_EQ(count(heard), 0) << "not before frame 120 is passed";
    for (const float frame : {120.5f, 150.0f, 200.0f}) {
        layer->Frame = frame;
        EXPECT_TRUE(m_pActor->UpdateCurrentLnkAction());
    }
    EXPECT_EQ(count(heard), 1);
    EXPECT_TRUE(repair->m_bEffectShot);
    for (const std::string& line : kvntest::STestGeom::Log())
        EXPECT_NE(line.rfind("Plain:ClassCommand", 0), 0u) << line;
}

// A repair without its animation does not start.
TEST_F(TK3LinkActions, ARepairWithoutItsAnimationEndsAtOnce)
{
    Anims({{"/Other/Anim", 20}});
    ZGROUP* box = Group(m_pRoot, "UtilBox");
    m_pActor->StartActionRepairUtilBox(box);
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
}

}  // namespace
