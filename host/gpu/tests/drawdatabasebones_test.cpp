// The desktop draw database's bones and shadows without a GPU: deform bones bounded by the bind
// matrices the prim record really holds, default bones that reset the deform bones and the bone
// lighting, and the shadows handed to the first view; and the view's resident entries keeping
// their places through the sort list's merges.
#include "engine/actors/lnkobjrender.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/bonematrices.h"
#include "engine/render/drawentries.h"
#include "engine/render/postfilter.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/animphys/humanstate.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawdatabaseframe.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/desktopdrawtest.h"
#include "host/gpu/shadowmap.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kvntest;

namespace {

// Runs the desktop draw database through scenes built in memory and compares the numbers it leaves
// in bone blocks, sort lists, light sets, scissors and filters. A test links a body or geom, hands
// its base geom to m_pSdl through OnGeomNotify to get a draw entry, runs a single pass, reads the
// results back from the entry or the view, and in the longer cases gives the entry back with
// Leave. Passes work on whatever is in use at that moment, so the order of notify, pass and leave
// is part of what is tested. Sentinel values written before a pass show which data it left alone.
class DrawDatabaseBones : public DesktopDrawTest {
protected:
    // The main camera entry of a view can be a local of the test body, so the views must drop
    // their pointers before the base teardown runs.
    void TearDown() override
    {
        for (uint32_t v = 0; v < m_pSdl->ViewCount(); ++v)
            static_cast<ZOldViewSDL*>(m_pSdl->GetViewByIndex(int(v)))->SetMainCameraEntry(nullptr);
        DesktopDrawTest::TearDown();
    }
    // A boned body of two bones whose prim record names `bindMatrices` bind matrices in a block
    // of `bindBlock` matrices (no block when 0).
    ZGeomDrawEntry* Body(uint16_t recordBones, uint32_t bindBlock)
    {
        // The 144-byte record carries its own bone count at 72 and the handle of its bind matrices
        // at 92. Both can disagree with the two bones the body is linked with, and the bounds test
        // depends on that.
        const uint32_t prim = Prim(1, 144);
        SetField(prim, 72, recordBones);
        if (bindBlock) {
            // A bind matrix is 12 floats, 48 bytes, so a block for two takes 96 bytes.
            const uint32_t bind = Prim(0, bindBlock * 48);
            auto* m = reinterpret_cast<float*>(g_apPrimHandleToPointerTable[bind]);
            // Matrix 0 runs from 0.5 to 3.25 and matrix 1 from 1.0 to 3.75, so composing with the
            // wrong matrix changes the result.
            for (uint32_t i = 0; i < bindBlock; ++i) {
                for (int k = 0; k < 12; ++k)
                    m[12 * i + k] = float(i + 1) * 0.5f + float(k) * 0.25f;
            }
            SetField(prim, 92, bind);
        }
        ZLNKOBJ* body = Link("Body", 2, prim);
        ZGeomDrawEntry* entry = m_pSdl->OnGeomNotify(body->m_pBaseGeom);
        EXPECT_NE(entry, nullptr);
        // EXPECT_NE does not stop the helper, so a null entry is skipped here and returned for the
        // caller to assert on.
        if (entry) {
            auto* bones = static_cast<float*>(entry->Bones());
            // The values cycle from -1.5 to 2.5 in steps of five. Twelve is no multiple of five,
            // so the second bone starts at 0.5 instead of -1.5 and the two bones differ.
            for (int k = 0; k < 24; ++k)
                bones[k] = float(k % 5) - 1.5f;
        }
        return entry;
    }
    // Copies the first n deform matrices, 12 floats apiece, so that they compare as a vector. The
    // caller keeps n within the entry's bone count.
    static std::vector<float> Deform(const ZGeomDrawEntry* entry, int n)
    {
        const auto* d = static_cast<const float*>(entry->DeformBones());
        return std::vector<float>(d, d + 12 * n);
    }
};

TEST_F(DrawDatabaseBones, DeformBonesNeverReadPastTheBindMatricesOfTheRecord)
{
    struct SCase {
        const char* name;
        uint16_t recordBones;
        uint32_t bindBlock;   // matrices the bind block holds (0 none)
        int composed;         // deform bones composed
    };
    // The expected count is the smallest of the body's two bones, the record's count and the
    // matrices in the block. With a count of 2 and a block of 1, a single matrix is composed.
    const SCase cases[] = {
        {"both bones", 2, 2, 2},
        {"the record names one", 1, 2, 1},
        {"the block holds one", 2, 1, 1},
        {"no bind matrices", 2, 0, 0},
        {"the record names none", 0, 2, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZGeomDrawEntry* entry = Body(c.recordBones, c.bindBlock);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->m_nBones, 2);
        auto* deform = static_cast<float*>(entry->DeformBones());
        // 99 marks matrices the pass has not written, since the block's earlier content proves
        // nothing.
        for (int k = 0; k < 24; ++k)
            deform[k] = 99.0f;
        m_pSdl->CreateDeformBones();
        // Starting from the same sentinel makes the comparison cover both halves: composed
        // matrices must match, and those past the bound must still read 99.
        std::vector<float> expected(24, 99.0f);
        // With nothing to compose the bind handle may be 0, so it is not looked up.
        if (c.composed) {
            uint32_t size = 0;
            const auto* bind = reinterpret_cast<const float*>(
                PrimBlock(BlockField<uint32_t>(PrimBlock(entry->m_pGeom->m_lPrim), 144, 92), &size));
            // The expected matrices come from the bone kernel itself with the bounded count, so
            // this checks how many matrices are composed and from which inputs, not the
            // arithmetic.
            VU0ExecBoneMats(static_cast<const ZBone*>(entry->Bones()), bind,
                            reinterpret_cast<ZMatrix*>(expected.data()), c.composed);
        }
        EXPECT_EQ(Deform(entry, 2), expected);
        // Takes the body out of use so that the next case's pass does not work on it as well.
        m_pSdl->Leave(entry);
    }
}

TEST_F(DrawDatabaseBones, TheBonePassGroupsTheBodiesInUseAndTakesTheirDistances)
{
    std::vector<ZLNKOBJ*> bodies;
    std::vector<ZGeomDrawEntry*> entries;
    for (const char* name : {"A", "B", "C"}) {
        bodies.push_back(Link(name, 2));
        entries.push_back(m_pSdl->OnGeomNotify(bodies.back()->m_pBaseGeom));
        ASSERT_NE(entries.back(), nullptr);
        // 5 stands for a distance from an earlier frame; whether it survives the pass tells which
        // bodies were visited.
        LnkObjRender(bodies.back())->m_pBoneModifier->m_fCameraDistance = 5.0f;
    }
    // B leaves before the pass, so it must be missing from the group figures and keep its distance
    // of 5.
    m_pSdl->Leave(entries[1]);
    m_pSdl->UpdateBoneModifiers();
    EXPECT_EQ(m_pSdl->m_alBoneGroupFigures[0], 0u);
    EXPECT_EQ(m_pSdl->m_alBoneGroupFigures[1], 0u);
    EXPECT_EQ(m_pSdl->m_alBoneGroupFigures[2], 2u) << "without animation states every body in use is plain";
    // No view holds them: as far as the views go.
    EXPECT_GT(LnkObjRender(bodies[0])->m_pBoneModifier->m_fCameraDistance, 1e18f);
    EXPECT_EQ(LnkObjRender(bodies[1])->m_pBoneModifier->m_fCameraDistance, 5.0f) << "the body that left";
    EXPECT_GT(LnkObjRender(bodies[2])->m_pBoneModifier->m_fCameraDistance, 1e18f);

    // What sorts a body: its model's animation state and its bone modifier's animating.
    SBoneGroupItemSDL item = ZOldDrawSDL::BoneGroupItem(entries[0]);
    EXPECT_FALSE(item.m_bHasState);
    EXPECT_FALSE(item.m_bPlayer);
    EXPECT_TRUE(item.m_bDoAnimations);
    ZHumanState state;
    // The state is a local of this test, so the model's pointer is cleared again straight after
    // the item is built. The item's flags are already worked out by then and can be checked
    // afterwards.
    bodies[0]->m_AnimModel.m_pState = &state;
    LnkObjRender(bodies[0])->m_pBoneModifier->m_bPassive = true;
    item = ZOldDrawSDL::BoneGroupItem(entries[0]);
    bodies[0]->m_AnimModel.m_pState = nullptr;
    EXPECT_TRUE(item.m_bHasState);
    EXPECT_FALSE(item.m_bDoAnimations) << "a body come to rest does not animate";
}

TEST_F(DrawDatabaseBones, ResetDefaultBonesMakeIdentityDeformBonesAndForgetTheBoneLighting)
{
    ZGeomDrawEntry* entry = Body(2, 2);
    ASSERT_NE(entry, nullptr);
    m_pSdl->CreateDeformBones();
    // Dirties bytes 32 to 143 of the bone block. The marker at 44 and the float at 48 both lie
    // inside, so the values checked below can come only from the reset.
    std::memset(entry->m_pBoneBlock + 32, 0x11, 16 * 7);
    m_pSdl->CreateDefaultBones(entry, false, 0);
    // Element 1 is 0 in the identity layout, so a non-zero value here proves that the composed
    // matrix is still in place.
    EXPECT_NE(Deform(entry, 1)[1], 0.0f) << "without reset the deform bones stay";
    m_pSdl->CreateDefaultBones(entry, true, 0);
    // The rows are stored in the order z, y, x and then translation, so the ones stand at 2, 4 and
    // 6 and not on the usual diagonal.
    const std::vector<float> identity = {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0};  // x row at 6-8
    std::vector<float> both = identity;
    both.insert(both.end(), identity.begin(), identity.end());
    EXPECT_EQ(Deform(entry, 2), both);
    int32_t marker = 0;
    std::memcpy(&marker, entry->m_pBoneBlock + 44, 4);
    EXPECT_EQ(marker, -1) << "the bone lighting is computed afresh";
    EXPECT_EQ(reinterpret_cast<const float*>(entry->m_pBoneBlock + 32 + 16)[0], 0.0f);
}

TEST_F(DrawDatabaseBones, AShadowGoesToTheFirstViewForAReceiverWithADrawId)
{
    STestGeom* floor = Plain("Floor", Prim(0));
    STestGeom* caster = Plain("Caster", Prim(0));
    // The request counter may already have been raised, so the test compares the difference.
    const unsigned before = ShadowMapRequests();
    // The refusals lift one obstacle at a time: first there is no view, then no receiver, then a
    // receiver without a draw id. The caster is never notified, so it needs no draw id of its own.
    EXPECT_FALSE(m_pSdl->QueueShadow(caster->m_pBaseGeom, floor->m_pBaseGeom, 1.0f)) << "no view yet";
    ASSERT_NE(m_pSdl->CreateView(m_pRender, 1, 1), nullptr);
    EXPECT_FALSE(m_pSdl->QueueShadow(caster->m_pBaseGeom, nullptr, 1.0f)) << "no receiver";
    EXPECT_FALSE(m_pSdl->QueueShadow(caster->m_pBaseGeom, floor->m_pBaseGeom, 1.0f)) << "no draw id";
    ASSERT_NE(m_pSdl->OnGeomNotify(floor->m_pBaseGeom), nullptr);
    EXPECT_TRUE(m_pSdl->QueueShadow(caster->m_pBaseGeom, floor->m_pBaseGeom, 0.5f));
    m_pSdl->DrawShadow(caster->m_pBaseGeom, floor->m_pBaseGeom, nullptr, 0);
    // The accepted QueueShadow and the DrawShadow make two requests; the three refused calls add
    // none.
    EXPECT_EQ(ShadowMapRequests() - before, 2u);
}

TEST_F(DrawDatabaseBones, ResidentEntriesKeepTheirPlacesThroughTheMerges)
{
    auto* view = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 1));
    ASSERT_NE(view, nullptr);
    ZCameraViewEntrySDL camera;
    // The leading 1 of the resident keys 0x1f73ffff and 0x1f9bfffd matches this list position.
    camera.m_nListPosition = 1;
    const int32_t saved = Settings()->m_lShadowDetail;
    // The setting is shared, so its old value is kept for the end. It is set before the camera
    // goes in, because the two resident entries are counted right after that.
    Settings()->m_lShadowDetail = 1;
    view->SetMainCameraEntry(&camera);
    ASSERT_EQ(view->AlwaysDrawCount(), 2u);

    // Instances of the default camera before the break (layer 0), between the break and the
    // post filter (layer 8) and behind it (layer 10), and one of the next camera.
    const uint32_t keys[] = {0x2f000001u, 0x1fa00000u, 0x1f800000u, 0x1f000000u};
    ZPrimInstViewEntry instances[4];
    SDrawSortEntry fresh[4];
    for (int i = 0; i < 4; ++i) {
        instances[i].m_nFlags |= kDrawFlagInUse;
        // A non-zero list mask keeps an instance in the list; clearing it below is what makes the
        // second merge drop it.
        instances[i].m_nListMask = uint16_t(1u << 15);
        fresh[i] = SDrawSortEntry{keys[i], &instances[i]};
    }
    ZOldDrawSortList<4096>& sorted = view->SortList();
    sorted.UpdatePrimInstanceEnters(fresh, 4, 4, view);
    auto keysOf = [&] {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < sorted.m_lCount; ++i)
            out.push_back(sorted.m_aEntries[i].m_lKey);
        return out;
    };
    EXPECT_EQ(keysOf(), (std::vector<uint32_t>{0x1f000000u, 0x1f73ffffu, 0x1f800000u, 0x1f9bfffdu, 0x1fa00000u,
                                               0x2f000001u}));
    // Every instance goes: the resident entries stay.
    for (ZPrimInstViewEntry& i : instances)
        i.m_nListMask = 0;
    // No new entries are passed, so this merge can only remove. The resident entries have to
    // survive although no instance is left around them.
    sorted.UpdatePrimInstanceEnters(fresh, 0, 4, view);
    EXPECT_EQ(keysOf(), (std::vector<uint32_t>{0x1f73ffffu, 0x1f9bfffdu}));
    EXPECT_EQ(sorted.m_aEntries[1].m_pEntry->m_pOwner->m_pCamera, &camera) << "drawn with the default camera";

    // A flush empties the sort list; the next refresh lists them again, once.
    view->ClearSortList();
    EXPECT_EQ(view->AlwaysDrawCount(), 0u);
    view->RefreshAlwaysDraw();
    // The second refresh must find the entries already listed and add no duplicates.
    view->RefreshAlwaysDraw();
    EXPECT_EQ(keysOf(), (std::vector<uint32_t>{0x1f73ffffu, 0x1f9bfffdu}));
    Settings()->m_lShadowDetail = saved;
}

TEST_F(DrawDatabaseBones, ARelitGeomGathersItsLightsAndAFreedOneForgetsThem)
{
    struct SCase {
        const char* name;
        uint32_t primFlags;      // prim word at 16: 0x80 lit per vertex
        bool lightChanged;       // the geom's lights changed before the pass
        uint32_t lights;         // lights in its set after the pass (none: no set)
    };
    // The first two cases reach the same relighting by different ways, a flag of the prim and a
    // mark on the geom. The third has neither, so the lamp must not be gathered.
    const SCase cases[] = {
        {"a prim lit per vertex marks its geom", 0x80, false, 1},
        {"a geom whose lights changed", 0, true, 1},
        {"an unlit geom whose lights stayed", 0, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t prim = Prim(0);
        SetField(prim, 16, c.primFlags);
        STestGeom* box = Plain(c.name, prim);
        STestLight* lamp = Light(m_pRoot, "Lamp");
        const uint32_t record = LightPrim(1, 0, 1000, 0x00406080);
        SetField(record, 44, 1.0f);
        lamp->m_pBaseGeom->m_lPrim = record;
        Reach(lamp, box);
        ASSERT_NE(m_pSdl->OnLightNotify(lamp->m_pBaseGeom), nullptr);
        // The light's coming is settled: only what the case does marks the geom.
        box->m_pBaseGeom->m_lControl &= ~uint32_t(ZBaseGeom::kControlLightChanged);
        ZGeomDrawEntry* entry = m_pSdl->OnGeomNotify(box->m_pBaseGeom);
        ASSERT_NE(entry, nullptr);
        if (c.lightChanged)
            box->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlLightChanged;
        // An instance of the geom's prim, as a view makes it.
        ZPrimInstDrawEntry instance;
        instance.m_pGeomEntry = entry;
        ASSERT_TRUE(m_pSdl->PrimInstanceCreate(&instance, reinterpret_cast<SPrims*>(g_apPrimHandleToPointerTable[prim]),
                                               entry));
        // The pass consumes the mark: it gathers the lights of marked geoms and clears
        // kControlLightChanged, which is checked next.
        m_pSdl->UpdateLight();
        m_pSdl->PrimInstanceFree(&instance);
        EXPECT_FALSE(box->m_pBaseGeom->m_lControl & ZBaseGeom::kControlLightChanged);
        const SLightSetSDL* set = LightsForGeom(entry);
        // A missing set counts as 0, so the unlit case passes without a set.
        EXPECT_EQ(set ? set->m_lCount : 0u, c.lights);
        // The entry goes: a later geom in its place starts without its lights.
        m_pSdl->GeomFree(entry);
        EXPECT_EQ(LightsForGeom(entry), nullptr);
        m_pSdl->Leave(entry);
        box->m_pBaseGeom->m_lControl &= ~uint32_t(ZBaseGeom::kControlLightChanged);
    }
}

TEST_F(DrawDatabaseBones, ACameraScissorTakesTheViewsOverrideScissorWhenOneIsSet)
{
    auto* view = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 1));
    ASSERT_NE(view, nullptr);
    const uint32_t viewport[4] = {0, 0, 512, 448};
    view->ZRenderViewBase::SetViewport(viewport);
    struct SCase {
        uint32_t override[4];
        // The override comes as x0, y0, x1, y1 with exclusive ends, while the scissor is x0, x1,
        // y0, y1 with inclusive ends. So 100, 50, 300, 250 becomes 100, 299, 50, 249.
        int32_t expected[4];   // x0, x1, y0, y1
    } cases[] = {
        {{0, 0, 0, 0}, {0, 511, 0, 447}},
        {{100, 50, 300, 250}, {100, 299, 50, 249}},
        {{64, 10, 64, 400}, {0, 511, 0, 447}},   // x0 = x1: not set
    };
    for (const SCase& c : cases) {
        view->SetOverrideScissor(c.override);
        ZCameraViewEntrySDL camera;
        // An override with x0 equal to x1 falls back to the viewport even when its y range is
        // valid, as 10 to 400 is in the last case.
        camera.CalcScissor(view);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(camera.m_alScissor[i], c.expected[i]) << i << " with override x0 " << c.override[0];
    }
}

TEST_F(DrawDatabaseBones, TheViewsPostFilterStartsOnTheViewsViewport)
{
    auto* view = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 1));
    ASSERT_NE(view, nullptr);
    const uint32_t viewport[4] = {32, 16, 480, 432};
    view->ZRenderViewBase::SetViewport(viewport);
    ASSERT_EQ(view->GetPostfilter(), nullptr);
    view->EnablePostfilter();
    ZPostFilter* filter = view->GetPostfilter();
    ASSERT_NE(filter, nullptr);
    // The view keeps corners and the filter keeps origin and size: 480 - 32 gives the width 448
    // and 432 - 16 the height 416.
    EXPECT_EQ(std::vector<uint32_t>(filter->m_alViewport, filter->m_alViewport + 4),
              (std::vector<uint32_t>{32, 16, 448, 416}));
    view->CreatePostfilter();
    EXPECT_EQ(view->GetPostfilter(), filter) << "made once";
}

}  // namespace
