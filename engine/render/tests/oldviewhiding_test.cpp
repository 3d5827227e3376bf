// What a view draws of a geom beyond its being seen: the prims of a body whose camera stands
// inside it go out of the main list until the camera steps out (also when the body comes back
// into view meanwhile), a tie's hide flags take effect at its next collection, and a geom's prim
// instances follow the level of detail its distance asks for.
#include "engine/animphys/clothgeom.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/drawinfo.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/lodmemo.h"
#include "engine/render/oldview.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/viewentries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace kvntest;

namespace {

// UpdateCamera does nothing here but call m_Reach, so a test's callback alone decides which geoms
// are reported to the view in a camera update, and with what eye.
class SHidingView : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    void UpdateCamera(ZCAMERA* /*camera*/) override
    {
        // Calling an empty std::function throws, so the check lets a camera update run while no
        // callback is set, as in SetUp and after TearDown has cleared it.
        if (m_Reach)
            m_Reach(this);
    }
    std::function<void(ZOldViewBase*)> m_Reach;
};

class SHidingDraw : public SCountingDraw {
public:
    // SetUp casts the view it gets from CreateView to SHidingView, and that cast holds because
    // views of this draw are built here.
    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override
    {
        return new SHidingView(render, this, index, id);
    }
};

// A body whose shape is a ball of radius 1 about its origin; it records the points it is asked.
class SBallModifier : public ZBoneModifyBase {
public:
    SBallModifier() : ZBoneModifyBase(4) {}
    bool CheckPointInside(const float* point, const void* /*bones*/, const void* /*definitions*/) override
    {
        // The point is recorded before the answer is worked out, so a test can also read the
        // points that turned out to be outside.
        m_Asked.push_back({point[0], point[1], point[2]});
        // The comparison is strict: a point at distance 1 exactly counts as outside. Bones and
        // definitions are ignored, so the answer depends on the point alone.
        return point[0] * point[0] + point[1] * point[1] + point[2] * point[2] < 1.0f;
    }
    std::vector<std::vector<float>> m_Asked;
};

// Gives a test one view with one active camera. A test sets m_Reach, runs Frame and then reads the
// view's sort list; since TearDown checks that no entries are held, a leak shows in whichever test
// caused it.
class ViewHiding : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        // The base fixture has already made a draw of its own. It is ended and the render's
        // pointer cleared before the delete, so that the render never points at a deleted draw;
        // the new one then goes into both pointers before Init.
        m_pDraw->End();
        m_pRender->m_pDrawBase = nullptr;
        delete m_pDraw;
        m_pRender->m_pDrawBase = m_pDraw = new SHidingDraw();
        m_pDraw->Init();
        m_pView = static_cast<SHidingView*>(m_pDraw->CreateView(m_pRender, 1, 0));
        m_pDraw->Flush();
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
        m_pCamera->m_lCameraListPrio = 1;
        m_pCamera->m_lFlags |= ZCAMERA::kActive;
        m_pView->AddCamera(m_pCamera);
    }
    void TearDown() override
    {
        // The callbacks capture locals of the test body by reference, and those are gone by now.
        // The callback must be dropped before anything below could run another camera update.
        m_pView->m_Reach = nullptr;
        // The entry counts are read after the cameras are removed, because a view that still has
        // its camera may rightly hold entries for the geoms it saw.
        m_pView->RemoveCameras();
        EXPECT_EQ(m_pView->HeldEntries(), 0);
        EXPECT_EQ(m_pView->HeldPrimInstanceEntries(), 0);
        DrawSceneTest::TearDown();
    }
    void Frame()
    {
        // The view collects and updates before the scene moves on, so what a test reads after
        // Frame is the sort list this frame left behind.
        m_pView->GetVisible();
        m_pView->Update();
        NextFrame();
    }
    ZGeomViewEntry* EntryOf(ZGEOM* g)
    {
        // The entry is looked up by the geom's draw id. Callers that follow the result without a
        // check need the geom to have been reported to the view first.
        return static_cast<ZGeomViewEntry*>(m_pView->GetViewEntry(g->m_pBaseGeom->m_nDrawId));
    }
    // The sort entries of the geom's instances, by list index.
    std::vector<uint32_t> ListsOf(ZGEOM* g)
    {
        std::vector<uint32_t> out;
        // A geom without a view entry gives an empty result, just as a hidden one does, so tests
        // first show the geom drawn before they take an empty list to mean hidden.
        ZGeomViewEntry* entry = EntryOf(g);
        for (uint32_t i = 0; entry && i < m_pView->SortList().m_lCount; ++i) {
            const SDrawSortEntry& e = m_pView->SortList().m_aEntries[i];
            // Sort entries may have no instance, hence the null check. The result has one index
            // per instance in sort order, so two prims in the same list give that index twice.
            if (e.m_pEntry && e.m_pEntry->m_pOwner == entry)
                out.push_back(SortKeyList(e.m_lKey));
        }
        return out;
    }

    SHidingView* m_pView = nullptr;
    ZCAMERA* m_pCamera = nullptr;
};

TEST_F(ViewHiding, ABodyWithItsCameraInsideIsOutOfTheMainListUntilTheCameraStepsOut)
{
    ZLNKOBJ* body = Link("Body", 4, Prim(1));
    auto* ball = new SBallModifier();
    m_Modifiers.emplace_back(ball);
    LnkObjRender(body)->m_pBoneModifier = ball;
    // Turned a quarter about y and moved: the camera's point is asked in the body's own space.
    const float rows[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    const float at[3] = {10, 0, 0};
    SetMatPos(body, rows, at);
    // The callback reads eye and reached by reference, so the steps below steer the next frame
    // just by changing these two.
    float eye[3] = {0, 0, 0};
    bool reached = true;
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        ZCameraViewEntry* camera = view->CurrentCameraEntry();
        // The position goes straight into the camera's view entry, and before the body is
        // reported, so that the report already meets this frame's eye.
        std::memcpy(camera->m_Pos, eye, sizeof eye);
        // Leaving out the report is how the body goes out of view for a frame.
        if (reached)
            view->OnGeomNotify(camera, body->m_pBaseGeom, false);
    };
    // List 15 is the main list in these tests.
    const std::vector<uint32_t> drawn{15};
    Frame();
    EXPECT_EQ(ListsOf(body), drawn) << "the camera outside: drawn";
    ASSERT_FALSE(ball->m_Asked.empty());
    // The eye at the origin is (-10, 0, 0) from the body. Turning keeps the length, so 10 is right
    // whichever axis the offset ends up on.
    EXPECT_NEAR(std::hypot(ball->m_Asked.back()[0], ball->m_Asked.back()[1], ball->m_Asked.back()[2]), 10.0f, 1e-4);

    // The eye is now (10, 0, 0.5), which is (0, 0, 0.5) from the body: 0.25 is below 1, so it is
    // inside the ball.
    eye[0] = 10;
    eye[2] = 0.5f;
    Frame();
    EXPECT_TRUE(ListsOf(body).empty()) << "the camera inside: hidden";
    EXPECT_TRUE(EntryOf(body)->m_pDrawEntry->m_nFlags16 & kGeomDrawPrimsHidden);
    const std::vector<float> local = ball->m_Asked.back();
    // A quarter turn puts the whole offset of 0.5 on a single axis, so the absolute values add up
    // to 0.5 for either sign. The turn is about y, so y stays 0.
    EXPECT_NEAR(std::fabs(local[0]) + std::fabs(local[1]) + std::fabs(local[2]), 0.5f, 1e-5);
    EXPECT_NEAR(local[1], 0.0f, 1e-6);
    Frame();
    EXPECT_TRUE(ListsOf(body).empty()) << "and stays hidden";

    // One frame passes without a report, then the body comes back with the eye unmoved. The hidden
    // state has to outlast the gap.
    reached = false;
    Frame();
    reached = true;
    Frame();
    EXPECT_TRUE(ListsOf(body).empty()) << "back in view with the camera still inside: still hidden";

    // The offset is (0, 0, 3) now, and 9 is not below 1, so the eye is outside.
    eye[2] = 3;
    Frame();
    EXPECT_EQ(ListsOf(body), drawn) << "the camera stepped out: drawn again";
    EXPECT_FALSE(EntryOf(body)->m_pDrawEntry->m_nFlags16 & kGeomDrawPrimsHidden);

    // Never hidden: from the second level of detail on, or a first-person body seen by a
    // special-pass camera.
    eye[2] = 0.5f;
    // The mask has one bit per level, so 0x04 is level 2. The eye is back inside at 0.5, which
    // leaves the level as the one thing that keeps the body drawn.
    EntryOf(body)->m_nWantedLod = 0x04;
    Frame();
    EXPECT_EQ(ListsOf(body), drawn) << "level 2";
    // Back to level 0, so that the first-person mode and the camera's flag are the reasons under
    // test.
    EntryOf(body)->m_nWantedLod = 0x01;
    ball->m_bMode = 1;
    m_pCamera->m_lFlags |= ZOldViewBase::kCameraSpecialPass;
    Frame();
    EXPECT_EQ(ListsOf(body), drawn) << "first-person body, special-pass camera";
    // The camera keeps its special-pass flag. Taking away the first-person mode is enough to hide
    // the body again, so the exception needs both.
    ball->m_bMode = 0;
    Frame();
    EXPECT_TRUE(ListsOf(body).empty());
}

TEST_F(ViewHiding, ATiesHideFlagsTakeEffectAtItsNextCollection)
{
    auto* tie = static_cast<ZTie*>(m_pRoot->CreateGeom("Tie", ZTie::m_OldClassInfo.m_lKey, false));
    tie->m_pBaseGeom->m_lPrim = Prim(0);
    STestGeom* mirror = Plain("Mirror", Prim(0));
    SetField<uint32_t>(mirror->m_pBaseGeom->m_lPrim, kPrimDrawMode, 0x10000u);
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        ZCameraViewEntry* camera = view->CurrentCameraEntry();
        // With no fill list set, this report is the one for the main list.
        view->OnGeomNotify(camera, tie->m_pBaseGeom, false);
        ZGeomViewEntry* m = view->OnGeomNotify(camera, mirror->m_pBaseGeom, false);
        if (ZOldDrawIdList* list = view->FindDrawIdList(m)) {
            list->FrameUpdate();
            // While the mirror's list is the fill list, the same tie is reported again and lands
            // in list 1. The fill list has to be cleared afterwards, or later reports would still
            // be taken as the mirror's.
            view->SetFillList(list);
            view->OnGeomNotify(camera, tie->m_pBaseGeom, false);
            view->SetFillList(nullptr);
        }
    };
    Frame();
    Frame();
    EXPECT_EQ(ListsOf(tie), (std::vector<uint32_t>{1, 15})) << "in the mirror and the main list";

    // The call itself drops the tie's entries from both lists; the next collection brings back the
    // one in list 1, which this flag does not cover.
    tie->HideTie(true);
    EXPECT_TRUE(ListsOf(tie).empty()) << "its entries go at once";
    Frame();
    EXPECT_EQ(ListsOf(tie), std::vector<uint32_t>{1}) << "hidden in the main list only";
    tie->HideTie(true);
    Frame();
    EXPECT_EQ(ListsOf(tie), std::vector<uint32_t>{1}) << "no change: nothing asked again";
    tie->HideTieInMirror(true);
    Frame();
    EXPECT_TRUE(ListsOf(tie).empty());
    // Both flags are lifted before a single frame, and that one collection has to bring back both
    // entries.
    tie->HideTie(false);
    tie->HideTieInMirror(false);
    Frame();
    EXPECT_EQ(ListsOf(tie), (std::vector<uint32_t>{1, 15}));
}

TEST_F(ViewHiding, AGeomsPrimInstancesFollowTheLevelItsDistanceAsksFor)
{
    // Three prims: one for level 0, one for level 2, one for both.
    const uint32_t both = Prim(0), far = Prim(0, 96, both), nearPrim = Prim(0, 96, far);
    // The texture byte is a mask of the levels a prim is drawn at: 0x01 is level 0, 0x04 is level
    // 2 and 0x05 is both. The geom is given nearPrim alone; the others follow through the chain
    // nearPrim, far, both.
    g_apPrimHandleToPointerTable[nearPrim][kPrimTextureByte] = 0x01;
    g_apPrimHandleToPointerTable[far][kPrimTextureByte] = 0x04;
    g_apPrimHandleToPointerTable[both][kPrimTextureByte] = 0x05;
    // Buckets 0 to 4 give level 0 and the rest level 2. At 100 units a bucket, distance 300 is
    // bucket 3 and level 0, while 800 is bucket 8 and level 2.
    for (int b = 0; b < 256; ++b)
        m_pRender->m_anGeomLOD[b] = b < 5 ? 0 : 2;
    STestGeom* g = Plain("G", nearPrim);
    float at[3] = {0, 0, 300};
    g->m_pBaseGeom->SetPos(at);
    const float eye[3] = {0, 0, 0};
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        view->SetLevelEye(eye, 1.1763518f);   // 67.4 degrees: a bucket every 100 units
        view->OnGeomNotify(view->CurrentCameraEntry(), g->m_pBaseGeom, false);
        // The eye is taken away after the report, so it holds for this geom's report and no other.
        view->SetLevelEye(nullptr, 0);
    };
    auto prims = [&] {
        std::vector<uint32_t> out;
        // Walks the geom's instance chain and turns each prim pointer back into its handle by
        // comparing it with the handle table.
        for (auto* i = EntryOf(g)->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext)) {
            const SPrims* p = i->m_pDrawEntry->m_pPrimEntry->m_pPrim;
            for (uint32_t h : {nearPrim, far, both}) {
                if (reinterpret_cast<const unsigned char*>(p) == g_apPrimHandleToPointerTable[h])
                    out.push_back(h);
            }
        }
        // The order of the chain is not part of what is tested, so handles are compared sorted.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The handles' numeric order is not known here either, so the expected values go through the
    // same sorting.
    auto sorted = [](std::vector<uint32_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    Frame();
    EXPECT_EQ(EntryOf(g)->m_nLod, 0x01);
    EXPECT_EQ(prims(), sorted({nearPrim, both}));
    EXPECT_EQ(ListsOf(g).size(), 2u);
    // The address of the first instance stands for the whole chain: if the instances were made
    // again in the next frame, it would be likely to change.
    ZPrimInstViewEntry* kept = EntryOf(g)->m_pFirstInstance;
    Frame();
    EXPECT_EQ(EntryOf(g)->m_pFirstInstance, kept) << "the same level: nothing made again";

    at[2] = 800;
    g->m_pBaseGeom->SetPos(at);
    // The move is passed on to the draw, and the draw entry's own position is set as well before
    // the next frame.
    m_pDraw->UpdateBaseGeom(g->m_pBaseGeom);
    EntryOf(g)->m_pDrawEntry->m_Pos[2] = 800;
    Frame();
    EXPECT_EQ(EntryOf(g)->m_nLod, 0x04);
    EXPECT_EQ(prims(), sorted({far, both}));
    EXPECT_EQ(ListsOf(g).size(), 2u) << "the near prim's entry went, the far one's came";

    at[2] = 100;
    // Here the draw entry's position alone is moved, and the level follows it: 100 units is bucket
    // 1, so level 0 is back.
    EntryOf(g)->m_pDrawEntry->m_Pos[2] = 100;
    Frame();
    EXPECT_EQ(prims(), sorted({nearPrim, both}));
    EXPECT_EQ(ListsOf(g).size(), 2u);
    // Instances that are no longer used need not be freed in the frame they go. After ten
    // unchanged frames just nearPrim and both, the two of level 0, may be left.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(m_pView->HeldPrimInstanceEntries(), 2) << "the instances of other levels were freed";
    // A scale of 0.01 per unit is what makes the 100-unit buckets used above.
    EXPECT_NEAR(ZOldViewBase::LevelScale(1.1763518f), 0.01f, 1e-7f);
}

// A draw-distance scale lets scenery draw the level of a nearer bucket through the memo's
// override while its wanted level stays; lifting it brings the wanted level's prims back although
// the wanted mask never changed, and an unchanged frame makes nothing again.
TEST_F(ViewHiding, TheDrawDistanceOverrideDrawsAFinerLevelUntilItIsLifted)
{
    const uint32_t both = Prim(0), far = Prim(0, 96, both), nearPrim = Prim(0, 96, far);
    g_apPrimHandleToPointerTable[nearPrim][kPrimTextureByte] = 0x01;
    g_apPrimHandleToPointerTable[far][kPrimTextureByte] = 0x04;
    g_apPrimHandleToPointerTable[both][kPrimTextureByte] = 0x05;
    for (int b = 0; b < 256; ++b)
        m_pRender->m_anGeomLOD[b] = b < 5 ? 0 : 2;
    STestGeom* g = Plain("G", nearPrim);
    const float at[3] = {0, 0, 800};   // bucket 8: level 2
    g->m_pBaseGeom->SetPos(at);
    const float eye[3] = {0, 0, 0};
    float scale = 2.0f;   // bucket 8 / 2: level 0
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        view->SetLevelEye(eye, 1.1763518f);
        // The draw-distance scale is set before the report and goes back to 1 after it, so it
        // touches this report alone. The callback reads scale by reference, which lets later steps
        // change it.
        view->SetLevelDrawDistance(scale);
        view->OnGeomNotify(view->CurrentCameraEntry(), g->m_pBaseGeom, false);
        view->SetLevelDrawDistance(1.0f);
        view->SetLevelEye(nullptr, 0);
    };
    auto prims = [&] {
        std::vector<uint32_t> out;
        for (auto* i = EntryOf(g)->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext)) {
            const SPrims* p = i->m_pDrawEntry->m_pPrimEntry->m_pPrim;
            for (uint32_t h : {nearPrim, far, both}) {
                if (reinterpret_cast<const unsigned char*>(p) == g_apPrimHandleToPointerTable[h])
                    out.push_back(h);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto sorted = [](std::vector<uint32_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    Frame();
    ZGeomViewEntry* entry = EntryOf(g);
    // Distance 800 is bucket 8, so level 2 is wanted. Divided by the scale of 2 it is bucket 4,
    // still below 5, which gives the override level 0.
    EXPECT_EQ(entry->m_nWantedLod, 0x04);
    EXPECT_EQ(SceneryLODOverride(entry), 0x01);
    EXPECT_EQ(prims(), sorted({nearPrim, both})) << "drawn at the override's level";
    EXPECT_EQ(ListsOf(g).size(), 2u);
    ZPrimInstViewEntry* kept = entry->m_pFirstInstance;
    Frame();
    EXPECT_EQ(entry->m_pFirstInstance, kept) << "nothing changed: nothing made again";

    scale = 1.0f;
    Frame();
    EXPECT_EQ(entry->m_nWantedLod, 0x04);
    // An override of 0 means there is none, and the level applied is then the wanted one.
    EXPECT_EQ(SceneryLODOverride(entry), 0);
    EXPECT_EQ(SceneryLODApplied(entry), 0x04);
    EXPECT_EQ(prims(), sorted({far, both})) << "back at its wanted level";
    EXPECT_EQ(ListsOf(g).size(), 2u);
    kept = entry->m_pFirstInstance;
    Frame();
    EXPECT_EQ(entry->m_pFirstInstance, kept);

    // Geoms with active bones keep their wanted level.
    scale = 2.0f;
    // The scale alone would bring the override 0x01 back, as in the first frame, so the bone count
    // is what prevents it here.
    entry->m_pDrawEntry->m_nBones = 1;
    Frame();
    EXPECT_EQ(SceneryLODOverride(entry), 0);
    EXPECT_EQ(prims(), sorted({far, both}));
    // The count was set by hand, so it goes back to 0 before the scene is torn down.
    entry->m_pDrawEntry->m_nBones = 0;
}

// A geom that draws itself hands the view a bone array each frame: one extended instance of the
// array's prim, sorted with its owner's camera and kept as a spare from frame to frame, goes when
// the geom stops asking; list-bound requests outside the main list's fill and address ids are
// refused.
TEST_F(ViewHiding, ArraysHandedOverAtDrawTimeBecomeSortedInstancesThatGoWhenNoLongerAsked)
{
    STestGeom* owner = Plain("Owner", Prim(0));
    const uint32_t sprites = Prim(2);
    // The flag lets the view take this camera as its main one, whose position GetDrawInfo reports
    // further down.
    m_pCamera->m_lFlags |= ZOldViewBase::kMainCameraCandidate;
    const float cameraAt[3] = {1, 2, 3};
    m_pCamera->m_pBaseGeom->SetPos(cameraAt);
    // The first word is the count: 1 here makes one sprite in the draw figures, and the 0 in the
    // array called empty below gets no instance.
    uint32_t bones[4] = {1, 0, 0, 0};
    bool asks = true;
    ZPrimInstViewEntry* given = nullptr;
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        ZGeomViewEntry* entry = view->OnGeomNotify(view->CurrentCameraEntry(), owner->m_pBaseGeom, false);
        ZDrawBuffer* buffer = view->GetDrawBuffer();
        // The buffer has to know the owner and the list before the array is handed over: the owner
        // becomes the instance's m_pOwner and the list goes into its sort key. Both are reset
        // afterwards so that they do not carry over to a later request.
        buffer->m_pGeomEntry = entry;
        buffer->m_nListIndex = 15;
        if (asks)
            given = buffer->DrawBonesArray(int32_t(sprites), bones);
        buffer->m_nListIndex = ZDrawBuffer::kNoList;
        buffer->m_pGeomEntry = nullptr;
    };
    auto arrayKeys = [&] {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < m_pView->SortList().m_lCount; ++i) {
            const SDrawSortEntry& e = m_pView->SortList().m_aEntries[i];
            // The flag tells the array's instance from the owner's ordinary prim, which is in the
            // sort list too.
            if (e.m_pEntry && (e.m_pEntry->m_nFlags & kViewFlagExtended))
                out.push_back(e.m_lKey);
        }
        return out;
    };
    Frame();
    ASSERT_NE(given, nullptr);
    // In an extended instance m_pNext holds the bone array and not another instance, so it must
    // not be walked like a geom's chain.
    EXPECT_EQ(given->m_pNext, bones);
    EXPECT_EQ(given->m_pMatrix, nullptr) << "bones carry their own transforms";
    EXPECT_EQ(given->m_pOwner, EntryOf(owner));
    EXPECT_EQ(arrayKeys(), std::vector<uint32_t>{MakeSortKey(1, 15, 0, 7, 0, 0, 2)});
    // The draw figures: the main camera's position, the sorted entries and the array's sprites.
    ZOldDrawInfo info;
    m_pView->GetDrawInfo(&info);
    EXPECT_EQ(info.m_afPosition[1], 2.0f);
    // Two draws are the owner's own prim and the array.
    EXPECT_EQ(info.m_lDraws, 2u);
    EXPECT_EQ(info.m_lSprites, 1u);
    ZPrimInstViewEntry* first = given;
    Frame();
    EXPECT_EQ(given, first) << "the spare is taken again";
    EXPECT_EQ(arrayKeys().size(), 1u);
    EXPECT_EQ(m_pView->ExtendedInstances(), 1);

    // The owner is still reported; what stops is its request for the array.
    asks = false;
    Frame();
    EXPECT_TRUE(arrayKeys().empty()) << "not asked for: gone";
    EXPECT_EQ(m_pView->ExtendedInstances(), 0);

    // Outside a camera update the main list is not being filled.
    EXPECT_EQ(m_pView->ExtendPrimInstanceNotify(int32_t(sprites), 9, true), nullptr);
    // With the last argument false the main list's fill does not matter, so this id and the 0
    // below are refused for what they are.
    EXPECT_EQ(m_pView->ExtendPrimInstanceNotify(int32_t(0x80001234u), 9, false), nullptr);
    EXPECT_EQ(m_pView->ExtendPrimInstanceNotify(0, 9, false), nullptr);
    uint32_t empty[1] = {0};
    EXPECT_EQ(m_pView->GetDrawBuffer()->DrawBonesArray(int32_t(sprites), empty), nullptr);
}

}  // namespace

// A prim attached to a seen geom gets its instance and sort entry at the geom's next collection;
// a detached prim's instance leaves the geom's entry at once (its view bit cleared) and its sort
// entry goes at the next merge, while the geom keeps the rest.
TEST_F(ViewHiding, PrimsAttachedToASeenGeomAreDrawnFromItsNextCollectionAndDetachedOnesLeaveAtOnce)
{
    const uint32_t first = Prim(0);
    STestGeom* g = Plain("G", first);
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        view->OnGeomNotify(view->CurrentCameraEntry(), g->m_pBaseGeom, false);
    };
    auto instances = [&] {
        std::vector<const unsigned char*> out;
        for (auto* i = EntryOf(g)->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext))
            out.push_back(reinterpret_cast<const unsigned char*>(i->m_pDrawEntry->m_pPrimEntry->m_pPrim));
        std::sort(out.begin(), out.end());
        return out;
    };
    auto sorted = [](std::vector<const unsigned char*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    Frame();
    ASSERT_EQ(ListsOf(g).size(), 1u);

    const uint32_t second = Prim(0);
    m_pDraw->AttachPrim(g->m_pBaseGeom, second);
    EXPECT_EQ(EntryOf(g)->m_nLod, 0x80) << "marked for another look";
    Frame();
    EXPECT_EQ(instances(), sorted({g_apPrimHandleToPointerTable[first], g_apPrimHandleToPointerTable[second]}));
    EXPECT_EQ(ListsOf(g), (std::vector<uint32_t>{15, 15}));
    // Two prims are attached with no frame between them, so the second one meets an entry that is
    // already marked. One collection must still bring in both: 2 + 2 = 4.
    const uint32_t third = Prim(0), fourth = Prim(0);
    m_pDraw->AttachPrim(g->m_pBaseGeom, third);
    m_pDraw->AttachPrim(g->m_pBaseGeom, fourth);
    Frame();
    EXPECT_EQ(ListsOf(g).size(), 4u) << "a second mark in a row takes the other stale level";

    ZGeomDrawEntry* draw = EntryOf(g)->m_pDrawEntry;
    ZPrimInstDrawEntry* gone = draw->m_pSubPrims[0].m_pInstance;
    ASSERT_NE(gone, nullptr);
    const unsigned char* gonePrim = reinterpret_cast<const unsigned char*>(gone->m_pPrimEntry->m_pPrim);
    ZPrimInstViewEntry* goneEntry = nullptr;
    // The view entry has to be found before the detach, because afterwards the geom's chain no
    // longer leads to it.
    for (auto* i = EntryOf(g)->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext)) {
        if (i->m_pDrawEntry == gone)
            goneEntry = i;
    }
    ASSERT_NE(goneEntry, nullptr);
    uint32_t goneHandle = 0;
    // Which prim sits in the first sub-prim slot is not assumed; its handle is found by its
    // pointer.
    for (uint32_t h : {first, second, third, fourth}) {
        if (g_apPrimHandleToPointerTable[h] == gonePrim)
            goneHandle = h;
    }
    m_pDraw->DetachPrim(g->m_pBaseGeom, goneHandle);
    EXPECT_EQ(instances().size(), 3u) << "the detached prim's instance left the geom's entry at once";
    // Detached does not mean freed: the entry can still be read here, unused and without an owner,
    // until later frames free it.
    EXPECT_FALSE(goneEntry->InUse());
    EXPECT_EQ(goneEntry->m_pOwner, nullptr);
    EXPECT_EQ(gone->m_lViewMask & m_pView->ViewBit(), 0u);
    Frame();
    EXPECT_EQ(ListsOf(g).size(), 3u);
    // The entry's address is compared but not followed, so the check holds even if the entry has
    // been freed meanwhile.
    for (const SDrawSortEntry* e = m_pView->SortList().m_aEntries;
         e < m_pView->SortList().m_aEntries + m_pView->SortList().m_lCount; ++e)
        EXPECT_NE(e->m_pEntry, goneEntry);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(m_pView->HeldPrimInstanceEntries(), 3) << "the detached instance's entry was freed";
}
