// A view's entries of rooms, geoms and lights: registered once per draw id, counted in while in
// use, leaving when a frame does not reach them, freed through the release queue, shared draw
// entries kept while another view uses them, and a flush that leaves nothing. Then the view's
// collection from rooms: the walk from the camera room through open doors, the batch test of each
// reached room's records against the camera planes and the room's windows, and the registration
// of what passes; a door closed hides the far room from the next frame on.
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zenvlight.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/drawprimfields.h"
#include "engine/scene/cameraspace.h"
#include "engine/render/oldview.h"
#include "engine/render/postfilter.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/roomwalk.h"
#include "engine/render/texturebase.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/tests/walkeye.h"
#include "engine/render/viewentries.h"
#include "engine/scene/groupwalkskip.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// A view whose camera update records the camera and runs the test's registration.
class SReachingView : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    // The base class's UpdateCamera is not called, so what a camera update registers in these
    // tests is just what m_Reach registers.
    void UpdateCamera(ZCAMERA* camera) override
    {
        m_Order.push_back(camera);
        // CurrentCameraEntry is read during the update, so m_Entries[i] belongs to m_Order[i].
        // Neither vector is cleared between frames: a test that compares one with a fixed list has
        // to do so after its first Frame().
        m_Entries.push_back(CurrentCameraEntry());
        // An empty std::function throws when it is called, and tests without a callback, or past
        // the point where they reset it, leave m_Reach empty.
        if (m_Reach)
            m_Reach(this);
    }
    // Makes a plain ZPostFilter at the first call and keeps it at later ones, so pointers a test
    // took to the filter's lists stay good if the filter is enabled again.
    void CreatePostfilter() override
    {
        if (!m_pPostfilter)
            m_pPostfilter = new ZPostFilter();
    }
    std::vector<ZCAMERA*> m_Order;
    std::vector<ZCameraViewEntry*> m_Entries;
    // The callbacks capture the test's locals by reference. A test therefore sets this back to
    // nullptr before it ends: the fixture's TearDown runs after those locals are gone, and a
    // camera update there must not reach them.
    std::function<void(ZOldViewBase*)> m_Reach;
};

// Makes CreateView hand out SReachingView objects. The static_casts in the ViewEntries fixture
// rely on this, as CreateView returns the base type.
class SReachingDraw : public SCountingDraw {
public:
    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override
    {
        return new SReachingView(render, this, index, id);
    }
};

// Runs the draw scene fixture with the draw database replaced by one whose views call back into
// the test. Tests either call the OnGeomNotify family directly and step Update and NextFrame by
// hand, or set m_Reach, add cameras and call Frame().
class ViewEntries : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        // The fixture's own database is ended and taken off the render object before it is
        // deleted, so the render object does not point at freed memory while the new one is built.
        m_pDraw->End();
        m_pRender->m_pDrawBase = nullptr;
        delete m_pDraw;
        // Both pointers must name the new database: the views are created through m_pDraw, while
        // m_pRender->m_pDrawBase is how the render object finds it, and the base fixture goes on
        // using m_pDraw after this.
        m_pRender->m_pDrawBase = m_pDraw = new SReachingDraw();
        m_pDraw->Init();
        m_pView = static_cast<SReachingView*>(m_pDraw->CreateView(m_pRender, 1, 0));
        // Flushed after the view is made, so the tests start counting held, entered and queued
        // entries from an emptied view.
        m_pDraw->Flush();
    }
    SReachingView* AddView(uint32_t id) { return static_cast<SReachingView*>(m_pDraw->CreateView(m_pRender, id, 0)); }
    // One frame of the views as the draw database runs them (visibility, update), then its end.
    void Frame()
    {
        // Two separate passes: GetVisible has run for all the views before the first Update, so no
        // view lets go of entries while another has still to do its visibility step.
        for (uint32_t i = 0; i < m_pDraw->ViewCount(); ++i)
            static_cast<ZOldViewBase*>(m_pDraw->GetViewByIndex(int(i)))->GetVisible();
        for (uint32_t i = 0; i < m_pDraw->ViewCount(); ++i)
            static_cast<ZOldViewBase*>(m_pDraw->GetViewByIndex(int(i)))->Update();
        // Must come last. Update keeps what was notified in the current frame and lets the rest
        // go, so moving to the next frame before it would make all that was just collected look
        // unvisited.
        NextFrame();
    }
    // Creates a camera under the root group without adding it to a view. The active flag is set or
    // cleared explicitly, so the result does not depend on the state CreateGeom leaves it in.
    ZCAMERA* Camera(const char* name, int32_t listPriority, bool active)
    {
        auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom(name, ZCAMERA::kClass, false));
        camera->m_lCameraListPrio = listPriority;
        if (active)
            camera->m_lFlags |= ZCAMERA::kActive;
        else
            camera->m_lFlags &= ~uint32_t(ZCAMERA::kActive);
        return camera;
    }

    SReachingView* m_pView = nullptr;
};

// Follows one geom entry through its life by hand: entered, kept by an Update in the same frame,
// dropped by an Update in the next, taken back while it waits for release, then dropped again and
// freed.
TEST_F(ViewEntries, AGeomEntryEntersOnceLeavesWhenNotReachedAndIsFreedEightFramesLater)
{
    STestGeom* g = Plain("G", Prim(0));
    ZGeomViewEntry* e = m_pView->OnGeomNotify(nullptr, g->m_pBaseGeom, false);
    ASSERT_NE(e, nullptr);
    // The id is copied now because the geom's own m_nDrawId returns to 0 once its draw entry is
    // freed, and the last lookups need the old slot number.
    const uint32_t id = g->m_pBaseGeom->m_nDrawId;
    // A second notification in the same frame returns the same entry and must not count it in
    // again, which EnteredGeoms() == 1 checks.
    EXPECT_EQ(m_pView->OnGeomNotify(nullptr, g->m_pBaseGeom, false), e);
    EXPECT_EQ(m_pView->GetViewEntry(id), e);
    EXPECT_EQ(m_pView->EnteredGeoms(), 1) << "entered once";
    EXPECT_TRUE(e->InUse());
    EXPECT_TRUE(e->m_pDrawEntry->InUse());
    EXPECT_EQ(e->m_nSortPriority, 7) << "the geom's sort priority";
    EXPECT_EQ(e->m_pDrawEntry, m_pDraw->GetDrawIdEntry(id));

    m_pView->Update();
    EXPECT_TRUE(e->InUse()) << "collected this frame: it stays";
    NextFrame();
    // No notification came since NextFrame, so this Update finds the entry unvisited. It goes out
    // of use but stays allocated in the release queue, which is why e can still be read below.
    m_pView->Update();
    EXPECT_FALSE(e->InUse()) << "not collected: it leaves";
    EXPECT_FALSE(e->m_pDrawEntry->InUse()) << "no other view uses its draw entry";
    EXPECT_EQ(m_pView->EnteredGeoms(), 0);

    NextFrame();
    // Notified again while queued, the entry is taken off the queue and reused: same pointer and
    // no queue slot. The create count below is still 1, so the draw entry was reused too, not made
    // a second time.
    EXPECT_EQ(m_pView->OnGeomNotify(nullptr, g->m_pBaseGeom, false), e) << "back before its release";
    EXPECT_EQ(e->m_nQueueSlot, kDrawNotQueued);
    EXPECT_TRUE(e->m_pDrawEntry->InUse());
    EXPECT_EQ(m_pDraw->m_iGeomCreates, 1);

    NextFrame();
    m_pView->Update();
    // Nine frame ends go past the eight-frame wait in the test's name. The view entry and the draw
    // entry behind it are both gone by then, as the cleared slot and the zero draw id show.
    for (int i = 0; i < 9; ++i)
        NextFrame();
    EXPECT_EQ(m_pView->GetViewEntry(id), nullptr) << "freed: its slot is cleared";
    EXPECT_EQ(m_pView->HeldEntries(), 0);
    EXPECT_EQ(g->m_pBaseGeom->m_nDrawId, 0) << "and its draw entry after it";
}

// View entries belong to one view, draw entries are shared and count their views in m_nViews. The
// test takes that count from 2 to 0 and checks that the draw entry stays in use until the last
// step.
TEST_F(ViewEntries, TwoViewsShareDrawEntriesUntilTheLastOneLeaves)
{
    SReachingView* other = AddView(2);
    STestGeom* g = Plain("G", Prim(0));
    STestLight* l = Light(m_pRoot, "L");
    ZGeomViewEntry* a = m_pView->OnGeomNotify(nullptr, g->m_pBaseGeom, false);
    ZGeomViewEntry* b = other->OnGeomNotify(nullptr, g->m_pBaseGeom, false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->m_pDrawEntry, b->m_pDrawEntry);
    ASSERT_NE(m_pView->OnLightNotify(l->m_pBaseGeom), nullptr);
    ASSERT_NE(other->OnLightNotify(l->m_pBaseGeom), nullptr);
    auto* light = static_cast<ZLightDrawEntry*>(m_pDraw->GetDrawIdEntry(l->m_pBaseGeom->m_nDrawId));
    EXPECT_EQ(light->m_nViews, 2);

    NextFrame();
    // Only the first view updates in this frame, so its unvisited entries leave while the other
    // view's are untouched: the light's count goes from 2 to 1, not to 0.
    m_pView->Update();
    EXPECT_FALSE(a->InUse());
    EXPECT_TRUE(a->m_pDrawEntry->InUse()) << "the other view still uses the geom";
    EXPECT_EQ(light->m_nViews, 1);
    EXPECT_TRUE(light->InUse());

    // A light serving a geom as environment light stays while unvisited.
    light->m_nUsers = 1;
    // Geom and light are both unvisited in this view, but m_nUsers is 1 for the light, so this one
    // Update drops the geom and keeps the light.
    other->Update();
    EXPECT_FALSE(b->InUse());
    EXPECT_FALSE(b->m_pDrawEntry->InUse()) << "the last view let go";
    EXPECT_EQ(other->EnteredLights(), 1);
    EXPECT_TRUE(light->InUse());
    light->m_nUsers = 0;
    // There is no NextFrame between the two updates. With m_nUsers back at 0 the light is just
    // another unvisited entry, and a second Update in the same frame is enough to let it go.
    other->Update();
    EXPECT_EQ(other->EnteredLights(), 0);
    EXPECT_EQ(light->m_nViews, 0);
    EXPECT_FALSE(light->InUse());
}

// A geom removed while two views hold it has lost its draw id: the first view to let go must not
// take the shared draw entry (and with it the prims) from the other, whose flush then finds its
// prim entries again and leaves nothing.
TEST_F(ViewEntries, AGeomRemovedWhileTwoViewsHoldItStaysDrawnUntilTheLastLetsGo)
{
    SReachingView* other = AddView(2);
    STestGeom* g = Plain("G", Prim(0));
    ZGeomViewEntry* a = m_pView->OnGeomNotify(nullptr, g->m_pBaseGeom, false);
    ZGeomViewEntry* b = other->OnGeomNotify(nullptr, g->m_pBaseGeom, false);
    ASSERT_TRUE(a && b);
    ASSERT_NE(b->m_pFirstInstance, nullptr);
    EXPECT_EQ(a->m_pDrawEntry->m_nViews, 2);
    EXPECT_EQ(other->HeldPrimEntries(), 1);

    // Removing the geom clears its draw id at once, though two view entries still point at the
    // draw entry. From here on the draw entry can be reached through m_pDrawEntry but not by an id
    // taken from the geom.
    m_pDraw->RemoveBaseGeom(g->m_pBaseGeom, true);
    EXPECT_EQ(g->m_pBaseGeom->m_nDrawId, 0);
    NextFrame();
    m_pView->Update();
    EXPECT_FALSE(a->InUse());
    EXPECT_TRUE(b->m_pDrawEntry->InUse()) << "the other view still holds the removed geom";
    // Long enough for the first view's entry to be released for good. The danger is in that
    // release: if it took the shared draw entry along, the second view's prim entry would lose
    // what it points at.
    for (int i = 0; i < 9; ++i)
        NextFrame();
    EXPECT_TRUE(b->m_pDrawEntry->InUse());
    EXPECT_EQ(other->HeldPrimEntries(), 1);

    // The second view never updated after the removal, so the flush has to let go of an entry
    // still in use whose geom has no draw id any more.
    m_pDraw->Flush();
    for (ZOldViewBase* view : {static_cast<ZOldViewBase*>(m_pView), static_cast<ZOldViewBase*>(other)})
        EXPECT_EQ(view->HeldEntries(), 0);
    EXPECT_EQ(m_pDraw->QueuedCount(), 0u);
}

// Runs whole frames with four cameras, three of them active, and a callback that registers two
// rooms. It checks the order of the camera updates, that repeated notifications count once, and
// that a room which is no longer notified leaves.
TEST_F(ViewEntries, ActiveCamerasUpdateInListOrderAndUnvisitedRoomsLeave)
{
    ZCAMERA* late = Camera("Late", 2, true);
    ZCAMERA* off = Camera("Off", 0, false);
    ZCAMERA* first = Camera("First", 1, true);
    ZCAMERA* same = Camera("Same", 2, true);
    for (ZCAMERA* c : {late, off, first, same})
        m_pView->AddCamera(c);
    ZROOM* near = Room(m_pRoot, "Near");
    ZROOM* far = Room(m_pRoot, "Far");
    // Captured by reference: changing it between two frames changes what the next frame's camera
    // updates reach. The other tests with reach flags work the same way.
    bool reachFar = true;
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        view->OnRoomNotify(near, nullptr);
        if (reachFar)
            view->OnRoomNotify(far, nullptr);
    };
    Frame();
    EXPECT_EQ(m_pView->m_Order, (std::vector<ZCAMERA*>{first, late, same}))
        << "active cameras only, by list priority, equal priorities in the order added";
    EXPECT_EQ(m_pView->EnteredRooms(), 2) << "each room entered once though three cameras reached it";
    auto* farEntry = static_cast<ZRoomViewEntry*>(m_pView->GetViewEntry(far->m_pBaseGeom->m_nDrawId));
    ASSERT_NE(farEntry, nullptr);
    EXPECT_TRUE(farEntry->m_pDrawEntry->InUse());

    reachFar = false;
    Frame();
    EXPECT_EQ(m_pView->EnteredRooms(), 1);
    // The pointer can still be read although the room has left: a dropped entry waits in the
    // release queue for some frames before it is freed.
    EXPECT_FALSE(farEntry->InUse()) << "not reached this frame: it leaves";
    EXPECT_FALSE(farEntry->m_pDrawEntry->InUse());
    m_pView->m_Reach = nullptr;
    m_pView->RemoveCameras();
}

// Covers the life of camera entries: made and numbered by AddCamera, found by draw id, renumbered
// after a removal, dropped by a flush, and made again at the next frame for the cameras still
// listed.
TEST_F(ViewEntries, CamerasHaveEntriesNumberedInListOrderSharingOneDrawEntryAcrossViews)
{
    ZCAMERA* late = Camera("Late", 2, true);
    ZCAMERA* off = Camera("Off", 0, false);
    ZCAMERA* first = Camera("First", 1, true);
    ZCAMERA* same = Camera("Same", 2, true);
    // Off has the lowest list priority and so stands first in the list. With the candidate flag on
    // it as well, a search that tested the flag without the active state would pick it.
    off->m_lFlags |= ZOldViewBase::kMainCameraCandidate;    // inactive: never the main camera
    same->m_lFlags |= ZOldViewBase::kMainCameraCandidate;
    for (ZCAMERA* c : {late, off, first, same})
        m_pView->AddCamera(c);
    // Off has priority 0 and First 1. Late and Same both have 2 and keep the order they were added
    // in, so the positions 1 to 4 go to Off, First, Late, Same.
    const std::vector<ZCAMERA*> order{off, first, late, same};
    ASSERT_EQ(m_pView->ViewCameraCount(), 4);
    for (int i = 0; i < 4; ++i) {
        ZCameraViewEntry* e = m_pView->CameraEntry(i);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(m_pView->ViewCamera(i), order[size_t(i)]) << i;
        EXPECT_EQ(e->m_nListPosition, i + 1) << "list positions run 1, 2, ... in list order";
        EXPECT_TRUE(e->m_Header.InUse());
        ASSERT_NE(e->m_pDrawEntry, nullptr);
        EXPECT_TRUE(e->m_pDrawEntry->InUse());
        EXPECT_EQ(e->m_pDrawEntry->m_pCamera, order[size_t(i)]);
        const uint32_t id = order[size_t(i)]->m_pBaseGeom->m_nDrawId;
        EXPECT_EQ(m_pView->GetViewEntry(id), &e->m_Header) << "found by the camera's draw id";
        EXPECT_EQ(m_pDraw->GetDrawIdEntry(id), e->m_pDrawEntry);
    }
    // Entry 3 is Same, the only camera here that is both active and a candidate. First and Late
    // are active but do not have the flag.
    EXPECT_EQ(m_pView->FindMainCameraEntry(), m_pView->CameraEntry(3)) << "the first active candidate";

    Frame();
    // Starts at entry 1, as entry 0 is Off, which is listed and numbered but gets no update.
    EXPECT_EQ(m_pView->m_Entries, (std::vector<ZCameraViewEntry*>{m_pView->CameraEntry(1), m_pView->CameraEntry(2),
                                                                  m_pView->CameraEntry(3)}))
        << "each camera update sees its own entry";

    SReachingView* other = AddView(2);
    other->AddCamera(first);
    ZCameraViewEntry* mine = m_pView->CameraEntry(1);
    ZCameraViewEntry* theirs = other->CameraEntry(0);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirs->m_pDrawEntry, mine->m_pDrawEntry) << "one camera draw entry for both views";
    EXPECT_EQ(theirs->m_nListPosition, 1);

    // Removing First leaves Off, Late, Same, so the loop below expects positions 1, 2, 3 and Late
    // moves to index 1. The pointer in mine stays readable because its entry is only queued for
    // release.
    m_pView->RemoveCamera(first);
    EXPECT_FALSE(mine->m_Header.InUse());
    EXPECT_TRUE(theirs->m_pDrawEntry->InUse()) << "the other view still has the camera";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_pView->CameraEntry(i)->m_nListPosition, i + 1) << "renumbered";
    EXPECT_EQ(m_pView->ViewCamera(1), late);
    other->RemoveCamera(first);
    EXPECT_FALSE(theirs->m_pDrawEntry->InUse()) << "the last view let go of it";
    for (int i = 0; i < 10; ++i)
        NextFrame();
    // The draw id returns to 0 once both views have let go and the queue has released the camera's
    // draw entry. The other three cameras keep their entries through the same ten frames.
    EXPECT_EQ(first->m_pBaseGeom->m_nDrawId, 0) << "freed through the release queue";
    EXPECT_EQ(other->HeldCameraEntries(), 0);
    EXPECT_EQ(m_pView->HeldCameraEntries(), 3);

    // A flush lets every entry go; the cameras stay listed and get entries at the next frame.
    m_pDraw->Flush();
    // The camera list and the entries are separate: after a flush ViewCameraCount() is still 3
    // while CameraEntry() gives null, so callers must allow for a listed camera without an entry
    // until the next frame.
    EXPECT_EQ(m_pView->HeldCameraEntries(), 0);
    ASSERT_EQ(m_pView->ViewCameraCount(), 3);
    EXPECT_EQ(m_pView->CameraEntry(0), nullptr);
    Frame();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(m_pView->CameraEntry(i), nullptr) << i;
        EXPECT_EQ(m_pView->CameraEntry(i)->m_nListPosition, i + 1);
    }
    // First was removed, so the list is now Off, Late, Same, and the main camera Same is at index
    // 2 instead of 3.
    EXPECT_EQ(m_pView->MainCameraEntry(), m_pView->CameraEntry(2));
    m_pView->RemoveCameras();
    EXPECT_EQ(m_pView->HeldCameraEntries(), 0);
    // No frames have to pass here: RemoveCameras flushes, so the draw ids are 0 straight after it.
    for (ZCAMERA* c : {late, off, first, same})
        EXPECT_EQ(c->m_pBaseGeom->m_nDrawId, 0) << c->GetName();
}

// A render module that knows a few textures by id; it stands in for the fixture's module (whose
// prim store it borrows) while it lives.
class STextureModule : public ZRenderBaseDll {
public:
    explicit STextureModule(ZRenderBaseDll* fixture) : m_pFixture(fixture)
    {
        // The prim store is shared with the fixture's module because the test's prims were or will
        // be made there. g_pRenderDll is switched as well, so texture lookups by id through the
        // global arrive at this object.
        m_pPrimControl = fixture->m_pPrimControl;
        g_pRenderDll = this;
    }
    ~STextureModule() override
    {
        // Cleared before the base destructor runs, so the borrowed prim store stays the fixture's
        // alone. The global goes back to the fixture's module, so it does not point at this object
        // afterwards.
        m_pPrimControl = nullptr;
        g_pRenderDll = m_pFixture;
    }
    // Ids of 32 and above, and ids whose slot the test did not fill, give null, which stands for a
    // texture the module does not have.
    ZTextureBase* GetTexture(unsigned id) override { return id < 32 ? m_apTextures[id] : nullptr; }
    ZTextureBase* m_apTextures[32] = {};
    ZRenderBaseDll* m_pFixture;
};

// A and B share one animated texture and C has none. The test checks that the textures of all the
// animation's frames are entered and counted per prim, and that they leave when the second of the
// two prims does.
TEST_F(ViewEntries, AnAnimatedTextureEntersEveryFrameAndLeavesWithItsLastPrim)
{
    STextureModule module(m_pModule);
    ZTextureBase textures[13];
    for (unsigned id : {10u, 11u, 12u}) {
        module.m_apTextures[id] = &textures[id];
        textures[id].m_nTextureNumber = uint16_t(id);
    }
    // The first number is the count of texture ids that follow: three frames, textures 10, 11 and
    // 12.
    const uint32_t frames[] = {3, 10, 11, 12};
    textures[10].m_pAnimation = frames;
    const uint32_t animatedA = Prim(0), animatedB = Prim(0), plain = Prim(0);
    // The 16-bit texture id is at offset 4 of the prim. A names 10 directly, B names 2058, which
    // is 2058 - 2048 = 10, so both use the same animation, and C's 0 means no texture.
    SetField(animatedA, 4, uint16_t(10));
    SetField(animatedB, 4, uint16_t(2048 + 10));   // ids from 2,048 up name id - 2,048
    SetField(plain, 4, uint16_t(0));
    STestGeom* a = Plain("A", animatedA);
    STestGeom* b = Plain("B", animatedB);
    STestGeom* c = Plain("C", plain);
    bool reachA = true, reachB = true;
    m_pView->AddCamera(Camera("Cam", 0, true));
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        if (reachA)
            view->OnGeomNotify(nullptr, a->m_pBaseGeom, false);
        if (reachB)
            view->OnGeomNotify(nullptr, b->m_pBaseGeom, false);
        view->OnGeomNotify(nullptr, c->m_pBaseGeom, false);
    };
    // A draw id of 0 means the texture has no draw entry at present, so the view's table is not
    // asked for it.
    auto frameEntry = [&](unsigned id) {
        return textures[id].m_nDrawId ? static_cast<ZTextureViewEntry*>(m_pView->GetViewEntry(textures[id].m_nDrawId))
                                      : nullptr;
    };
    Frame();
    auto* geomA = static_cast<ZGeomViewEntry*>(m_pView->GetViewEntry(a->m_pBaseGeom->m_nDrawId));
    ASSERT_NE(geomA, nullptr);
    auto* instance = geomA->m_pFirstInstance;
    ASSERT_NE(instance, nullptr) << "one instance for the geom's one prim";
    EXPECT_EQ(instance->m_pNext, nullptr);
    EXPECT_EQ(instance->m_pOwner, geomA);
    EXPECT_TRUE(instance->InUse());
    // The multi-frame flag marks an instance whose texture is animated. C's instance, checked
    // below, goes without it.
    EXPECT_TRUE(instance->m_nFlags & kViewFlagMultiFrame);
    EXPECT_EQ(instance->m_pDrawEntry->m_lViewMask, m_pView->ViewBit()) << "the view's bit";
    ASSERT_NE(instance->m_pDrawEntry->m_pPrimEntry, nullptr);
    EXPECT_TRUE(instance->m_pDrawEntry->m_pPrimEntry->InUse());
    auto* geomC = static_cast<ZGeomViewEntry*>(m_pView->GetViewEntry(c->m_pBaseGeom->m_nDrawId));
    ASSERT_NE(geomC, nullptr);
    ASSERT_NE(geomC->m_pFirstInstance, nullptr);
    EXPECT_FALSE(geomC->m_pFirstInstance->m_nFlags & kViewFlagMultiFrame) << "no texture";
    // A and B name the same texture, so there is one entry for each of 10, 11 and 12, not six. C
    // adds none.
    EXPECT_EQ(m_pView->HeldTextureEntries(), 3) << "one entry per frame";

    for (int f = 0; f < 3; ++f) {
        for (unsigned id : {10u, 11u, 12u}) {
            ZTextureViewEntry* e = frameEntry(id);
            ASSERT_NE(e, nullptr) << id;
            EXPECT_TRUE(e->InUse()) << "frame " << id << " entered while its prims are drawn";
            EXPECT_TRUE(e->m_pDrawEntry->InUse()) << id;
            // One user for A's prim and one for B's. The count has to stay at 2 over the three
            // rounds: a geom that is notified again in a later frame must not count its textures
            // in again.
            EXPECT_EQ(e->m_lUsers, 2u) << "two prims use it";
        }
        Frame();
    }

    reachA = false;
    // A's instance leaves and takes one user off the three texture entries, from 2 to 1. Nothing
    // notifies textures by themselves here, so the count is what keeps them in.
    Frame();
    EXPECT_FALSE(instance->InUse()) << "A's instance left with A";
    for (unsigned id : {10u, 11u, 12u}) {
        EXPECT_TRUE(frameEntry(id)->InUse()) << "B still draws " << id;
        EXPECT_EQ(frameEntry(id)->m_lUsers, 1u);
    }
    reachB = false;
    Frame();
    // With no users left the entries go out of use in this same frame but are not freed yet, so
    // looking them up still gives an entry.
    std::vector<ZTextureViewEntry*> left;
    for (unsigned id : {10u, 11u, 12u}) {
        ZTextureViewEntry* e = frameEntry(id);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->InUse()) << "the last prim left: frame " << id << " leaves";
        EXPECT_FALSE(e->m_pDrawEntry->InUse()) << id;
        EXPECT_EQ(e->m_lUsers, 0u);
    }
    for (int i = 0; i < 10; ++i)
        Frame();
    for (unsigned id : {10u, 11u, 12u})
        EXPECT_EQ(textures[id].m_nDrawId, 0) << "freed " << id;
    EXPECT_EQ(m_pView->HeldTextureEntries(), 0);
    // C was notified in all the frames, so its instance and prim entry must outlast the release of
    // the textures and of A and B.
    EXPECT_EQ(m_pView->HeldPrimInstanceEntries(), 1) << "C's only";
    EXPECT_EQ(m_pView->HeldPrimEntries(), 1);

    m_pView->m_Reach = nullptr;
    m_pView->RemoveCameras();
    EXPECT_EQ(m_pView->HeldEntries(), 0);
}

// A normal-mapped prim (kind 6) counts in its two further textures with its own, also without a
// texture of its own; a prim whose texture slot holds a texture of another number gets none.
TEST_F(ViewEntries, ANormalMappedPrimCountsInItsFurtherTexturesAndAMismatchedSlotGivesNone)
{
    STextureModule module(m_pModule);
    ZTextureBase textures[25];
    for (unsigned id : {20u, 21u, 22u, 23u, 24u}) {
        module.m_apTextures[id] = &textures[id];
        textures[id].m_nTextureNumber = uint16_t(id);
    }
    // The lookup for id 24 succeeds, but the texture it returns says it is number 5. That mismatch
    // has to be caught, or the prim would be drawn with somebody else's texture.
    textures[24].m_nTextureNumber = 5;   // the slot of 24 holds texture 5
    const uint32_t mapped = Prim(6), bare = Prim(6), wrong = Prim(0);
    // A kind 6 prim has its further texture ids at offsets 92 and 94. This one names 20, 21 and
    // 2070, which is 2048 + 22. The bare one has 0, 0 and 23, so only its last slot gives a
    // texture.
    SetField(mapped, 4, uint16_t(20));
    SetField(mapped, 92, uint16_t(21));
    SetField(mapped, 94, uint16_t(2048 + 22));
    SetField(bare, 4, uint16_t(0));
    SetField(bare, 92, uint16_t(0));
    SetField(bare, 94, uint16_t(23));
    SetField(wrong, 4, uint16_t(24));
    STestGeom* a = Plain("A", mapped);
    STestGeom* b = Plain("B", bare);
    STestGeom* c = Plain("C", wrong);
    bool reach = true;
    m_pView->AddCamera(Camera("Cam", 0, true));
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        if (!reach)
            return;
        for (STestGeom* g : {a, b, c})
            view->OnGeomNotify(nullptr, g->m_pBaseGeom, false);
    };
    auto entryOf = [&](unsigned id) {
        return textures[id].m_nDrawId ? static_cast<ZTextureViewEntry*>(m_pView->GetViewEntry(textures[id].m_nDrawId))
                                      : nullptr;
    };
    Frame();
    // Textures 20, 21 and 22 come from the mapped prim and 23 from the bare one. The prim with the
    // mismatched slot adds none.
    EXPECT_EQ(m_pView->HeldTextureEntries(), 4);
    for (unsigned id : {20u, 21u, 22u, 23u}) {
        ZTextureViewEntry* e = entryOf(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_TRUE(e->InUse()) << id;
        EXPECT_EQ(e->m_lUsers, 1u) << id;
    }
    EXPECT_EQ(entryOf(24), nullptr) << "a slot holding another texture gives none";
    auto* geomC = static_cast<ZGeomViewEntry*>(m_pView->GetViewEntry(c->m_pBaseGeom->m_nDrawId));
    ASSERT_TRUE(geomC && geomC->m_pFirstInstance);
    // The prim is still entered and has its prim entry. Just the texture pointer is null, so code
    // that reads m_pTexture has to allow for that.
    EXPECT_EQ(geomC->m_pFirstInstance->m_pDrawEntry->m_pPrimEntry->m_pTexture, nullptr);

    reach = false;
    Frame();
    for (unsigned id : {20u, 21u, 22u, 23u}) {
        ZTextureViewEntry* e = entryOf(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_FALSE(e->InUse()) << "left with its prim: " << id;
        EXPECT_EQ(e->m_lUsers, 0u) << id;
    }
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(m_pView->HeldTextureEntries(), 0);
    m_pView->m_Reach = nullptr;
    m_pView->RemoveCameras();
    EXPECT_EQ(m_pView->HeldEntries(), 0);
}

// A prim's texture changing while one view holds it: a second view making its entry afterwards
// points the shared draw entry at the new texture, and the first view still lets go of the texture
// it counted in, so a flush finds nothing left.
TEST_F(ViewEntries, APrimLetsGoOfTheTextureItEnteredWithAfterAnotherViewTookItsNewOne)
{
    STextureModule module(m_pModule);
    ZTextureBase textures[22];
    for (unsigned id : {20u, 21u}) {
        module.m_apTextures[id] = &textures[id];
        textures[id].m_nTextureNumber = uint16_t(id);
    }
    const uint32_t prim = Prim(0);
    SetField(prim, 4, uint16_t(20));
    STestGeom* g = Plain("G", prim);
    SReachingView* second = AddView(2);
    bool first = true, other = false;
    m_pView->AddCamera(Camera("One", 1, true));
    second->AddCamera(Camera("Two", 1, true));
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        if (first)
            view->OnGeomNotify(nullptr, g->m_pBaseGeom, false);
    };
    second->m_Reach = [&](ZOldViewBase* view) {
        if (other)
            view->OnGeomNotify(nullptr, g->m_pBaseGeom, false);
    };
    // First frame: only the first view reaches the geom, so it makes the entries and counts
    // texture 20 in once.
    Frame();
    auto* held = static_cast<ZTextureViewEntry*>(m_pView->GetViewEntry(textures[20].m_nDrawId));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_lUsers, 1u);

    // The prim's record changes under an entry that is already made. The first view goes on
    // reaching the geom in the next frame and so keeps its count on texture 20.
    SetField(prim, 4, uint16_t(21));
    other = true;
    Frame();
    // The first view stops while the second goes on, so the shared draw entry stays alive and
    // names texture 21. Taking the texture to let go of from that shared entry would lower the
    // wrong count and leave 20 held for ever.
    first = false;
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(m_pView->GetViewEntry(textures[20].m_nDrawId), nullptr) << "the first view let go of texture 20";
    // Texture 21 was counted in by the second view alone, so the first view ends up with no
    // texture entries, although the prim is still drawn with 21 elsewhere.
    EXPECT_EQ(m_pView->HeldTextureEntries(), 0);
    other = false;
    for (SReachingView* v : {m_pView, second}) {
        v->m_Reach = nullptr;
        v->RemoveCameras();   // flushes: an entry still held is fatal
        EXPECT_EQ(v->HeldEntries(), 0);
        EXPECT_EQ(v->HeldTextureEntries(), 0);
    }
}

// A room's splash textures are counted in by each view that holds the room and let go when the
// last of them frees its room entry; the draw entry's array goes with it.
TEST_F(ViewEntries, ARoomsSplashTexturesAreCountedInWhileAViewHoldsTheRoom)
{
    STextureModule module(m_pModule);
    ZTextureBase textures[22];
    for (unsigned id : {20u, 21u})
        module.m_apTextures[id] = &textures[id];
    // Indexed by material: material 0 uses texture 20 and material 1 uses texture 21. The strips
    // below name materials 0, 0 and 1, so two textures are expected, not three.
    const int32_t materialTextures[] = {20, 21};
    // A splash object of three strips: materials 0, 0, 1 (two changes of material).
    std::vector<uint8_t> splash(0x210, 0);
    const uint32_t strips = 3;
    // The strip count is written at byte 4 of the 0x210-byte header, and the strips follow that
    // header directly.
    std::memcpy(splash.data() + 4, &strips, 4);
    for (uint8_t material : {0, 0, 1}) {
        const size_t at = splash.size();
        // A strip takes 32 + 16 = 48 bytes here, with its material number at byte 3. The buffer
        // ends up at 528 + 3 * 48 = 672 bytes.
        splash.resize(at + 32 + 16, 0);
        const uint16_t n = 3;
        std::memcpy(splash.data() + at, &n, 2);
        splash[at + 3] = material;
    }
    ZROOM* room = Room(m_pRoot, "Wet");
    ZRoomDrawEntry* draw = m_pDraw->OnRoomNotify(room);
    ASSERT_NE(draw, nullptr);
    // The draw entry keeps a bare pointer into the vector, so this has to wait until the last
    // resize, and the vector must outlive the use of the room. The data is in place before the
    // first frame, when the views count the room's textures in.
    draw->m_pSplashData = splash.data();
    draw->m_lSplashDataBytes = uint32_t(splash.size());
    draw->m_pSplashMaterialTextures = materialTextures;
    draw->m_lSplashMaterials = 2;
    SReachingView* second = AddView(2);
    bool reached = true;
    for (SReachingView* v : {m_pView, second}) {
        v->AddCamera(Camera(v == m_pView ? "One" : "Two", 1, true));
        v->m_Reach = [&](ZOldViewBase* view) {
            if (reached)
                view->OnRoomNotify(room, nullptr);
        };
    }
    // Gives -1 when the view has no entry for the texture, to tell it from an entry with no users
    // that still waits for its release. The checks after the room has gone need both answers.
    auto users = [&](SReachingView* v, unsigned id) {
        auto* e = static_cast<ZTextureViewEntry*>(v->GetViewEntry(textures[id].m_nDrawId));
        return e ? int(e->m_lUsers) : -1;
    };
    Frame();
    // Three strips but two textures: the second strip repeats material 0 and adds nothing. The
    // array belongs to the shared draw entry, while the user counts below are kept per view.
    ASSERT_EQ(draw->m_lSplashTextures, 2u);
    EXPECT_EQ(draw->m_ppSplashTextures[0], &textures[20]);
    EXPECT_EQ(draw->m_ppSplashTextures[1], &textures[21]);
    for (SReachingView* v : {m_pView, second}) {
        EXPECT_EQ(users(v, 20), 1);
        EXPECT_EQ(users(v, 21), 1);
        EXPECT_TRUE(v->GetViewEntry(textures[20].m_nDrawId)->InUse());
    }
    EXPECT_TRUE(m_pDraw->GetDrawIdEntry(textures[21].m_nDrawId)->InUse());

    // The rain-splash pass hands on the rooms with splashes the camera's planes let through and
    // counts its frames up to 2,000 (not while paused).
    EXPECT_EQ(m_pView->CountRainSplashesRooms(), 1);
    ZCameraSpace space;
    EXPECT_EQ(m_pView->DrawRainSplashes(space, false), 1) << "no planes: every room";
    EXPECT_EQ(m_pView->RainSplashCounter(), 2.0f);
    EXPECT_EQ(m_pView->DrawRainSplashes(space, true), 1);
    EXPECT_EQ(m_pView->RainSplashCounter(), 2.0f) << "paused";
    // A plane is a normal and a distance. For a room at the origin this one gives 2500, far on the
    // outside. The -100 used next puts the origin inside, and the room is handed on again.
    const float far[4] = {1, 0, 0, 2500};   // the room lies 2,500 outside
    space.m_nClipPlanes = 1;
    std::memcpy(space.m_aClipPlanes[0], far, sizeof far);
    EXPECT_EQ(m_pView->DrawRainSplashes(space, false), 0);
    const float near[4] = {1, 0, 0, -100};
    std::memcpy(space.m_aClipPlanes[0], near, sizeof near);
    EXPECT_EQ(m_pView->DrawRainSplashes(space, false), 1);
    // The passes must not be paused here: a paused pass leaves the counter alone and the loop
    // would not end. It stops at 2,000, and the one pass after it shows the wrap.
    while (m_pView->RainSplashCounter() < 2000.0f)
        m_pView->DrawRainSplashes(space, false);
    m_pView->DrawRainSplashes(space, false);
    EXPECT_EQ(m_pView->RainSplashCounter(), 1.0f) << "past 2,000 back to 1";

    reached = false;
    // The waits run one after the other: the room entry has to be released first, and only then do
    // its textures lose their user and start waiting themselves. After twelve frames the textures
    // are at 0 users but still there, hence the second loop of ten.
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(m_pView->GetViewEntry(room->m_pBaseGeom->m_nDrawId), nullptr) << "the room entries were freed";
    EXPECT_EQ(draw->m_ppSplashTextures, nullptr) << "and the array with the last of them";
    EXPECT_EQ(users(m_pView, 20), 0) << "the textures' entries left with them";
    EXPECT_FALSE(m_pView->GetViewEntry(textures[20].m_nDrawId)->InUse());
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(users(m_pView, 20), -1) << "and are freed in their turn";
    for (SReachingView* v : {m_pView, second}) {
        v->m_Reach = nullptr;
        v->RemoveCameras();
        EXPECT_EQ(v->HeldEntries(), 0);
        EXPECT_EQ(v->HeldTextureEntries(), 0);
    }
}

// Checks sorting from the key fields up to the view's merged list: which prims get in, in which
// order, that they are entered once, and that they leave and return with their geom. The end calls
// GetEnterEntry directly to see which collections a prim is put in.
TEST_F(ViewEntries, SortKeysCarryTheirFieldsCollectionsRouteByFlagsAndTheMergedListAscends)
{
    ZCAMERA* first = Camera("First", 1, true);
    ZCAMERA* second = Camera("Second", 2, true);
    first->m_lFlags |= ZOldViewBase::kMainCameraCandidate;
    m_pView->AddCamera(second);
    m_pView->AddCamera(first);
    const uint32_t packed = Prim(0), strips = Prim(6), box = Prim(10), hidden = Prim(0), glowing = Prim(0);
    // The first two elements of a prim's record are its sort flags and its pack type. Writing them
    // directly gives prims that differ in just the property under test.
    g_apPrimHandleToPointerTable[packed][1] = 4;     // pack type 4: list 0 in the main list
    g_apPrimHandleToPointerTable[hidden][0] = 0x80;  // sort flag 0x80 without 0x01: not sorted
    g_apPrimHandleToPointerTable[glowing][0] = 0x87;
    STestGeom* a = Plain("A", packed);
    STestGeom* b = Plain("B", strips);
    STestGeom* c = Plain("C", box);
    STestGeom* d = Plain("D", hidden);
    STestGeom* e = Plain("E", glowing);
    bool reachC = true;
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        ZCameraViewEntry* camera = view->CurrentCameraEntry();
        const bool isFirst = camera == view->CameraEntry(0);
        // Entry 0 belongs to First, whose list priority is 1, although Second was added before it.
        // First's update therefore reaches A, B and E, and Second's reaches C and D.
        for (STestGeom* g : isFirst ? std::vector<STestGeom*>{a, b, e} : std::vector<STestGeom*>{c, d}) {
            if (g != c || reachC)
                view->OnGeomNotify(camera, g->m_pBaseGeom, false);
        }
    };
    auto instanceOf = [&](STestGeom* g) {
        auto* entry = static_cast<ZGeomViewEntry*>(m_pView->GetViewEntry(g->m_pBaseGeom->m_nDrawId));
        return entry ? entry->m_pFirstInstance : nullptr;
    };
    auto keys = [&] {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < m_pView->SortList().m_lCount; ++i)
            out.push_back(m_pView->SortList().m_aEntries[i].m_lKey);
        return out;
    };
    Frame();
    // The first argument is the camera's list position and the last the prim's kind. Position
    // comes first in the order, so C of camera 2 is last; E and B are equal up to the kind, where
    // 0 sorts before 6.
    const std::vector<uint32_t> expected{
        MakeSortKey(1, 15, 4, 7, 0, 0, 0),    // A: list bits 0
        MakeSortKey(1, 15, 0, 7, 0, 0, 0),    // E
        MakeSortKey(1, 15, 0, 7, 0, 0, 6),    // B
        MakeSortKey(2, 15, 0, 7, 0, 0, 10),   // C: the second camera's
    };
    EXPECT_EQ(keys(), expected) << "D is not sorted; the rest ascend";
    // The top byte holds the camera position in its upper half and the list in its lower. A would
    // be 0x1F, but pack type 4 puts 0 in place of 15, giving 0x10, so A comes before the camera's
    // other prims. C has 0x2F.
    EXPECT_EQ(expected[0] >> 24, 0x10u);
    EXPECT_EQ(expected[3] >> 24, 0x2Fu);
    ASSERT_NE(instanceOf(a), nullptr);
    // The mask keeps the real list, bit 15, even though A's key has list bits 0. Membership must
    // therefore be read from m_nListMask, not from the key. D has no bit, as it was never sorted.
    EXPECT_EQ(instanceOf(a)->m_nListMask, 1u << 15);
    EXPECT_EQ(instanceOf(d)->m_nListMask, 0u);

    Frame();
    // The instances already have the bit of the main list, so a second frame adds no second set of
    // entries.
    EXPECT_EQ(keys(), expected) << "entered once";
    reachC = false;
    Frame();
    EXPECT_EQ(keys(), std::vector<uint32_t>(expected.begin(), expected.begin() + 3)) << "C left with its geom";
    reachC = true;
    Frame();
    EXPECT_EQ(keys(), expected) << "and comes back";

    // The collections: E's prim (flags 0x87) seen through the main camera goes to the main,
    // 0x02 and 0x04 collections; a priority-9 prim of a special-pass camera to the special pass.
    auto controller = std::make_unique<ZSortEntryControler>();
    ZPrimInstViewEntry* glow = instanceOf(e);
    // Clearing the mask makes the prim look as if it were in no list. Otherwise GetEnterEntry
    // would pass over it, since it has the main list's bit from the frames before.
    glow->m_nListMask = 0;
    m_pView->GetEnterEntry(controller.get(), glow, 15);
    EXPECT_EQ(controller->m_Main.m_lCount, 1u);
    EXPECT_EQ(controller->m_MainCameraFlag02.m_lCount, 1u);
    EXPECT_EQ(controller->m_Flag04.m_lCount, 1u);
    // The first call set the bit again, so this one finds nothing to enter and the count stays at
    // 1.
    m_pView->GetEnterEntry(controller.get(), glow, 15);
    EXPECT_EQ(controller->m_Main.m_lCount, 1u) << "it has the list's bit now";
    ZPrimInstViewEntry* special = instanceOf(c);
    // C was reached through Second. It gets priority 9 and its camera the special-pass flag, and
    // both are set before the call. It then goes to the special pass instead of the main
    // collection, which still has just E's prim.
    special->m_nListMask = 0;
    special->m_nSortPriority = 9;
    second->m_lFlags |= ZOldViewBase::kCameraSpecialPass;
    m_pView->GetEnterEntry(controller.get(), special, 15);
    EXPECT_EQ(controller->m_SpecialPass.m_lCount, 1u);
    EXPECT_EQ(controller->m_Main.m_lCount, 1u);
    EXPECT_TRUE(special->m_pOwner->m_nEntryFlags & kGeomViewSpecialPass);
    EXPECT_EQ(controller->m_SpecialPass.m_aEntries[0].m_lKey, MakeSortKey(2, 15, 0, 9, 0, 0, 10));

    m_pView->m_Reach = nullptr;
    m_pView->RemoveCameras();
    EXPECT_EQ(m_pView->SortList().m_lCount, 0u) << "the flush empties the sort list";
    EXPECT_EQ(m_pView->HeldEntries(), 0);
}

// A mirror geom gets a list of its own at index 1; a geom seen in the main list and through the
// mirror gets two sort entries differing only in the list bits; a prim its object hides in
// mirrors (draw mode bit 31) is sorted for the main list only; the list goes with its geom.
TEST_F(ViewEntries, AMirrorGeomOwnsAListWhoseEntriesDifferFromTheMainListsOnlyInTheListBits)
{
    ZCAMERA* camera = Camera("Eye", 1, true);
    m_pView->AddCamera(camera);
    const uint32_t mirrorPrim = Prim(0), hiddenPrim = Prim(0);
    // The draw mode makes the difference between the three geoms: 0x10000 turns the first into a
    // mirror with its own list, and 0x80000000 is the bit that keeps a prim out of mirror lists.
    SetField<uint32_t>(mirrorPrim, kPrimDrawMode, 0x10000u);
    SetField<uint32_t>(hiddenPrim, kPrimDrawMode, 0x80000000u);
    STestGeom* mirror = Plain("Mirror", mirrorPrim);
    STestGeom* seen = Plain("Seen", Prim(0));
    STestGeom* hidden = Plain("Hidden", hiddenPrim);
    bool withMirror = true;
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        ZCameraViewEntry* eye = view->CurrentCameraEntry();
        for (STestGeom* g : {seen, hidden})
            view->OnGeomNotify(eye, g->m_pBaseGeom, false);
        if (!withMirror)
            return;
        ZGeomViewEntry* m = view->OnGeomNotify(eye, mirror->m_pBaseGeom, false);
        // The list exists as soon as the mirror geom has been notified, so it can be filled within
        // the same camera update.
        ZOldDrawIdList* list = view->FindDrawIdList(m);
        ASSERT_NE(list, nullptr);
        list->FrameUpdate();
        // While a fill list is set, notifications enter geoms for that list. The same two geoms
        // were notified just before without one, so they are now seen in both.
        view->SetFillList(list);
        for (STestGeom* g : {seen, hidden})
            view->OnGeomNotify(eye, g->m_pBaseGeom, false);
        // Null means the main list again. Left on the mirror, the next frame's first notifications
        // would be entered for the mirror instead of the main list.
        view->SetFillList(nullptr);
    };
    auto entryOf = [&](STestGeom* g) {
        return static_cast<ZGeomViewEntry*>(m_pView->GetViewEntry(g->m_pBaseGeom->m_nDrawId));
    };
    auto keysOf = [&](STestGeom* g) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < m_pView->SortList().m_lCount; ++i) {
            // Matches by the geom's first instance, so a geom that is sorted for two lists gives
            // two keys, in the ascending order of the sort list.
            if (m_pView->SortList().m_aEntries[i].m_pEntry == entryOf(g)->m_pFirstInstance)
                out.push_back(m_pView->SortList().m_aEntries[i].m_lKey);
        }
        return out;
    };
    Frame();
    ZOldDrawIdList* list = m_pView->FindDrawIdList(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Type(), ZOldDrawIdList::eMirror);
    EXPECT_EQ(list->GetGeomViewEntry(), entryOf(mirror));
    EXPECT_EQ(m_pView->FindDrawIdList(ZOldDrawIdList::kMainIndex), m_pView->MainList());
    EXPECT_TRUE(entryOf(mirror)->m_nEntryFlags & kGeomViewMirror);
    EXPECT_TRUE(entryOf(seen)->m_nEntryFlags & kGeomViewOtherList);
    const std::vector<uint32_t> keys = keysOf(seen);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], MakeSortKey(1, 1, 0, 7, 0, 0, 0)) << "the mirror's entry sorts first";
    // The list number sits in bits 24 to 27: 1 ^ 15 = 14, which is 0xE there. A difference in any
    // other bit would mean that the two entries do not describe the same prim state.
    EXPECT_EQ(keys[0] ^ keys[1], 0x0E000000u) << "list 1 against list 15, all else equal";
    EXPECT_EQ(entryOf(seen)->m_pFirstInstance->m_nListMask, (1u << 15) | (1u << 1));
    EXPECT_EQ(keysOf(hidden), std::vector<uint32_t>{MakeSortKey(1, 15, 0, 7, 0, 0, 0)})
        << "hidden in mirrors, drawn in the main list";

    Frame();
    EXPECT_EQ(keysOf(seen).size(), 2u) << "nothing changed: nothing entered twice";
    m_pView->RemoveBaseGeom(seen->m_pBaseGeom);
    // Taking the geom out clears its bits for both lists. In the next frame it counts as new to
    // each, and since the result is two keys again and not four, the old sort entries went as
    // well.
    EXPECT_EQ(entryOf(seen)->m_pFirstInstance->m_nListMask, 0u);
    Frame();
    EXPECT_EQ(keysOf(seen).size(), 2u) << "taken out of its lists, it enters both again";
    withMirror = false;
    // Without its notification the mirror geom leaves, its list is removed, and the bit of list 1
    // is cleared from the prims that were in it. A bit left behind would keep them out of the next
    // list that gets index 1.
    Frame();
    EXPECT_EQ(m_pView->FindDrawIdList(1), nullptr) << "the mirror geom left: its list went with it";
    EXPECT_EQ(entryOf(seen)->m_pFirstInstance->m_nListMask, 1u << 15);
    EXPECT_EQ(m_pView->FindDrawIdList(entryOf(mirror)), nullptr);

    m_pView->m_Reach = nullptr;
    m_pView->RemoveCameras();
    EXPECT_EQ(m_pView->HeldEntries(), 0);
}

// Mirror geoms of one mirror number share a group that goes with its last member; indices 1-14
// run out at the fifteenth list and come back when a list is removed.
TEST_F(ViewEntries, MirrorGeomsOfOneNumberShareAGroupAndListIndicesRunOut)
{
    STestGeom* a = Plain("A", Prim(0));
    STestGeom* b = Plain("B", Prim(0));
    ZGeomViewEntry* ea = m_pView->OnGeomNotify(nullptr, a->m_pBaseGeom, false);
    ZGeomViewEntry* eb = m_pView->OnGeomNotify(nullptr, b->m_pBaseGeom, false);
    ASSERT_TRUE(ea && eb);
    for (ZGeomViewEntry* e : {ea, eb}) {
        // The mirror state is written straight into the draw entries, after the view first saw the
        // geoms. The notifications of the next frame are what make the view act on it. A mirror
        // number, here 3, asks for a shared group instead of a list per geom.
        e->m_pDrawEntry->m_nFlags16 |= kGeomDrawMirror;
        e->m_pDrawEntry->m_nMirror = 3;
    }
    NextFrame();
    m_pView->OnGeomNotify(nullptr, a->m_pBaseGeom, false);
    m_pView->OnGeomNotify(nullptr, b->m_pBaseGeom, false);
    ZOldDrawIdListMirrorGroup* group = m_pView->FindDrawIdListMirrorGroup(3);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Type(), ZOldDrawIdList::eMirrorGroup);
    EXPECT_EQ(group->m_lMembers, 2u);
    EXPECT_EQ(m_pView->FindDrawIdList(2), nullptr) << "one group for both";
    m_pView->Update();
    NextFrame();
    // Only A is notified in this frame, so the Update drops B and takes it out of the group. The
    // group itself stays the same object while A is in it.
    m_pView->OnGeomNotify(nullptr, a->m_pBaseGeom, false);
    m_pView->Update();
    EXPECT_EQ(m_pView->FindDrawIdListMirrorGroup(3), group);
    EXPECT_EQ(group->m_lMembers, 1u) << "B left the group";
    NextFrame();
    m_pView->Update();
    EXPECT_EQ(m_pView->FindDrawIdListMirrorGroup(3), nullptr) << "gone with its last member";

    std::vector<ZOldDrawIdList*> lists;
    // With the main list at index 15, these fourteen take what is left, 1 to 14 in order. The next
    // request gets null, which callers of AddDrawIdList have to expect.
    for (int i = 0; i < 14; ++i)
        lists.push_back(m_pView->AddDrawIdList(ZOldDrawIdList::eMirror, nullptr));
    for (int i = 0; i < 14; ++i) {
        ASSERT_NE(lists[size_t(i)], nullptr);
        EXPECT_EQ(lists[size_t(i)]->ListIndex(), i + 1);
    }
    EXPECT_EQ(m_pView->AddDrawIdList(ZOldDrawIdList::eMirror, nullptr), nullptr) << "15 indices in use";
    // The fifth list has index 5. Once it is removed the next request gets 5, even for another
    // type of list: mirror lists and groups draw on the same indices.
    m_pView->RemoveDrawIdList(lists[4]);
    ZOldDrawIdList* again = m_pView->AddDrawIdList(ZOldDrawIdList::eMirrorGroup, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ListIndex(), 5);
    EXPECT_EQ(m_pView->FindDrawIdList(5), again);
    // Removed through the index and not through the vector, because its fifth pointer names the
    // list that is already gone and index 5 now belongs to the group made after it.
    for (int i = 1; i < 15; ++i)
        m_pView->RemoveDrawIdList(m_pView->FindDrawIdList(i));
}

// The lists live in the view's three list arrays. At the update a mirror list that has no geom
// any more is removed, its index free again, while the list of a mirror geom still seen stays.
TEST_F(ViewEntries, DrawIdListsLiveInTheViewsArraysAndAMirrorListWithoutAGeomGoesAtTheUpdate)
{
    EXPECT_EQ(m_pView->HeldDrawIdLists(), 1) << "the main list";
    STestGeom* a = Plain("A", Prim(0));
    ZGeomViewEntry* ea = m_pView->OnGeomNotify(nullptr, a->m_pBaseGeom, false);
    ASSERT_NE(ea, nullptr);
    // Marked as a mirror but given no mirror number, so the view makes a list for this geom alone
    // and not a group. The mark takes effect at the notification in the next frame.
    ea->m_pDrawEntry->m_nFlags16 |= kGeomDrawMirror;
    NextFrame();
    m_pView->OnGeomNotify(nullptr, a->m_pBaseGeom, false);
    // The cast picks the overload that looks a list up by the view entry that owns it. The calls
    // with a number look up by index.
    ZOldDrawIdList* own = m_pView->FindDrawIdList(static_cast<const ZOldDrawResource*>(ea));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->ListIndex(), 1);
    // No geom is given, so the list is not valid and is due for removal. It gets index 2 and the
    // group index 3. The group has no geom of its own either, but the member added below keeps it.
    ZOldDrawIdList* orphan = m_pView->AddDrawIdList(ZOldDrawIdList::eMirror, nullptr);
    ZOldDrawIdList* group = m_pView->AddDrawIdList(ZOldDrawIdList::eMirrorGroup, nullptr);
    ASSERT_TRUE(orphan && group);
    static_cast<ZOldDrawIdListMirrorGroup*>(group)->AddViewEntry(ea);
    EXPECT_EQ(m_pView->HeldDrawIdLists(), 4);
    EXPECT_FALSE(orphan->Valid());

    // Runs in the frame in which A was notified, so only the orphan goes and the count falls from
    // 4 to 3. The others keep their indices: a list is not renumbered when another is removed.
    m_pView->Update();
    EXPECT_EQ(m_pView->FindDrawIdList(1), own) << "its geom was seen this frame";
    EXPECT_EQ(m_pView->FindDrawIdList(2), nullptr) << "no geom: removed";
    EXPECT_EQ(m_pView->FindDrawIdList(3), group) << "groups go with their last member";
    EXPECT_EQ(m_pView->HeldDrawIdLists(), 3);
    ZOldDrawIdList* again = m_pView->AddDrawIdList(ZOldDrawIdList::eMirror, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ListIndex(), 2);
    m_pView->RemoveDrawIdList(again);
    // The member was added by hand, so it is taken out by hand before the group is removed, and
    // the entry of A is not left in a list that no longer exists.
    static_cast<ZOldDrawIdListMirrorGroup*>(group)->RemoveViewEntry(ea);
    m_pView->RemoveDrawIdList(group);

    NextFrame();
    m_pView->Update();
    EXPECT_EQ(m_pView->FindDrawIdList(1), nullptr) << "the mirror geom left: its list went with it";
    EXPECT_EQ(m_pView->HeldDrawIdLists(), 1);
}

// A group's static lights: every one of its light list but the inactive, the hidden and the
// environment lights; a disabled light is still passed on (its switching off must reach the
// draw database).
TEST_F(ViewEntries, AGroupsStaticLightsAreRegisteredButInactiveHiddenAndEnvironmentOnes)
{
    ZROOM* room = Room(m_pRoot, "Lit");
    // One light per reason to be left out, between lights that are registered. Last stands behind
    // the three excluded ones and so shows that the walk goes on past a light it skips.
    const struct {
        const char* name;
        uint32_t control;
        bool environment;
        bool registered;
    } cases[] = {
        {"Plain", 0, false, true},
        {"Disabled", ZBaseGeom::kControlDisabled, false, true},
        {"Hidden", ZBaseGeom::kControlHidden, false, false},
        {"Inactive", ZBaseGeom::kControlInactive, false, false},
        {"Env", 0, true, false},
        {"Last", 0, false, true},
    };
    std::vector<ZGEOM*> lights;
    for (const auto& c : cases) {
        constexpr unsigned kEnvironmentClass = 0x80000D;
        ZGEOM* light = c.environment ? room->CreateGeom(c.name, kEnvironmentClass, false)
                                     : static_cast<ZGEOM*>(Light(room, c.name));
        ASSERT_NE(light, nullptr) << c.name;
        // Checks the table against the object that was really made: the environment case only
        // means something if the light is of that class and the others are not.
        ASSERT_EQ(light->IsA<ZENVIRONMENT>(), c.environment) << c.name;
        light->m_pBaseGeom->m_lControl |= c.control;
        lights.push_back(light);
    }
    // Plain, Disabled and Last are counted. The result is the number of lights registered, not the
    // six in the list.
    EXPECT_EQ(m_pView->AddAllStaticLightsInGroup(room), 3);
    for (size_t i = 0; i < lights.size(); ++i) {
        const ZOldDrawResource* entry = m_pView->GetViewEntry(lights[i]->m_pBaseGeom->m_nDrawId);
        // A skipped light may have no view entry at all, so the null test comes before InUse().
        // Both sides are compared as bools, so a light registered by mistake fails as well as one
        // that is missing.
        EXPECT_EQ(entry != nullptr && entry->InUse(), cases[i].registered) << cases[i].name;
    }
    EXPECT_EQ(m_pView->AddAllStaticLightsInGroup(nullptr), 0);
}

// Builds a mix of entries in two views, some in use, some waiting for release and some shared
// between both, and checks that one flush empties the tables, the counts, the queue and the post
// filter's lists.
TEST_F(ViewEntries, FlushLeavesNothing)
{
    SReachingView* other = AddView(2);
    std::vector<uint32_t> ids;
    std::vector<STestGeom*> geoms;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "R" + std::to_string(i);
        ZROOM* room = Room(m_pRoot, name.c_str());
        STestGeom* g = Plain(("G" + std::to_string(i)).c_str(), Prim(0));
        STestLight* l = Light(room, ("L" + std::to_string(i)).c_str());
        geoms.push_back(g);
        for (ZOldViewBase* view : {static_cast<ZOldViewBase*>(m_pView), static_cast<ZOldViewBase*>(other)}) {
            ASSERT_NE(view->OnRoomNotify(room, nullptr), nullptr);
            ASSERT_NE(view->OnGeomNotify(nullptr, g->m_pBaseGeom, false), nullptr);
            ASSERT_NE(view->OnLightNotify(l->m_pBaseGeom), nullptr);
        }
        // Recorded while the entries are alive, since the owners' draw ids return to 0 when their
        // draw entries are released.
        ids.insert(ids.end(), {room->m_pBaseGeom->m_nDrawId, g->m_pBaseGeom->m_nDrawId, l->m_pBaseGeom->m_nDrawId});
    }
    // Half of the geoms left already and wait in the queue.
    NextFrame();
    // Twenty of the forty geoms are visited again in the first view. Its Update then drops the
    // other twenty together with the unvisited rooms and lights, while the second view is not
    // updated and keeps all of its own.
    for (int i = 0; i < 20; ++i)
        m_pView->OnGeomNotify(nullptr, geoms[size_t(i)]->m_pBaseGeom, false);
    m_pView->Update();
    // The post filter's lists point at the view's prim instances: they are emptied too.
    m_pView->EnablePostfilter();
    ZPostFilter* filter = m_pView->GetPostfilter();
    ASSERT_NE(filter, nullptr);
    for (ZOldDrawSortListBase* list : {static_cast<ZOldDrawSortListBase*>(&filter->m_BloomList),
                                       static_cast<ZOldDrawSortListBase*>(&filter->m_DepthBlurList),
                                       static_cast<ZOldDrawSortListBase*>(&filter->m_FirstPersonList)}) {
        // Each list gets a made-up entry with key 5, so the checks after the flush can see that
        // the count and the first entry were both cleared.
        list->m_lCount = 1;
        list->Entries()[0].m_lKey = 5;
    }

    m_pDraw->Flush();
    for (ZOldDrawSortListBase* list : {static_cast<ZOldDrawSortListBase*>(&filter->m_BloomList),
                                       static_cast<ZOldDrawSortListBase*>(&filter->m_DepthBlurList),
                                       static_cast<ZOldDrawSortListBase*>(&filter->m_FirstPersonList)}) {
        EXPECT_EQ(list->m_lCount, 0u);
        EXPECT_EQ(list->Entries()[0].m_lKey, 0u);
    }
    for (ZOldViewBase* view : {static_cast<ZOldViewBase*>(m_pView), static_cast<ZOldViewBase*>(other)}) {
        EXPECT_EQ(view->HeldEntries(), 0);
        EXPECT_EQ(view->EnteredRooms() + view->EnteredGeoms() + view->EnteredLights(), 0);
        // Goes through the whole table instead of the ids used here, so an entry left in an
        // unexpected slot is found too.
        for (uint32_t id = 0; id < ZOldViewBase::kViewTableSlots; ++id)
            ASSERT_EQ(view->GetViewEntry(id), nullptr) << id;
    }
    EXPECT_EQ(m_pDraw->QueuedCount(), 0u);
    for (uint32_t id : ids)
        EXPECT_EQ(m_pDraw->GetDrawIdEntry(id), nullptr) << id;
}

// Tests collection with the plain view class: scenes of rooms, doors and geoms are walked through
// CollectVisible or CollectGroupTree from a fixed eye. Those calls register what they find, and
// Update must follow before what was not found goes out of use.
class ViewCollect : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        m_pView = static_cast<ZOldViewBase*>(m_pDraw->CreateView(m_pRender, 1, 0));
        m_pDraw->Flush();
    }
    // A door in the plane z = at between two rooms, both ways, half-size 2.
    void Door(ZROOM* near, ZROOM* far, float at, bool closed = false)
    {
        const float centre[3] = {0, 0, at};
        const float back[3] = {0, 0, -1}, forth[3] = {0, 0, 1};
        // The same opening is added once per room. The normals are opposite, each pointing back
        // into the room that gets the exit, so the door can be walked from both sides.
        AddExit(near, far, centre, back, closed);
        AddExit(far, near, centre, forth, closed);
    }
    void AddExit(ZROOM* from, ZROOM* to, const float* centre, const float* normal, bool closed)
    {
        const float up[3] = {0, 1, 0};
        float u[3];
        // The side vector turns round with the normal, so the corners of the way back run in the
        // opposite direction to those of the way there, as seen from one fixed side. Their
        // distance from the centre is 2 in both directions.
        vcross(u, normal, up);
        ZROOM::ZExit exit{};
        const float s[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i)
                exit.m_Corners[k][i] = centre[i] + s[k][0] * 2 * u[i] + s[k][1] * 2 * up[i];
        exit.m_pNeighbor = to;
        exit.m_nFlags = uint8_t(ZROOM::kExitToNeighbor | (closed ? ZROOM::kExitClosed : 0));
        // The exits are one array, so adding a door copies it into a longer one and frees the old.
        // New exits go to the end: a room's exit index is the order in which its doors were made,
        // and a pointer into the old array is no longer valid.
        auto* grown = new ZROOM::ZExit[from->m_nExits + 1];
        for (uint32_t i = 0; i < from->m_nExits; ++i)
            grown[i] = from->m_pExits[i];
        grown[from->m_nExits] = exit;
        delete[] from->m_pExits;
        from->m_pExits = grown;
        ++from->m_nExits;
        m_Exits.insert(from);
    }
    void TearDown() override
    {
        // The arrays were allocated by AddExit, so they are freed here, with the pointer and count
        // reset, before the base TearDown runs and while the rooms can still be reached through
        // m_Exits.
        for (ZROOM* room : m_Exits) {
            delete[] room->m_pExits;
            room->m_pExits = nullptr;
            room->m_nExits = 0;
        }
        DrawSceneTest::TearDown();
    }
    STestGeom* At(ZGROUP* room, const char* name, float x, float z)
    {
        STestGeom* g = Object(room, name);
        g->m_pBaseGeom->m_lPrim = Prim(0);
        const float pos[3] = {x, 0, z};
        g->m_pBaseGeom->SetPos(pos);
        return g;
    }
    // True only for an entry in use. A draw id of 0 means the geom has no draw entry, and an entry
    // that merely waits in the release queue counts as not entered.
    bool Entered(ZGEOM* geom) const
    {
        const ZOldDrawResource* e = geom->m_pBaseGeom->m_nDrawId ? m_pView->GetViewEntry(geom->m_pBaseGeom->m_nDrawId) : nullptr;
        return e && e->InUse();
    }
    int Collect(ZROOM* cameraRoom)
    {
        const SWalkCamera eye = WalkEye();
        // Without a camera room the count is 0, so the null pointer in the one-element array is
        // not looked at. This is the case of a camera that stands in no room.
        return m_pView->CollectVisible(&cameraRoom, cameraRoom ? 1 : 0, eye, kWalkEyePlanes, m_pRoot, nullptr);
    }

    ZOldViewBase* m_pView = nullptr;
    std::set<ZROOM*> m_Exits;
};

// Three rooms stand in a row along z with an open door at 10 and a closed one at 20. After the
// first pass the second door is opened and closed again, and finally the same scene is collected
// by group tree, where doors have no part.
TEST_F(ViewCollect, RoomsSeenThroughOpenDoorsGiveTheirVisibleGeomsAndLights)
{
    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* b = Room(m_pRoot, "B");
    ZROOM* c = Room(m_pRoot, "C");
    STestGeom* front = At(a, "Front", 0, 5);
    STestGeom* behind = At(a, "Behind", 0, -5);
    STestGeom* hidden = At(a, "Hidden", 1, 5);
    hidden->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden;
    STestLight* lamp = Light(a, "Lamp");
    const float lampAt[3] = {0, 1, 6};
    lamp->m_pBaseGeom->SetPos(lampAt);
    STestGeom* through = At(b, "Through", 0, 15);
    STestGeom* aside = At(b, "Aside", 30, 15);   // in the camera window, not in the door's
    STestGeom* far = At(c, "Far", 0, 25);
    Door(a, b, 10);
    Door(b, c, 20, true);

    // Counts the geoms and lights that passed: Front, Through and Lamp. Rooms are not in this
    // number; they are checked separately below.
    EXPECT_EQ(Collect(a), 3);
    EXPECT_EQ(m_pView->WalkedRooms(), 3) << "A, B and the root group";
    EXPECT_TRUE(Entered(front));
    EXPECT_TRUE(Entered(through));
    EXPECT_TRUE(Entered(lamp));
    EXPECT_FALSE(Entered(behind)) << "behind the near plane";
    EXPECT_FALSE(Entered(hidden));
    EXPECT_FALSE(Entered(aside)) << "outside the door's window";
    EXPECT_FALSE(Entered(far)) << "behind a closed door";
    EXPECT_EQ(m_pView->EnteredRooms(), 3);
    for (ZGEOM* g : {static_cast<ZGEOM*>(front), static_cast<ZGEOM*>(through), static_cast<ZGEOM*>(lamp)})
        EXPECT_FALSE(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlCollected) << "marks live for one pass";
    for (ZROOM* r : {a, b, c}) {
        // The walk leaves its working state on the rooms themselves, so it must be cleared again
        // at the end, also for C, which was not entered. A mark left behind could make the next
        // walk take the room as already visited.
        EXPECT_EQ(r->m_pWalkEntry, nullptr);
        EXPECT_EQ(r->m_nWalkMark, 0);
    }

    // The door opens: the far room is seen the next frame; it closes: it leaves the frame after.
    NextFrame();
    // Exit 1 of B is the door to C, as exit 0 is the way back to A made by the first Door call.
    // C's own exit stays closed, which does not matter: the walk goes from B to C.
    b->m_pExits[1].m_nFlags &= uint8_t(~ZROOM::kExitClosed);
    Collect(a);
    m_pView->GetVisible();
    // Collecting by itself does not drop anything. It is this Update, in the same frame as the
    // collection, that keeps what was found and lets the rest go.
    m_pView->Update();
    EXPECT_TRUE(Entered(far));
    EXPECT_TRUE(Entered(front)) << "collected again this frame";
    NextFrame();
    b->m_pExits[1].m_nFlags |= ZROOM::kExitClosed;
    Collect(a);
    m_pView->GetVisible();
    m_pView->Update();
    EXPECT_FALSE(Entered(far));
    EXPECT_EQ(m_pView->EnteredRooms(), 3) << "C left with its geom";
    EXPECT_TRUE(Entered(through));

    // A camera that disables gates walks the group tree: doors do not matter, the camera planes
    // do; a hidden group hides what it holds.
    NextFrame();
    STestGeom* outer = At(c, "Outer", 0, 30);
    ZROOM* closet = Room(c, "Closet");
    STestGeom* stored = At(closet, "Stored", 0, 28);
    // Stored has no flag of its own. It is left out because the walk does not go into a hidden
    // group, and so a hidden group hides its whole subtree.
    closet->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden;
    // A group with its skip flag (a menu layer's camera root) is left to its own camera; the GUI
    // hit-test mark in the geom flags (every window manager carries it) keeps nothing out.
    ZROOM* layer = Room(c, "Layer");
    STestGeom* layered = At(layer, "Layered", 0, 29);
    layer->SetGroupControl(kGroupWalkSkip, 0);
    ZROOM* gui = Room(c, "Gui");
    STestGeom* window = At(gui, "Window", 0, 27);
    gui->m_GeomControl |= 0x400;
    const SWalkCamera eye = WalkEye();
    m_pView->CollectGroupTree(m_pRoot, eye, kWalkEyePlanes, nullptr);
    m_pView->Update();
    for (ZGEOM* g : {static_cast<ZGEOM*>(front), static_cast<ZGEOM*>(through), static_cast<ZGEOM*>(far),
                     static_cast<ZGEOM*>(outer), static_cast<ZGEOM*>(lamp), static_cast<ZGEOM*>(window)})
        EXPECT_TRUE(Entered(g)) << g->m_pBaseGeom->DisplayName();
    for (ZGEOM* g : {static_cast<ZGEOM*>(behind), static_cast<ZGEOM*>(hidden), static_cast<ZGEOM*>(aside),
                     static_cast<ZGEOM*>(stored), static_cast<ZGEOM*>(layered)})
        EXPECT_FALSE(Entered(g)) << g->m_pBaseGeom->DisplayName();
    for (ZROOM* r : {a, b, c})
        EXPECT_NE(m_pView->GetViewEntry(r->m_pBaseGeom->m_nDrawId), nullptr) << "rooms are registered as met";
    // Its own camera's walk starts at it and draws what it holds.
    NextFrame();
    // The skip flag is still set on the layer. It is tested when the walk meets a group as a
    // child, not on the group the walk starts from, otherwise the layer's own camera would draw
    // nothing.
    m_pView->CollectGroupTree(layer, eye, kWalkEyePlanes, nullptr);
    m_pView->Update();
    EXPECT_TRUE(Entered(layered));
}

// An attached room's static records are tested with the far plane moved out, so one beyond the
// camera's far distance is still collected; the camera room's own are cut off as before.
TEST_F(ViewCollect, AnAttachedRoomsStaticsAreNotCutOffByTheFarPlane)
{
    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* x = Room(m_pRoot, "X");
    // There is no door between the rooms, so the attachment is the only way X can be reached from
    // A.
    a->m_rAttached1 = x->GetRef();
    // Both far geoms lie at the same place, so the different results below come from the room that
    // holds them and not from their position.
    STestGeom* farInA = At(a, "FarInA", 0, 1500);
    STestGeom* farInX = At(x, "FarInX", 0, 1500);
    STestGeom* behindInX = At(x, "BehindInX", 0, -5);
    Collect(a);
    EXPECT_FALSE(Entered(farInA)) << "beyond the far plane";
    EXPECT_TRUE(Entered(farInX)) << "an attached room's far plane is moved out";
    EXPECT_FALSE(Entered(behindInX)) << "the other planes still hold";
    EXPECT_EQ(x->m_nWalkMark, 0);
}

// A boned dynamic object brings the geoms on its bones: a plain one, and a group's drawable
// descendants; hidden ones, those under a hidden group and a group of its own stay out, and an
// attachment whose geom has gone is dropped.
TEST_F(ViewCollect, ABonedObjectsAttachedGeomsAreCollectedWithIt)
{
    ZLNKOBJ* body = Link("Body", 4);
    const float at[3] = {0, 0, 5};
    body->m_pBaseGeom->SetPos(at);
    body->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDynamic;
    // Attached after the dynamic flag is set, which puts the body among the root's dynamic
    // objects. With no camera room these are tested and the root's static ones are not, so the
    // sword and the others can come in only through the body.
    body->m_pBaseGeom->AttachToRoomsDrawLists(m_pRoot);
    ZBoneModifyBase* modifier = LnkObjRender(body)->m_pBoneModifier;
    modifier->m_bMode = 2;
    STestGeom* sword = At(m_pRoot, "Sword", 0, -50);   // behind the camera: carried all the same
    STestGeom* cloak = At(m_pRoot, "Cloak", 0, 6);
    cloak->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden;
    ZGROUP* belt = Group(m_pRoot, "Belt");
    STestGeom* pouch = At(belt, "Pouch", 0, 6);
    STestGeom* dark = At(belt, "Dark", 0, 6);
    dark->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInactive;
    ZGROUP* bag = Group(m_pRoot, "Bag");
    bag->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInactive;
    STestGeom* coin = At(bag, "Coin", 0, 6);
    STestGeom* gone = At(m_pRoot, "Gone", 0, 6);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, zero[3] = {};
    // Five attachments are made. Pouch, Dark and Coin are not among them: they can come only
    // through the groups Belt and Bag.
    for (ZGEOM* g : {static_cast<ZGEOM*>(sword), static_cast<ZGEOM*>(cloak), static_cast<ZGEOM*>(belt),
                     static_cast<ZGEOM*>(bag), static_cast<ZGEOM*>(gone)})
        ASSERT_TRUE(modifier->AddAttachment(g->GetRef(), 1, identity, zero));
    // Deleted after it was attached, so the modifier still holds a reference that no longer leads
    // to a geom when the collection runs.
    gone->Delete();

    // The sword passes though it lies behind the camera, as attached geoms are not tested against
    // the planes. Belt is a group and is not counted itself; Pouch, which it holds, is.
    EXPECT_EQ(Collect(nullptr), 3) << "the body, the sword and the pouch";
    EXPECT_TRUE(Entered(body));
    EXPECT_TRUE(Entered(sword));
    EXPECT_TRUE(Entered(pouch));
    for (ZGEOM* g : {static_cast<ZGEOM*>(cloak), static_cast<ZGEOM*>(dark), static_cast<ZGEOM*>(coin)})
        EXPECT_FALSE(Entered(g)) << g->m_pBaseGeom->DisplayName();
    // Five were attached and only the deleted one is dropped. Cloak and the inactive Bag stay
    // attached though they are not drawn now, so they can come back when their flags change.
    EXPECT_EQ(modifier->m_iAttachments, 4) << "the attachment whose geom went is dropped";
    const auto* bodyEntry = static_cast<ZGeomViewEntry*>(m_pView->GetViewEntry(body->m_pBaseGeom->m_nDrawId));
    const auto* swordEntry = static_cast<ZGeomViewEntry*>(m_pView->GetViewEntry(sword->m_pBaseGeom->m_nDrawId));
    // The link is made between the shared draw entries, not between the view entries: the sword's
    // draw entry names the body's as its owner.
    EXPECT_EQ(swordEntry->m_pDrawEntry->Owner(), bodyEntry->m_pDrawEntry);
    EXPECT_NE(swordEntry->m_pDrawEntry->m_pMatrixEntry, nullptr) << "the modifier has a type";
    EXPECT_FALSE(sword->m_pBaseGeom->m_lControl & ZBaseGeom::kControlCollected);
}

// A light of a room that was just switched off or disabled is passed on once (its own changed
// flag or the light-list control flag), so that what it lit is told; otherwise it stays out.
TEST_F(ViewCollect, ALightJustSwitchedOffIsPassedOnOnce)
{
    ZROOM* a = Room(m_pRoot, "A");
    const float at[3] = {0, 1, 6};
    STestLight* changed = Light(a, "Changed");
    STestLight* pending = Light(a, "Pending");
    STestLight* quiet = Light(a, "Quiet");
    for (STestLight* l : {changed, pending, quiet}) {
        l->m_pBaseGeom->SetPos(at);
        // All three are disabled and stand at the same visible place, so the flags set next are
        // the only difference between them. Quiet gets neither and shows what happens to a light
        // that has been off for longer.
        l->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDisabled;
    }
    changed->m_lLightFlags |= ZLIGHT::kLightChanged;
    pending->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlLightPending;
    Collect(a);
    EXPECT_TRUE(Entered(changed));
    EXPECT_TRUE(Entered(pending));
    EXPECT_FALSE(Entered(quiet));
}

// With no camera room there is no walk through doors. The root group takes the place of a room,
// and of what it holds only the dynamic objects are tested, against the camera's planes.
TEST_F(ViewCollect, ACameraOutsideEveryRoomStillTestsTheRootGroupsDynamics)
{
    ZROOM* a = Room(m_pRoot, "A");
    STestGeom* inA = At(a, "InA", 0, 5);
    STestGeom* still = At(m_pRoot, "Still", 0, 6);
    STestGeom* ahead = At(m_pRoot, "Ahead", 0, 5);
    STestGeom* behind = At(m_pRoot, "Behind", 0, -5);
    for (STestGeom* g : {ahead, behind}) {
        // The flag is set before the geom is attached to the draw lists, as with the other dynamic
        // objects in these tests. Still stays static and serves as the counterexample.
        g->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDynamic;
        g->m_pBaseGeom->AttachToRoomsDrawLists(m_pRoot);
    }
    EXPECT_EQ(Collect(nullptr), 1);
    EXPECT_EQ(m_pView->WalkedRooms(), 1);
    EXPECT_NE(m_pView->GetViewEntry(m_pRoot->m_pBaseGeom->m_nDrawId), nullptr) << "the root joined as a room";
    EXPECT_TRUE(Entered(ahead)) << "a dynamic object of the root, against the camera planes alone";
    EXPECT_FALSE(Entered(behind));
    EXPECT_FALSE(Entered(inA)) << "no room holds the camera";
    EXPECT_FALSE(Entered(still)) << "the root's static records are not tested";
    EXPECT_FALSE(ahead->m_pBaseGeom->m_lControl & ZBaseGeom::kControlCollected);
}

}  // namespace
