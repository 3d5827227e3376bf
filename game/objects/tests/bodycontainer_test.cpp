// Body containers and body-bag boxes: a container's states and sounds with a lid that has no
// baked animation (it reaches its end poses at once), a body that shuts it 5 s later, the
// lethal close on a living and on a dead body, which bodies count as hidden, "ContainerState",
// the routine leaving when its lid or required geom is missing, and a box's capacity.
#include "game/objects/bodybagbox.h"
#include "game/objects/bodycontainer.h"

#include "engine/events/action.h"
#include "engine/events/actiontype.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/scenefixture.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3levelcontrol.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace bodycontainertest {

using kvntest::STestTesker;

// Keeps the sounds the container plays.
struct STraceContainer : CBodyContainer {
    // Noting the sound before passing it on keeps the log in the order of the calls, while the
    // container still behaves as usual. The log is static, shared by all traced containers, and
    // emptied in SetUp.
    void PlaySound(unsigned sound) override
    {
        Sounds().push_back(sound);
        CBodyContainer::PlaySound(sound);
    }
    static std::vector<unsigned>& Sounds()
    {
        static std::vector<unsigned> s_Sounds;
        return s_Sounds;
    }
};
const ZRoutineRegistration<STraceContainer> s_Trace("ZGEOM_KvnTraceBodyContainer", "KvnTraceBodyContainer", "ZGEOM",
                                                    32);

// Keeps the "actordamage" records its actor is told.
struct SDamageCatcher : ZBaseConRout {
    // The record is copied because a test looks at it after the command has returned. Several
    // reports pile up in order, so a test can also check that there was exactly one, or none.
    int Command(unsigned short id, void* data) override
    {
        if (id == CBodyContainer::kMsgActorDamage && data) {
            SActorDamage report;
            std::memcpy(&report, data, sizeof report);
            m_Reports.push_back(report);
        }
        return 0;
    }
    std::vector<SActorDamage> m_Reports;
};
const ZRoutineRegistration<SDamageCatcher> s_Catcher("ZGEOM_KvnDamageCatcher", "KvnDamageCatcher", "ZGEOM", 32);

// The values are distinct, so the sound log shows which of the four steps took place and in what
// order.
enum : unsigned { kOpen = 11, kOpened = 12, kClose = 13, kClosed = 14 };

class BodyContainer : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        STraceContainer::Sounds().clear();
        // The container counts hidden bodies in this level's stats, which the tests read back
        // through m_Level.
        m_Game.m_pLevelControl = &m_Level;
    }
    void TearDown() override
    {
        // The pointer is taken out before the base class tears down, so the game data doesn't keep
        // pointing at a level control that is destroyed with the fixture.
        m_Game.m_pLevelControl = nullptr;
        TK3ActorTest::TearDown();
    }
    // A crate with a lid (no baked animation) and its container routine, started.
    STraceContainer* Crate(eBCState initial, bool lethal = false)
    {
        auto* crate = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Crate", ZGROUP::m_OldClassInfo.m_lKey, false));
        ZGEOM* lid = Object(crate, "Lid");
        // The routine is added with default status 0 so that its fields can be set before Init2
        // reads them. The status goes back to 5 before the null check, so a failed AddEvent
        // doesn't leave it changed for later routines.
        ZEventBase::m_DefaultStatus = 0;
        auto* container = static_cast<STraceContainer*>(crate->AddEvent("ZGEOM_KvnTraceBodyContainer"));
        ZEventBase::m_DefaultStatus = 5;
        if (!container)
            return nullptr;
        // Init2 and PostInit2 are called by hand here, so the running status is set by hand too.
        // The lid has to be set before Init2, which ends the routine when it can't find the lid.
        container->m_eStatus = ZEventBase::eStatusRunning;
        container->m_rLid = lid->GetRef();
        container->m_eInitialState = initial;
        container->m_bKillBody = lethal;
        container->m_OpenSound = kOpen;
        container->m_OpenedSound = kOpened;
        container->m_CloseSound = kClose;
        container->m_ClosedSound = kClosed;
        container->Init2();
        container->PostInit2();
        return container;
    }
    // Frames of 1/30 s for `seconds`, running the container's frame update while it is on.
    void Run(CBodyContainer* container, float seconds)
    {
        // A step of 34 ticks is 34/1024 s, slightly less than 1/30 s, and the frame count is cut
        // to a whole number. Run(4.9f) is thus 147 frames or about 4.88 s, so tests need some
        // margin around a time limit.
        for (int i = 0; i < int(seconds * 30.0f); ++i) {
            Step(34);
            // The flag is read anew each frame, since the container switches its own updates on
            // and off. A container that forgot to switch them on would stand still here and fail
            // the test.
            if (container->m_lEventFlags & ZEventBase::kFrameUpdate)
                container->FrameUpdate();
        }
    }
    SDamageCatcher* Catcher(ZGEOM* actor)
    {
        return static_cast<SDamageCatcher*>(actor->AddEvent("ZGEOM_KvnDamageCatcher"));
    }
    static CBodyContainer::SContainerState State(ZGEOM* crate)
    {
        // Both fields start at -1, so a container that doesn't answer the message can't be
        // mistaken for one that reports no body.
        CBodyContainer::SContainerState state{-1, -1};
        crate->SendCommand(CBodyContainer::m_msgGetState.Id(), &state, nullptr);
        return state;
    }
    ZTK3Actor* Guard(const char* name = "guard") { return Actor<ZTK3Actor>(name); }
    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    // This refers into m_LevelHolder, so the holder has to be declared first.
    ZTK3LevelControl& m_Level = *m_LevelHolder;
};

TEST_F(BodyContainer, ABodyShutsTheContainerFiveSecondsLaterWithBothSounds)
{
    STraceContainer* container = Crate(STATE_CLOSE);
    ASSERT_NE(container, nullptr);
    ASSERT_NE(container->m_pAction, nullptr);
    EXPECT_EQ(container->m_pAction->m_eType, AT_BODYCONTAINER);
    EXPECT_EQ(container->m_eState, STATE_CLOSE);
    CBodyContainer::SContainerState state = State(container->m_pGeom);
    EXPECT_EQ(state.m_iHasBody, 0);
    EXPECT_EQ(state.m_iState, STATE_CLOSE);

    // Opened with nothing inside, it stays open.
    EXPECT_EQ(container->Command(CBodyContainer::kMsgContainerOpen, nullptr), 1);
    EXPECT_EQ(container->Command(CBodyContainer::m_msgOpen.Id(), nullptr), 0) << "already opening";
    // Twice the closing delay passes with nothing inside, which shows that the delay needs a body
    // to start it.
    Run(container, 10.0f);
    EXPECT_EQ(container->m_eState, STATE_OPEN);
    EXPECT_FALSE(container->m_lEventFlags & ZEventBase::kFrameUpdate);
    EXPECT_EQ(STraceContainer::Sounds(), (std::vector<unsigned>{kOpen, kOpened}));

    ZTK3Actor* body = Guard();
    ASSERT_NE(body, nullptr);
    // The state is set before AddBody because the hidden count is decided there, not when the lid
    // shuts.
    body->m_ActorState = ZActor::ACTORSTATE_DEAD;
    container->AddBody(body);
    EXPECT_TRUE(body->TestMore2(ZTK3Actor::kMore2NoRagdoll));
    EXPECT_TRUE(body->TestMore2(ZTK3Actor::kMore2Mute));
    EXPECT_EQ(m_Level.m_stats.bodies_hidden, 1);
    EXPECT_EQ(State(container->m_pGeom).m_iHasBody, 1);
    // The two runs lie on either side of the limit: about 4.88 s after the body went in the lid is
    // still open, and at about 5.18 s it is shut. Updates were off before, so AddBody must have
    // switched them on again.
    Run(container, 4.9f);
    EXPECT_EQ(container->m_eState, STATE_OPEN);
    Run(container, 0.3f);
    EXPECT_EQ(container->m_eState, STATE_CLOSE);
    EXPECT_EQ(STraceContainer::Sounds(), (std::vector<unsigned>{kOpen, kOpened, kClose, kClosed}));
    EXPECT_FALSE(container->m_lEventFlags & ZEventBase::kFrameUpdate);
    // Not lethal: the body stays inside, seen by nobody.
    EXPECT_EQ(container->m_rBody, body->GetRef());
}

// A damaged save's lid and open times (no number, negative, beyond the game clock) are cut on
// load, so the frames that follow turn them into ticks safely.
TEST_F(BodyContainer, SavedTimesOutOfRangeAreCutOnLoad)
{
    const float huge = 1e30f;
    const float inf = INFINITY;
    const float nan = NAN;
    struct SCase {
        // The first two times go into the save, and the last two are what must come back. No
        // number and negative values become 0, too large ones become kMaxSavedSeconds, and the
        // last case, 0.25 and 7.5, has to pass unchanged.
        eBCState m_eState;
        float m_fAnimTime, m_fOpenTime;
        float m_fAnimCut, m_fOpenCut;
    } const cases[] = {
        {STATE_CLOSING, huge, 0.0f, CBodyContainer::kMaxSavedSeconds, 0.0f},
        {STATE_CLOSING, -inf, 0.0f, 0.0f, 0.0f},
        {STATE_OPENING, nan, 0.0f, 0.0f, 0.0f},
        {STATE_OPEN, 0.0f, huge, 0.0f, CBodyContainer::kMaxSavedSeconds},
        {STATE_OPEN, 0.0f, nan, 0.0f, 0.0f},
        {STATE_OPEN, 0.0f, -3.0f, 0.0f, 0.0f},
        {STATE_OPEN, 0.25f, 7.5f, 0.25f, 7.5f},
    };
    for (const SCase& c : cases) {
        STraceContainer* container = Crate(STATE_CLOSE);
        ASSERT_NE(container, nullptr);
        container->m_eState = c.m_eState;
        container->m_fAnimTime = c.m_fAnimTime;
        container->m_fOpenTime = c.m_fOpenTime;
        kvnfuzz::SStringOut out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
            writer.Exchange("Event", *container);
            writer.End();
        }
        // Neither field is expected to come back as 0.5, so a load that skipped them would be
        // noticed.
        container->m_fAnimTime = 0.5f;
        container->m_fOpenTime = 0.5f;
        ZMemoryInputStream in(out.m_Data.data(), unsigned(out.m_Data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Event", *container);
        reader.End();
        EXPECT_EQ(container->m_eState, c.m_eState);
        // Exact equality also catches a value that is still no number, as that equals nothing, not
        // even itself.
        EXPECT_EQ(container->m_fAnimTime, c.m_fAnimCut) << c.m_fAnimTime;
        EXPECT_EQ(container->m_fOpenTime, c.m_fOpenCut) << c.m_fOpenTime;
        // These updates use the loaded times in the loaded state, which is where a time beyond the
        // tick range would do harm.
        container->FrameUpdate();
        container->FrameUpdate();
        ZGEOM::Delete(container->m_pGeom);
    }
}

TEST_F(BodyContainer, ALethalCloseReportsOnALivingBodyAndOnlyHidesADeadOne)
{
    STestTesker* hero = Player();
    ASSERT_NE(hero, nullptr);
    // The report names the game's tesker as the attacker, so the reference has to be set before
    // the container closes.
    m_Game.m_rTesker = hero->GetRef();
    for (const bool dead : {false, true}) {
        STraceContainer* container = Crate(STATE_OPEN, true);
        ASSERT_NE(container, nullptr);
        ZTK3Actor* body = Guard(dead ? "dead" : "asleep");
        ASSERT_NE(body, nullptr);
        body->m_ActorState = dead ? ZActor::ACTORSTATE_DEAD : ZActor::ACTORSTATE_UNCONSCIOUS;
        SDamageCatcher* catcher = Catcher(body);
        ASSERT_NE(catcher, nullptr);
        // The level's stats carry over from the first round to the second, so the count is
        // compared with its value just before AddBody.
        const int hidden = m_Level.m_stats.bodies_hidden;
        container->AddBody(body);
        EXPECT_EQ(m_Level.m_stats.bodies_hidden, hidden + (dead ? 1 : 0)) << "an unconscious body is not hidden";
        EXPECT_EQ(container->Command(CBodyContainer::kMsgContainerClose, nullptr), 1);
        Run(container, 0.2f);
        EXPECT_EQ(container->m_eState, STATE_CLOSE) << dead;
        EXPECT_TRUE(body->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) << dead;
        // After a lethal close the container lets go of the body, unlike the plain close, which
        // keeps its reference.
        EXPECT_EQ(container->m_rBody, 0u) << dead;
        if (dead) {
            EXPECT_TRUE(catcher->m_Reports.empty());
            EXPECT_FALSE(body->TestMore2(ZTK3Actor::kMore2NotSeeable));
            continue;
        }
        // The count has to be asserted, not just expected, because the first report is read right
        // after.
        ASSERT_EQ(catcher->m_Reports.size(), 1u);
        const SActorDamage& r = catcher->m_Reports[0];
        EXPECT_EQ(r.m_iDamage, 1000);
        EXPECT_EQ(r.m_iKind, 16);
        EXPECT_EQ(r.m_rAttacker, hero->GetRef());
        EXPECT_EQ(r.m_lHitFlags, 1);
        EXPECT_EQ(r.m_rWeapon, 0u);
        EXPECT_EQ(r.m_iBone, 0);
        EXPECT_STREQ(r.m_pHitAnimName, "");
        EXPECT_EQ(r.m_vHitPos[0], 0.0f);
        EXPECT_TRUE(body->TestMore2(ZTK3Actor::kMore2NotSeeable));
    }
}

// With a baked lid animation: shut is the last frame's pose and open frame 0's; opening plays
// the animation backwards from the shut pose and ends open with one "opened" sound.
TEST_F(BodyContainer, TheLidStartsAtItsLastFrameShutAndAtFrameZeroOpen)
{
    kvntest::SceneFixture fixture("rtanim.py");
    ASSERT_TRUE(fixture.Ok());
    std::string staticBytes = fixture.File("static.bin");
    std::string chunkBytes = fixture.File("matpos.bin");
    // The database points straight into staticBytes, so that string has to live as long as the
    // animation is used; the pointer and size are reset at the end of the test.
    m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(staticBytes.data());
    m_pDb->m_lStaticSize = uint32_t(staticBytes.size());
    CHUNKFILE* chunk = CHUNKFILE::Bounded(reinterpret_cast<uint8_t*>(chunkBytes.data()), chunkBytes.size());
    ASSERT_NE(chunk, nullptr);
    // A second animation made from the same chunk supplies the expected poses, so they don't come
    // from the container under test.
    ZRunMatPosAnim oracle;
    oracle.Create(chunk, TIMETYPE(0), false, 25.0f);
    ASSERT_GT(oracle.GetAnimEndTime(), 1.0f);
    float shutMat[9], shutPos[3], openMat[9], openPos[3];
    // The end time counts animation frames at 25 a second: times 0.04 gives seconds and times 1024
    // gives ticks. An end time of 50 would be 2 s or 2048 ticks.
    oracle.Run(TIMETYPE(int32_t(oracle.GetAnimEndTime() * 0.04f * 1024.0f)), shutMat, shutPos);
    oracle.Run(TIMETYPE(0), openMat, openPos);
    ASSERT_NE(shutPos[0] * 1000.0f + shutPos[1], openPos[0] * 1000.0f + openPos[1]) << "the fixture's ends differ";
    for (const eBCState initial : {STATE_CLOSE, STATE_OPEN}) {
        STraceContainer* container = Crate(initial);
        ASSERT_NE(container, nullptr);
        // Crate has already started the container without an animation, so the initial state is
        // set once more after the animation is there, to pose the lid from it.
        container->m_LidAnim.Create(chunk, TIMETYPE(0), false, 25.0f);
        container->CheckSetInitialState();
        float mat[9], pos[3];
        container->m_pLid->GetMatPos(mat, pos);
        const float* want = initial == STATE_CLOSE ? shutPos : openPos;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pos[k], want[k], 1e-4f) << initial << " " << k;
    }
    STraceContainer* container = Crate(STATE_CLOSE);
    container->m_LidAnim.Create(chunk, TIMETYPE(0), false, 25.0f);
    container->CheckSetInitialState();
    STraceContainer::Sounds().clear();
    ASSERT_TRUE(container->Open());
    // The run lasts as long as the animation plus half a second, which covers the rounding of
    // frames in Run.
    Run(container, oracle.GetAnimEndTime() * 0.04f + 0.5f);
    EXPECT_EQ(container->m_eState, STATE_OPEN);
    EXPECT_EQ(STraceContainer::Sounds(), (std::vector<unsigned>{kOpen, kOpened}));
    float mat[9], pos[3];
    container->m_pLid->GetMatPos(mat, pos);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pos[k], openPos[k], 1e-4f) << k;
    ASSERT_TRUE(container->Close());
    Run(container, oracle.GetAnimEndTime() * 0.04f + 0.5f);
    EXPECT_EQ(container->m_eState, STATE_CLOSE);
    // Closing ends on the end frame's pose (the animation has run past its end).
    float endMat[9], endPos[3];
    // 1 << 24 ticks are 16384 s, far past the end, where Run answers -1 and still fills in the end
    // pose that the lid is compared with.
    EXPECT_EQ(oracle.Run(TIMETYPE(1 << 24), endMat, endPos), -1.0f);
    container->m_pLid->GetMatPos(mat, pos);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pos[k], endPos[k], 1e-4f) << k;
    m_pDb->m_pStaticBuffer = nullptr;
    m_pDb->m_lStaticSize = 0;
}

TEST_F(BodyContainer, CharacterTypesThreeAndSixAreNotCountedHidden)
{
    struct SCase {
        uint32_t type;
        int counted;
    };
    // Types 0 and 5 add one to the count and types 3 and 6 add nothing. Each round has a new
    // container and body, but the count keeps growing, so the difference is checked.
    for (const SCase c : {SCase{0, 1}, SCase{3, 0}, SCase{6, 0}, SCase{5, 1}}) {
        STraceContainer* container = Crate(STATE_OPEN);
        ZTK3Actor* body = Guard("body");
        ASSERT_TRUE(container && body);
        body->m_ActorState = ZActor::ACTORSTATE_DEAD;
        body->m_eCharacterType = c.type;
        const int before = m_Level.m_stats.bodies_hidden;
        container->AddBody(body);
        EXPECT_EQ(m_Level.m_stats.bodies_hidden - before, c.counted) << c.type;
    }
}

TEST_F(BodyContainer, AMissingLidOrRequiredGeomRemovesTheRoutine)
{
    auto* crate = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Crate", ZGROUP::m_OldClassInfo.m_lKey, false));
    for (int missing = 0; missing < 2; ++missing) {
        ZEventBase::m_DefaultStatus = 0;
        auto* container = static_cast<CBodyContainer*>(crate->AddEvent("ZGEOM_BodyContainer"));
        ZEventBase::m_DefaultStatus = 5;
        ASSERT_NE(container, nullptr);
        container->m_eStatus = ZEventBase::eStatusRunning;
        // Creating and deleting a geom gives a reference that was once valid and now leads
        // nowhere. It has to be read before the deletion.
        ZGEOM* gone = Object(m_pRoot, "Gone");
        const unsigned long goneRef = gone->GetRef();
        ZGEOM::Delete(gone);
        // One reference is broken per round: first the lid, with no geom required, then the
        // required geom, with a lid that exists. Each must end the routine by itself, already in
        // Init2.
        container->m_rLid = missing == 0 ? goneRef : Object(crate, "Lid")->GetRef();
        container->m_rRequiredGeom = missing == 1 ? goneRef : 0;
        container->Init2();
        EXPECT_GE(container->m_eStatus, ZEventBase::eStatusEnding) << missing;
    }
}

TEST_F(BodyContainer, ABoxOfCapacityOneTakesOneDelivery)
{
    auto* box = static_cast<ZBodyBagBox*>(m_pRoot->CreateGeom("Box", ZBodyBagBox::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(box && box->IsA<ZBodyBagBox>());
    EXPECT_EQ(ZBodyBagBox::m_OldClassInfo.m_lKey, 0x200452u);
    EXPECT_EQ(box->m_iCapacity, 1);
    box->ClassInit2();
    EXPECT_EQ(int(box->m_MetaNode.m_lType), -1) << "no navigation, no node type";
    EXPECT_EQ(box->m_MetaNode.m_lOwner, reinterpret_cast<uintptr_t>(box));
    EXPECT_TRUE(box->TakeDelivery());
    // The refused delivery must leave the capacity at 0 and not take it to -1.
    EXPECT_FALSE(box->TakeDelivery());
    EXPECT_EQ(box->m_iCapacity, 0);
}

}  // namespace bodycontainertest
