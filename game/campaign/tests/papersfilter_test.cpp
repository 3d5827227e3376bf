// The between-mission scenes' two events on a test scene: the newspaper group shows the paper of
// the campaign's notoriety, and the post-mission camera's filter follows the last rating through
// its lead-in and its fade, with post-filter records in the desktop prim store.
#include "engine/objects/zcamera.h"
#include "engine/render/postfilterdata.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/notorietypapers.h"
#include "game/campaign/postmissionpf.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/toolkit/tests/guitestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Creates campaign events by name on the geoms of a test scene and checks what they change there.
// The events read the campaign record inside the game data made in SetUp, so a test writes the
// notoriety or the last rating first and raises the event afterwards. The newspaper event is
// expected to finish within its own initialisation. The camera event needs the filters, set and
// camera that the derived fixture adds, and is stepped frame by frame.
class PapersAndFilter : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        kvntest::GuiTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pGame = std::make_unique<ZTK3GameData>();
        // A plain pointer to the object m_pGame owns; TearDown has to clear it along with the
        // owner.
        g_pGameData = m_pGame.get();
        m_pGame->m_LevelLinking.Init(1, "Kit", true);
    }
    void TearDown() override
    {
        // The scene goes first, while g_pGameData still points at a live object.
        DeleteScene();
        m_pGame.reset();
        g_pGameData = nullptr;
        ZMessageResolver::GetResolvers()->ClearAll();
        kvntest::GuiTest::TearDown();
    }
    // Adds the event with default status 0 and runs its initialisation at once instead of waiting
    // for the scene. The default status is static, so it is set to 5 before anything else can
    // create an event. The cast is unchecked: T has to match the class behind the name. The result
    // can be null.
    template <class T>
    T* Raise(ZGEOM* geom, const char* name)
    {
        ZEventBase::m_DefaultStatus = 0;
        ZEventBase* made = geom->AddEvent(name);
        ZEventBase::m_DefaultStatus = 5;
        return made ? static_cast<T*>(ZEventBase::DoInit(made)) : nullptr;
    }
    // Returns a reference, so writes go straight into the active campaign record.
    sDifficultyRecord& Record() { return m_pGame->m_LevelLinking.Active(); }

    std::unique_ptr<ZTK3GameData> m_pGame;
};

TEST_F(PapersAndFilter, TheGroupShowsThePaperOfTheNotorietysTensOnly)
{
    // The child shown is the tens digit minus one, at most 8: 37 gives 3 - 1 = 2, 9 gives -1 for
    // no paper, and both 100 and 250 stay at the ninth paper.
    struct SCase {
        int notoriety;
        int shown;
    } cases[] = {{0, -1}, {9, -1}, {10, 0}, {37, 2}, {89, 7}, {90, 8}, {100, 8}, {250, 8}};
    for (const SCase& c : cases) {
        auto* papers = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Papers", ZGROUP::m_OldClassInfo.m_lKey, false));
        std::vector<ZGEOM*> children;
        for (int i = 0; i < 9; ++i)
            children.push_back(Object(papers, "Paper"));
        // Child 3 starts hidden and is not the shown one in any case, so an event that merely
        // flipped visibility would bring it up and fail.
        children[3]->Hide(true);
        // IncNotoriety takes a difference, so the current value is subtracted first: going from 37
        // to 89 adds 52.
        m_pGame->m_LevelLinking.IncNotoriety(c.notoriety - m_pGame->m_LevelLinking.GetNotoriety());
        ZEventBase* event = Raise<ZEventBase>(papers, "ZGEOM_NotorietyPapers");
        EXPECT_TRUE(!event || event->m_eStatus >= ZEventBase::eStatusEnding) << "it removes itself";
        for (int i = 0; i < 9; ++i) {
            const bool hidden = (children[size_t(i)]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden) != 0;
            EXPECT_EQ(hidden, i != c.shown) << c.notoriety << " child " << i;
        }
        // Removes the group with its children, so the next case starts from nine fresh papers.
        papers->Delete();
    }
}

// Adds what ZPostMissionPF works with: three filter records, a collection listing them, the set
// that displays one, and a camera with a filter of its own. The collection and the set are found
// through scene values, so these must be in place before a test raises the event.
class PostMissionFilter : public PapersAndFilter {
protected:
    void SetUp() override
    {
        PapersAndFilter::SetUp();
        for (uint32_t& handle : m_aFilters) {
            // The three records have the same empty content; tests tell them apart by handle
            // alone.
            ZPostFilterData record;
            record.SetNone();
            handle = m_pStore->AddPrimDataUnique(&record, sizeof record, true);
        }
        ZGEOM* holder = Object(m_pRoot, "Filters");
        m_pCollection = Raise<ZPostFilterCollectionEvent>(holder, "PostFilterCollection");
        ASSERT_NE(m_pCollection, nullptr);
        for (uint32_t handle : m_aFilters)
            m_pCollection->m_List.Add(handle);
        m_pSet = Raise<ZPostFilterSetEvent>(holder, "PostFilterSet");
        ASSERT_NE(m_pSet, nullptr);
        // Both values name the same geom because it carries both events.
        m_pDb->GetSceneCom()->SetVal("PostMissionPFCollection", int(holder->GetRef()), eCOMTypeLong);
        m_pDb->GetSceneCom()->SetVal("PostMissionPFSet", int(holder->GetRef()), eCOMTypeLong);
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("PostMissionCam", ZCAMERA::kClass, false));
        m_pCameraFilter = Raise<ZPostFilterEvent>(m_pCamera, "PostFilter");
        ASSERT_NE(m_pCameraFilter, nullptr);
        // A fixed frame of a quarter second makes the two-second lead-in exactly eight updates,
        // with no rounding as 0.25 is exact in binary.
        g_pSysInterface->m_fDeltaFrameTime = 0.25f;
    }
    int32_t SetFilter() const
    {
        // Stays -1 if the getter writes nothing, which no expectation matches; 0 means that no
        // filter is set.
        int32_t prim = -1;
        m_pSet->GetiPrim(prim);
        return prim;
    }
    float SetBlend() const { return m_pSet->m_Contribution.m_afWeights[0]; }

    uint32_t m_aFilters[3] = {};
    ZPostFilterCollectionEvent* m_pCollection = nullptr;
    ZPostFilterSetEvent* m_pSet = nullptr;
    ZCAMERA* m_pCamera = nullptr;
    ZPostFilterEvent* m_pCameraFilter = nullptr;
};

TEST_F(PostMissionFilter, TheRatingPicksTheFilterAndItsStrengthAfterATwoSecondLeadIn)
{
    // From 6000 up, filter 0 gets (score - 6000) / 4000, so 9000 gives 0.75. Below 4000, filter 1
    // gets (4000 - score) / 4000, so 3000 gives 0.25. Without a completed level the score is
    // ignored and the outcome equals that of 9000.
    struct SCase {
        int32_t level;     // the last completed level, -1 for none
        uint32_t score;
        int filter;        // the set's filter after the lead-in, -1 for none
        float target;
    } cases[] = {
        {-1, 0, 0, 0.75f},   {3, 9000, 0, 0.75f},   {3, 10000, 0, 1.0f},  {3, 6000, 0, 0.0f},
        {3, 3000, 1, 0.25f}, {3, 0, 1, 1.0f},       {3, 3999, 1, 0.00025f},
        // The middle band keeps what the start chose: nothing at 4000, filter 2 in full above.
        {3, 4000, -1, 0.0f}, {3, 4001, 2, 1.0f},    {3, 5000, 2, 1.0f},   {3, 5999, 2, 1.0f},
        // A score past the scale (the profile is the player's to edit) fades in full at most.
        {3, 20000, 0, 1.0f},
    };
    for (const SCase& c : cases) {
        Record().last_completed_level = c.level;
        Record().last_completed_level_stats.rating_score = c.score;
        // The set, the camera and its filter are shared by all cases, so the traces of the
        // previous one are cleared; otherwise an old filter or flag could satisfy the checks.
        m_pSet->SetiPrim(0);
        m_pSet->SetfBlend(0.0f);
        m_pCameraFilter->SetiPrim(0);
        m_pCamera->m_lFlags &= ~0x400000u;
        auto* filter = Raise<ZPostMissionPF>(m_pCamera, "PostMissionPF");
        ASSERT_NE(filter, nullptr);
        EXPECT_NE(m_pCamera->m_lFlags & 0x400000u, 0u);
        // Only the middle band puts a filter in the set at the start; in the other cases the set
        // stays empty until the lead-in ends. Both 4000 and 6000 lie outside the band.
        const bool middle = c.score > 4000 && c.score < 6000 && c.level >= 0;
        EXPECT_EQ(SetFilter(), middle ? int32_t(m_aFilters[2]) : 0) << c.score;
        for (int frame = 1; frame <= 8; ++frame) {
            // Checked before the update, so the eighth frame still begins in the lead-in and its
            // update ends it.
            EXPECT_EQ(filter->m_ePhase, ZPostMissionPF::kLeadIn) << c.score << " frame " << frame;
            filter->FrameUpdate();
        }
        EXPECT_EQ(filter->m_ePhase, ZPostMissionPF::kFade) << c.score << ": 2 s of lead-in";
        EXPECT_EQ(m_pCameraFilter->m_pData, PostFilterDataOfPrim(m_aFilters[2])) << c.score;
        EXPECT_EQ(SetFilter(), c.filter < 0 ? 0 : int32_t(m_aFilters[c.filter])) << c.score;
        EXPECT_NEAR(filter->m_fTarget, c.target, 1e-6f) << c.score;
        // The limit of 12 frames, three seconds, keeps a fade that never finishes from hanging the
        // test.
        for (int frame = 0; frame < 12 && filter->m_ePhase != ZPostMissionPF::kDone; ++frame)
            filter->FrameUpdate();
        EXPECT_EQ(filter->m_ePhase, ZPostMissionPF::kDone) << c.score;
        EXPECT_NEAR(SetBlend(), c.target, 1e-6f) << c.score;
        // The camera lives through all cases, so the event is removed before the next one is
        // raised on it.
        ZEventBase::Delete(filter);
    }
}

TEST_F(PostMissionFilter, ACameraLessGeomOrAFilterThatIsNoRecordLeavesTheSetAlone)
{
    ZGEOM* plain = Object(m_pRoot, "NotACamera");
    auto* idle = Raise<ZPostMissionPF>(plain, "PostMissionPF");
    ASSERT_NE(idle, nullptr);
    // An event without a set must survive an update as well as its initialisation.
    idle->FrameUpdate();
    EXPECT_EQ(idle->m_pSet, nullptr);
    EXPECT_EQ(idle->m_ePhase, ZPostMissionPF::kDone);
    // A collection entry that names no post-filter record: the set removes itself when told to
    // show it, and the filter stops touching it.
    *m_pCollection->m_List.GetRefPtrNr(2) = m_aFilters[2] + 4096;
    Record().last_completed_level = 2;
    // 5000 lies in the middle band, which shows the third filter right at the start. The bad entry
    // is therefore met inside Raise, and m_pSet is already null when it returns.
    Record().last_completed_level_stats.rating_score = 5000;
    auto* filter = Raise<ZPostMissionPF>(m_pCamera, "PostMissionPF");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->m_pSet, nullptr);
    // Twenty frames are five seconds, long enough to pass the lead-in and run on without a set.
    for (int frame = 0; frame < 20; ++frame)
        filter->FrameUpdate();
}

}  // namespace
