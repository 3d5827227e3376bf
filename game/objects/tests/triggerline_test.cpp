// A trigger line on the navigation grid with the entity tracker: crossings both ways, standing
// still, leaving and coming back on the other side, the first 3 s, the box's height over the
// ground, and a line without length.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/objects/actorherocheckinside.h"
#include "game/objects/triggerline.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/scene/messageresolver.h"
#include "game/objects/tests/commandwatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kvntest {


// Ground `m_fDrop` below every probe's start, when set.
class SGroundBelow : public ZCollisionBase {
public:
    // Reports a hit straight below the start, or none while the drop is 0 or less. The fraction is
    // taken over the 200 long probe that the trigger line sends down, so a drop of 40 gives 0.2.
    // The end point and the filter arguments are ignored.
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float*, bool, unsigned, bool, bool) override
    {
        if (m_fDrop <= 0.0f)
            return 0;
        hit.m_vHit[0] = start[0];
        hit.m_vHit[1] = start[1] - m_fDrop;
        hit.m_vHit[2] = start[2];
        hit.m_fFraction = m_fDrop / 200.0f;
        return 1;
    }
    float m_fDrop = 0.0f;
};

// Fixture that puts a navigation grid, an entity tracker and a fake ground under the line. Time
// moves only through Frames, and messages are counted through the command watch's shared log.
class TriggerLine : public TK3ActorTest {
protected:
    static constexpr unsigned short kCrossed = 811;

    void SetUp() override
    {
        TK3ActorTest::SetUp();
        // Routines ignore message id 0, so the names must have their ids before a command is sent.
        ZMessageResolver::GetResolvers()->ResolveAll();
        CCommandWatch::Log().clear();
        m_pNav = NavRuntimeOf("grid");
        m_pDb->m_pPathFinder = m_pNav.get();
        // Has to exist before Line is called: placing a line copies the tracker's actor and player
        // set ids and maps its centre through the tracker's interface.
        m_pDb->m_pEntityTracker = new ZEntityTracker(m_pNav.get());
        m_pPrevCollision = ZCollisionBase::s_pCollisionBase;
        // The collision object is a global, so the previous one is kept and put back in TearDown.
        ZCollisionBase::s_pCollisionBase = &m_Ground;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pPrevCollision;
        // The scene goes first, while the tracker and the grid its objects refer to still exist;
        // the pointers are cleared afterwards.
        DeleteScene();
        delete m_pDb->m_pEntityTracker;
        m_pDb->m_pEntityTracker = nullptr;
        m_pDb->m_pPathFinder = nullptr;
        CCommandWatch::Log().clear();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    // A line from (400, 0, 500) to (400, 0, 100), telling "Target".
    ZTriggerLine* Line()
    {
        STestGeom* target = Object(m_pRoot, "Target");
        target->AddEvent("ZGEOM_CommandWatch");
        auto* line = static_cast<ZTriggerLine*>(Object(m_pRoot, "Line")->AddEvent("ZGEOM_TriggerLine"));
        EXPECT_NE(line, nullptr);
        if (!line)
            return nullptr;
        line->m_rTarget = target->GetRef();
        line->m_msgCrossed = kCrossed;
        const float start[3] = {400.0f, 0.0f, 500.0f}, dir[3] = {0.0f, 0.0f, -400.0f};
        // The length of dir becomes the length of the line: 400 long, with its middle at (400, 0,
        // 300).
        line->SetPosAndDir(start, dir);
        return line;
    }
    // A walker tracked near the line's middle, standing at (x, 0, 300).
    ZTK3Actor* Walker(float x)
    {
        ZTK3Actor* walker = Actor<ZTK3Actor>("walker");
        EXPECT_NE(walker, nullptr);
        if (!walker)
            return nullptr;
        // The line accepts only nodes whose type is the actor or the player set, so the node is
        // taken out, given the actor type and added again. It goes in at x = 350 whatever x was
        // asked for; the side test reads the walker's own root point, not the node.
        m_pNav->RemoveNode(&walker->m_EntityNode);
        walker->m_EntityNode.m_lType = m_pDb->m_pEntityTracker->m_alMetaIds[0];
        m_pNav->AddNode(&walker->m_EntityNode, NavAt(*m_pNav, 350.0f, 0.0f, 300.0f));
        Place(walker, x, 0.0f, 300.0f);
        return walker;
    }
    // Frames 1/10 s apart: the crossings sent in them.
    size_t Frames(ZTriggerLine* line, int n)
    {
        // The log is emptied first, so the result counts only the messages of this call.
        CCommandWatch::Log().clear();
        for (int i = 0; i < n; ++i) {
            // Time runs at 1024 ticks a second and the division gives 102 ticks a frame.
            Step(1024 / 10);
            line->FrameUpdate();
        }
        return CCommandWatch::Log().size();
    }

    std::unique_ptr<PF4RunTime::ZData> m_pNav;
    SGroundBelow m_Ground;
    ZCollisionBase* m_pPrevCollision = nullptr;
};

TEST_F(TriggerLine, EachCrossingSendsOnceInEitherDirection)
{
    ZTriggerLine* line = Line();
    ZTK3Actor* walker = Walker(350.0f);
    ASSERT_TRUE(line && walker);
    // 29 frames of 102 ticks make 2958, just short of the 3072 the line waits.
    EXPECT_EQ(Frames(line, 29), 0u);  // not armed for 3 s
    EXPECT_EQ(line->m_nActors, 0u);
    EXPECT_EQ(Frames(line, 6), 0u);   // seen, standing still
    ASSERT_EQ(line->m_nActors, 1u);
    Place(walker, 450.0f, 0.0f, 300.0f);
    // A frame either refreshes the list or tests one entry, so six frames are enough for both to
    // happen with a single walker.
    EXPECT_EQ(Frames(line, 6), 1u);
    Place(walker, 420.0f, 0.0f, 250.0f);
    // From x = 450 to 420 the walker stays on the same side of x = 400, so moving alone sends
    // nothing.
    EXPECT_EQ(Frames(line, 6), 0u);
    Place(walker, 380.0f, 0.0f, 250.0f);
    EXPECT_EQ(Frames(line, 6), 1u);
    // Out of the box and back on the other side: the side is only recorded.
    Place(walker, 700.0f, 0.0f, 300.0f);
    // x = 700 is 300 away from the line, beyond the half depth of 150, so the next test drops the
    // entry.
    EXPECT_EQ(Frames(line, 6), 0u);
    EXPECT_EQ(line->m_nActors, 0u);
    Place(walker, 450.0f, 0.0f, 300.0f);
    // The walker comes in as a new entry with its present side, and there is no older side to
    // differ from.
    EXPECT_EQ(Frames(line, 6), 0u);
    EXPECT_EQ(line->m_nActors, 1u);
    Place(walker, 350.0f, 0.0f, 300.0f);
    EXPECT_EQ(Frames(line, 6), 1u);
}

TEST_F(TriggerLine, TheBoxIsAsHighAsTheGroundBelowItsMiddleAllows)
{
    ZTriggerLine* line = Line();
    ASSERT_NE(line, nullptr);
    // With no ground found the half height falls back to 130.
    EXPECT_EQ(line->m_fHalfHeight, 130.0f);
    EXPECT_EQ(line->m_fHalfDepth, 150.0f);
    EXPECT_EQ(line->m_fHalfLength, 200.0f);
    m_Ground.m_fDrop = 40.0f;
    const float start[3] = {400.0f, 0.0f, 500.0f}, dir[3] = {0.0f, 0.0f, -400.0f};
    // The ground is probed only while placing, so the line is placed again after the drop changes.
    // Start height 0 minus hit height -40 plus 10 gives 50.
    line->SetPosAndDir(start, dir);
    EXPECT_EQ(line->m_fHalfHeight, 50.0f);
}

TEST_F(TriggerLine, ALineWithoutLengthStaysInert)
{
    ZTriggerLine* line = Line();
    ZTK3Actor* walker = Walker(350.0f);
    ASSERT_TRUE(line && walker);
    const float start[3] = {400.0f, 0.0f, 300.0f}, none[3] = {0.0f, 0.0f, 0.0f};
    line->SetPosAndDir(start, none);
    // 40 frames go well past the 3 s wait, so the silence comes from the empty box: no distance
    // along the line is less than a half length of 0.
    EXPECT_EQ(Frames(line, 40), 0u);
    Place(walker, 450.0f, 0.0f, 300.0f);
    EXPECT_EQ(Frames(line, 10), 0u);
    EXPECT_EQ(line->m_nActors, 0u);
    // Removal goes through the geom by resolved id, and afterwards the geom no longer has the
    // routine.
    line->m_pGeom->SendCommand(ZTriggerLine::m_msgRemoveTrigger.Id(), nullptr, nullptr);
    EXPECT_EQ(line->m_pGeom->FindEvent("TriggerLine"), nullptr);
}

// The actor-or-player check fires for the first one found inside its volume and then sleeps
// until it is reactivated.
TEST_F(TriggerLine, TheActorOrPlayerCheckFiresOnceUntilReactivated)
{
    ZGROUP* volume = Group(m_pRoot, "Volume");
    const float at[3] = {400.0f, 0.0f, 300.0f};
    volume->SetPos(at);
    // The bounds are written straight into the group, centred on its own position.
    std::fill(volume->m_vGroupCen, volume->m_vGroupCen + 3, 0.0f);
    std::fill(volume->m_vGroupSize, volume->m_vGroupSize + 3, 100.0f);
    STestGeom* target = Object(m_pRoot, "Target");
    target->AddEvent("ZGEOM_CommandWatch");
    auto* check = static_cast<ZActorHeroCheckInside*>(volume->AddEvent("ZGEOM_ActorHeroCheckInside"));
    ASSERT_NE(check, nullptr);
    check->m_rTarget = target->GetRef();
    ZTK3Actor* walker = Walker(700.0f);
    ASSERT_NE(walker, nullptr);
    auto run = [&](int frames) {
        CCommandWatch::Log().clear();
        // The check sleeps by clearing its frame update flag, so the loop honours the flag as a
        // frame loop would.
        for (int i = 0; i < frames; ++i)
            if (check->m_lEventFlags & ZEventBase::kFrameUpdate)
                check->FrameUpdate();
        return CCommandWatch::Log();
    };
    using Ids = std::vector<unsigned short>;
    EXPECT_EQ(run(10), Ids{});
    Place(walker, 450.0f, 0.0f, 320.0f);
    EXPECT_EQ(run(10), Ids{ZActorHeroCheckInside::kMsgEnter});
    EXPECT_EQ(check->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    EXPECT_EQ(run(10), Ids{});
    // The walker has not moved, so waking the check is enough for a second message.
    volume->SendCommand(ZActorHeroCheckInside::kMsgReactivate, nullptr, nullptr);
    EXPECT_EQ(run(10), Ids{ZActorHeroCheckInside::kMsgEnter});
}

}  // namespace kvntest
