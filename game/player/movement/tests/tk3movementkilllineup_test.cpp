// The kill line-up driven frame by frame on a player and a game actor: the messages of a
// knock-out, the alignment window without its meta key, the blood frames, the short seated kill,
// the break-off beyond 30 and a victim deleted in the middle.
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/activeanimation.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actordamage.h"
#include "game/objects/inventory.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementkilllineup.h"

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace lineuptest {

// A victim that notes its spurt bones and the named messages it is sent.
class SLineupVictim : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201191;  // a class number no other test uses
    using ZTK3Actor::ActivateBloodSpurt;
    void ActivateBloodSpurt(int bone, const float*, int) override { m_SpurtFrames.push_back(m_fFrameNow); }
    // Engine messages are noted with a copy of their body: the damage record whole (a shorter
    // record shows under ASan). The damage also goes into the log in the script trace's own form,
    // so that one list shows its place among the script messages.
    int ClassCommand(unsigned short id, void* data) override
    {
        m_Commands.push_back(id);
        if (data && id == g_pEngineData->RegisterZMsg("MSG_DAMAGE", 0, nullptr, 0)) {
            ZTK3Damage damage;
            std::memcpy(&damage, data, sizeof damage);
            m_Damage.push_back(damage);
            SDL_Log("script message: frame 0 victim MSG_DAMAGE 0 bytes");
        }
        return ZTK3Actor::ClassCommand(id, data);
    }
    std::vector<float> m_SpurtFrames;
    std::vector<unsigned short> m_Commands;
    std::vector<ZTK3Damage> m_Damage;
    float m_fFrameNow = 0.0f;
};

}  // namespace lineuptest

KVN_GEOM_CLASS_DEFINE(lineuptest::SLineupVictim, lineuptest::SLineupVictim::kClass, "ZTK3Actor")

namespace lineuptest {

const bool s_bVictimRegistered = ZRegisterGeomClass<SLineupVictim>();

constexpr uint32_t kVictimPrim = 7;
using L = ZTK3MovementKillTargetAnimLineup;

class KillLineupMove : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        kvntest::SBonedPrim& body = m_pPrims->m_Prims[kVictimPrim];
        const float o[3] = {}, pelvis[3] = {0, 90, 0}, chest[3] = {0, 135, 0}, head[3] = {0, 160, 0};
        body.Add(0, 0, "root", o);
        body.Add(0, 2, "pelvis", pelvis);
        body.Add(1, 3, "chest", chest);
        body.Add(1, 7, "head", head);
        m_pHero = Hero<kvntest::STestTesker>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        kvntest::SAnimEntry player, victim;
        player.m_iFrames = 81;
        victim.m_iFrames = 41;
        m_Db.Build({player, victim});
        m_pLineup = m_pHero->KillLineup();
        ASSERT_NE(m_pLineup, nullptr);
        m_pVictim = Make<SLineupVictim>(kVictimPrim, "victim");
        ASSERT_NE(m_pVictim, nullptr);
        m_pVictim->SetActorState(1);
        Place(m_pVictim, 0.0f, 0.0f, -50.0f);
        m_Time = 1.0f;
        Messages();
    }
    void TearDown() override
    {
        TeskerTest::TearDown();
        ZItem::NukeIt();
    }
    // One frame of 1/25 s: the animation's progress, the move, the control check.
    bool Frame()
    {
        m_Time += 0.04f;
        m_pSys->m_FrameTime.secs = int32_t(m_Time * 1024.0f);
        m_pLineup->OverrideFrameTime(m_Time, 0.04f);
        Animation::Header* anim = nullptr;
        int variant = 0;
        const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float pos[3] = {m_vPlayer[0], m_vPlayer[1], m_vPlayer[2]};
        float newMat[9], newPos[3], speed[3] = {};
        m_pLineup->GetActiveAnim(&anim, mat, pos, mat, pos, variant);
        if (m_pVictim)
            m_pVictim->m_fFrameNow = m_pLineup->m_fProgress * 80.0f;
        m_pLineup->Move(mat, pos, newMat, newPos, speed);
        return m_pLineup->WantControl(mat, pos, speed);
    }
    // Runs the line-up to its end (at most `frames` frames) and takes control away.
    int RunToEnd(int frames = 200)
    {
        int n = 0;
        while (n < frames && Frame())
            ++n;
        m_pLineup->RemoveControl();
        return n;
    }
    ZTK3ItemWeapon* Knife()
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
            m_pRoot->CreateGeom("KnifeTemplate", ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eTK3ItemType = CC_Knife_Kitchen_01;
        t->SetItemHands(IH_ONEHANDED);
        ZGEOM* model = t->CreateGeom("Model", kvntest::STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        return static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    }
    // The victim's script messages but the ends its own animation layers report.
    std::vector<std::string> Named(const std::vector<std::string>& all)
    {
        std::vector<std::string> out;
        for (const std::string& m : all)
            if (m.rfind("victim ", 0) == 0 && m.find("lnkanimend") == std::string::npos)
                out.push_back(m.substr(7));
        return out;
    }
    bool HeardDamage() const
    {
        const unsigned short id = g_pEngineData->RegisterZMsg("MSG_DAMAGE", 0, nullptr, 0);
        for (unsigned short c : m_pVictim->m_Commands)
            if (c == id)
                return true;
        return false;
    }

    kvntest::STestTesker* m_pHero = nullptr;
    SLineupVictim* m_pVictim = nullptr;
    L* m_pLineup = nullptr;
    kvntest::SAnimDatabase m_Db;
    float m_Time = 0.0f;
    float m_vPlayer[3] = {0.0f, 0.0f, 0.0f};
};

TEST_F(KillLineupMove, ASedativeKnockOutSendsDropEnterZombieAndUnconsciousButNoDamage)
{
    m_pLineup->m_bUnconscious = true;
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
    m_pLineup->GotControl();
    EXPECT_EQ(Named(Messages()), (std::vector<std::string>{"actordropitemsinhands", "enterzombiestate"}));
    RunToEnd();
    const std::vector<std::string> after = Named(Messages());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "actorunconscious");
    for (const std::string& m : after)
        EXPECT_NE(m, "actordead");
    EXPECT_FALSE(HeardDamage());
    // A kill of the same victim sends the damage and the death.
    m_pVictim->m_Commands.clear();
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
    m_pLineup->GotControl();
    Messages();
    RunToEnd();
    EXPECT_TRUE(HeardDamage());
    const std::vector<std::string> killed = Named(Messages());
    EXPECT_NE(std::find(killed.begin(), killed.end(), "actordead"), killed.end());
}

TEST_F(KillLineupMove, WithoutMetaKey14TheAlignmentWindowIsFiveFrames)
{
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
    EXPECT_FLOAT_EQ(m_pLineup->m_fAlignFrames, 5.0f);
    EXPECT_FLOAT_EQ(m_pLineup->m_fAlignFraction, 5.0f / 80.0f);
    EXPECT_FLOAT_EQ(m_pLineup->m_fHalfAlignFraction, 2.5f / 80.0f);
    EXPECT_EQ(m_pLineup->m_iKillSoundFrame, 1);
    EXPECT_EQ(m_pLineup->m_iBloodFrame, -1) << "no blood without meta 15 or 5";
}

TEST_F(KillLineupMove, BloodComesAtItsFrameAndAgainByTheBladeRules)
{
    struct SCase {
        bool knife;
        int bone;
        int first;
        std::vector<float> frames;
    } cases[] = {
        {true, 3, 30, {30, 52}},   // a blade's bone 3: again at 52 when the first was below 50
        {true, 3, 55, {55}},       // from 50 on, once
        {true, 7, 30, {30, 55}},   // other bones every 25 frames
        {false, 7, 30, {30}},      // no blade: one spurt
    };
    ZTK3ItemWeapon* knife = Knife();
    ASSERT_NE(knife, nullptr);
    for (const SCase& c : cases) {
        m_pHero->ForceRHandItem(c.knife ? knife : nullptr, true);
        m_pVictim->m_SpurtFrames.clear();
        m_pVictim->SetActorState(1);
        m_pLineup->m_iBloodBone = c.bone;
        ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kSeated));
        // The first blood frame stands for the animation's meta key 15.
        m_pLineup->m_iBloodFrame = c.first;
        m_pLineup->GotControl();
        RunToEnd();
        ASSERT_EQ(m_pVictim->m_SpurtFrames.size(), c.frames.size()) << c.bone << " " << c.first;
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_NEAR(m_pVictim->m_SpurtFrames[i], c.frames[i], 1.01f) << c.bone << " " << c.first;
    }
}

TEST_F(KillLineupMove, ASeatLowerThan30PlaysTheVictimsKillTwentyFramesShort)
{
    for (float height : {10.0f, 40.0f}) {
        ZGEOM* seat = m_pRoot->CreateGeom("seat", kvntest::STestGeom::kClass, false);
        const float half[3] = {20.0f, height * 0.5f, 20.0f};
        seat->m_pBaseGeom->SetSize(half);
        m_pVictim->m_pFurniture = seat;
        m_pVictim->m_lMFlagsLoadSaveMask &= ~0x2u;
        ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kSeated));
        m_pLineup->GotControl();
        const Animation::ActiveAnimation* layer = nullptr;
        for (const auto& l : m_pVictim->m_AnimModel.m_aLayers)
            if (l.header == m_Db.At(1))
                layer = &l;
        ASSERT_NE(layer, nullptr) << height;
        EXPECT_FLOAT_EQ(layer->EndFrame, height < 30.0f ? 21.0f : 40.0f) << height;
        EXPECT_EQ((m_pVictim->m_lMFlagsLoadSaveMask & 0x2u) != 0, height >= 30.0f) << "seated-kill bit";
        RunToEnd();
        m_pVictim->m_pFurniture = nullptr;
    }
}

TEST_F(KillLineupMove, ThePlayerLinesUpWhereTheVictimStandsAtTheRelativeTargetBeforeHim)
{
    // The relative target is the victim's place in the player's frame: lined up behind him, the
    // victim stands that far ahead of the player, both facing the same way (a body faces along
    // minus its z row), however the victim is turned and wherever he stands.
    struct STurn {
        float facing[3];
        float at[3];
    };
    const STurn turns[] = {{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -50.0f}}, {{0.6f, 0.0f, -0.8f}, {140.0f, 0.0f, 75.0f}}};
    for (const STurn& t : turns) {
        const float back[3] = {-t.facing[0], 0.0f, -t.facing[2]};
        float vm[9];
        createmat(vm, back, nullptr);
        m_pVictim->SetMatPos(vm, t.at);
        float rm[9], at[3];
        m_pVictim->GetRootTM(rm, at);
        m_pLineup->m_bAlign = true;
        m_pLineup->m_vRelativeTarget[2] = -60.0f;
        ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
        m_pLineup->GotControl();
        float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        float pos[3] = {at[0] - 70.0f * t.facing[0], 0.0f, at[2] - 70.0f * t.facing[2]};
        for (int frame = 0; frame < 10; ++frame) {
            m_Time += 0.04f;
            m_pSys->m_FrameTime.secs = int32_t(m_Time * 1024.0f);
            m_pLineup->OverrideFrameTime(m_Time, 0.04f);
            Animation::Header* anim = nullptr;
            int variant = 0;
            m_pLineup->GetActiveAnim(&anim, mat, pos, mat, pos, variant);
            m_pVictim->m_fFrameNow = m_pLineup->m_fProgress * 80.0f;
            float newMat[9], newPos[3], speed[3] = {};
            m_pLineup->Move(mat, pos, newMat, newPos, speed);
            std::memcpy(mat, newMat, sizeof mat);
            std::memcpy(pos, newPos, sizeof pos);
        }
        EXPECT_NEAR(pos[0], at[0] - 60.0f * t.facing[0], 0.5f) << t.facing[0];
        EXPECT_NEAR(pos[2], at[2] - 60.0f * t.facing[2], 0.5f) << t.facing[0];
        EXPECT_NEAR(mat[0], rm[0], 1e-3f);
        EXPECT_NEAR(mat[2], rm[2], 1e-3f);
        m_pLineup->RemoveControl();
        Messages();
    }
}

TEST_F(KillLineupMove, AlignmentFartherThan30ThatDoesNotCloseBreaksOff)
{
    m_pLineup->m_bAlign = true;
    m_pLineup->m_vRelativeTarget[2] = -60.0f;
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
    m_pLineup->GotControl();
    Messages();
    // The player stays 200 from his place before the victim: past the half window he is not
    // closing in.
    m_vPlayer[0] = 200.0f;
    int frames = 0;
    while (frames < 10 && Frame())
        ++frames;
    EXPECT_FALSE(m_pLineup->m_bActive);
    EXPECT_FALSE(m_pLineup->m_bReleaseAllowed);
    EXPECT_LT(frames, 5) << "within the alignment window";
    EXPECT_EQ(Named(Messages()), (std::vector<std::string>{"resumefromzombie"}));
    m_pLineup->RemoveControl();
    EXPECT_FALSE(HeardDamage()) << "a break-off deals no damage";
}

TEST_F(KillLineupMove, AVictimDeletedInTheMiddleEndsTheLineupWithoutTouchingIt)
{
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kQuickStrangle));
    m_pLineup->GotControl();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Frame());
    m_pVictim->Delete();
    m_pVictim = nullptr;
    EngineGeomControl.UpdateMovedGeoms();
    EXPECT_FALSE(Frame());
    m_pLineup->RemoveControl();
    EXPECT_EQ(m_pLineup->Victim(), nullptr);
    EXPECT_FALSE(m_pHero->m_lStatus & 0x20000u);
}

TEST_F(KillLineupMove, ASixthSpeechCueIsDroppedWithOneLine)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(m_pLineup->AddSpeechCue(0.1f * float(i), 2, i, m_pVictim));
    EXPECT_FALSE(m_pLineup->AddSpeechCue(0.9f, 2, 5, m_pVictim));
    EXPECT_EQ(m_pLineup->m_nSpeechCues, 5);
}

// The kill's messages in their order: the drop and the zombie state at the start, the death when
// the victim is let go, then at the end the damage record (whole, from the player, kind 4,
// amount 1) and the death that follows it.
TEST_F(KillLineupMove, AKillSendsItsMessagesInOrderWithTheWholeDamageRecord)
{
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
    m_pLineup->GotControl();
    RunToEnd();
    EXPECT_EQ(Named(Messages()), (std::vector<std::string>{"actordropitemsinhands", "enterzombiestate", "actordead",
                                                           "MSG_DAMAGE", "actordead"}));
    ASSERT_EQ(m_pVictim->m_Damage.size(), 1u);
    const ZTK3Damage& d = m_pVictim->m_Damage[0];
    EXPECT_EQ(d.m_rAttacker, m_pHero->GetRef());
    EXPECT_EQ(d.m_eKind, uint32_t(kDamageMinusOne));
    EXPECT_EQ(d.m_eKind, 4u);
    EXPECT_FLOAT_EQ(d.m_fAmount, 1.0f);
    EXPECT_EQ(d.m_pHit, nullptr);
}

// A victim that dies or falls unconscious ends the line-up on the next frame, also after the
// line-up has let it go, and the player's longer animation is cut there.
TEST_F(KillLineupMove, AVictimThatDiesOrFallsUnconsciousEndsTheLineupOnTheNextFrame)
{
    for (int state : {int(ZActor::ACTORSTATE_DEAD), int(ZActor::ACTORSTATE_UNCONSCIOUS)}) {
        m_pVictim->SetActorState(1);
        ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
        m_pLineup->GotControl();
        Messages();
        int frames = 0, released = -1;
        while (frames < 200 && Frame()) {
            ++frames;
            if (released < 0 && m_pLineup->m_bRagdollReleased) {
                released = frames;
                m_pVictim->SetActorState(state);  // as the victim's own script answers the release
            }
        }
        ASSERT_GT(released, 0) << state;
        EXPECT_EQ(frames, released) << state << ": the frame after the release ends it";
        EXPECT_LT(m_pLineup->m_fProgress, 0.9f) << state;
        m_pLineup->RemoveControl();
    }
}

// A start that is refused keeps nothing its caller set: a later line-up without a blood bone
// spurts no blood, and release, knock-out, alignment and the forced view are back as they start.
TEST_F(KillLineupMove, ARefusedStartLeavesNothingTheCallerSetForTheNextLineup)
{
    m_pLineup->m_iBloodBone = 3;
    m_pLineup->m_bReleaseAllowed = false;
    m_pLineup->m_bUnconscious = true;
    m_pLineup->m_bAlign = true;
    m_pLineup->m_bForceThirdPerson = true;
    EXPECT_FALSE(m_pLineup->ActivateMovement(nullptr, m_pVictim, 0, m_Db.At(1), L::kStandard));
    EXPECT_EQ(m_pLineup->m_iBloodBone, 0);
    EXPECT_TRUE(m_pLineup->m_bReleaseAllowed);
    EXPECT_FALSE(m_pLineup->m_bUnconscious);
    EXPECT_FALSE(m_pLineup->m_bAlign);
    EXPECT_FALSE(m_pLineup->m_bForceThirdPerson);
    EXPECT_FALSE(m_pLineup->m_bActive);
    // The next start sets no blood of its own.
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kQuickStrangle));
    EXPECT_EQ(m_pLineup->m_iBloodFrame, -1);
    m_pLineup->GotControl();
    RunToEnd();
    EXPECT_TRUE(m_pVictim->m_SpurtFrames.empty());
}

// A forced third-person kill begun in first person: the start and the hand-over both ask for
// the forced view, and the end gives back the first-person view with the stack as it was.
TEST_F(KillLineupMove, AForcedKillBegunInFirstPersonLeavesTheCameraStackAsItFoundIt)
{
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    camera.PushCameraMode(ZTesker3::kCameraModeFirstPerson);
    int32_t before[ZTK3Camera::kModes];
    std::memcpy(before, camera.m_eCameraModeStack, sizeof before);
    m_pLineup->m_bForceThirdPerson = true;
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kQuickStrangle));
    m_pLineup->GotControl();
    EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 1);
    EXPECT_EQ(camera.GetCameraMode(), ZTK3Camera::eConsole);
    RunToEnd();
    EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 0);
    EXPECT_EQ(std::memcmp(before, camera.m_eCameraModeStack, sizeof before), 0);
    EXPECT_EQ(camera.GetCameraMode(), ZTesker3::kCameraModeFirstPerson);
    m_pHero->m_pCameraController = nullptr;
}


// The victim's collision rays: a wall across the ray along his pelvis on the line-up's first
// frame turns the kill into a quick one (dead at once, the player's animation started again);
// met later, it pins him at the end for a second of game time before his ragdoll is let go.
TEST_F(KillLineupMove, AVictimBlockedAtOnceDiesInAQuickKillAndOneBlockedLaterIsPinnedASecond)
{
    kvntest::SItemWallScope wall;
    // The victim's pelvis stands at z -100 and its matrix row points along +z: the plane z = -75
    // crosses the 50 long ray along it and neither the head's ray down nor the stored point's.
    wall.m_Wall.m_iAxis = 2;
    wall.m_Wall.m_fWall = -75.0f;
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
    m_pLineup->GotControl();
    Messages();
    wall.m_Wall.m_bWall = true;
    // The frame moves the body before the animation advances: the first move sees frame 0.
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {};
    float newMat[9], newPos[3], speed[3] = {};
    m_pLineup->OverrideFrameTime(m_Time, 0.04f);
    m_pLineup->Move(mat, pos, newMat, newPos, speed);
    ASSERT_FALSE(wall.m_Wall.m_Tests.empty());
    for (const kvntest::SItemWall::STest& t : wall.m_Wall.m_Tests)
        EXPECT_EQ(t.m_uMask, 32u);
    EXPECT_EQ(m_pLineup->m_eKillType, L::kQuick);
    EXPECT_TRUE(m_pLineup->m_bActive);
    EXPECT_FALSE(m_pLineup->m_bVictimBlocked);
    bool restarted = false;
    for (const Animation::ActiveAnimation& layer : m_pHero->m_AnimModel.m_aLayers)
        restarted = restarted || layer.header == m_Db.At(0);
    EXPECT_TRUE(restarted) << "the player's kill animation starts again";
    EXPECT_TRUE(m_pLineup->WantControl(mat, pos, speed));
    EXPECT_TRUE(m_pLineup->m_bRagdollReleased);
    EXPECT_EQ(Named(Messages()), (std::vector<std::string>{"actordead"})) << "dead on the next frame";
    RunToEnd();
    EXPECT_TRUE(HeardDamage());

    // Met past the first frame: blocked, and held at the end a second.
    m_pVictim->m_Commands.clear();
    m_pVictim->SetActorState(1);
    wall.m_Wall.m_bWall = false;
    ASSERT_TRUE(m_pLineup->ActivateMovement(m_Db.At(0), m_pVictim, 0, m_Db.At(1), L::kStandard));
    m_pLineup->GotControl();
    Messages();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_FALSE(m_pLineup->m_bVictimBlocked);
    wall.m_Wall.m_bWall = true;
    int held = 0, frames = 0;
    while (frames < 200 && Frame()) {
        ++frames;
        if (m_pLineup->m_fProgress == L::kHeldProgress)
            ++held;
    }
    EXPECT_EQ(m_pLineup->m_eKillType, L::kStandard) << "no quick kill after the first frame";
    EXPECT_TRUE(m_pLineup->m_bVictimBlocked);
    EXPECT_GE(m_pLineup->m_fPinStart, 0.0f);
    EXPECT_NEAR(held, 25, 1) << "a second of 1/25 s frames held at the end";
    EXPECT_EQ(frames, 70 + held) << "the animation's 80 frames, then the hold";
    m_pLineup->RemoveControl();
    EXPECT_TRUE(HeardDamage());
    EXPECT_FALSE(m_pLineup->m_bVictimBlocked);
}

}  // namespace lineuptest
