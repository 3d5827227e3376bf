// Registration in the draw database: geom entries, their sub-prim tables and bone blocks, prim
// instances, rooms and their splash words, textures and removal.
#include "engine/objects/ztrianglelist.h"
#include "engine/render/splashstrips.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/texturebase.h"

#include <gtest/gtest.h>

#include <string>

using namespace kvntest;

namespace {

class DrawRegister : public DrawSceneTest {};

TEST_F(DrawRegister, AGeomNotifiedTwiceEntersOnceAndKeepsItsEntryUntilReleased)
{
    STestGeom* g = Plain("G", Prim(0));
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(g->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(m_pDraw->OnGeomNotify(g->m_pBaseGeom), e);
    // The count of GeomCreate calls tells a reused entry from a rebuilt one, which comparing
    // pointers alone could miss if the storage were reused.
    EXPECT_EQ(m_pDraw->m_iGeomCreates, 1);
    EXPECT_EQ(m_pDraw->m_VisibleGeoms.Count(), 1);
    EXPECT_TRUE(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInView);
    EXPECT_EQ(m_pDraw->GetDrawIdEntry(g->m_pBaseGeom->m_nDrawId), e);

    // Leaving clears the in-view flag at once, but the entry stays queued; three frames are too
    // few for its release.
    m_pDraw->GeomLeave(e);
    EXPECT_FALSE(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInView);
    for (int i = 0; i < 3; ++i)
        NextFrame();
    EXPECT_EQ(m_pDraw->OnGeomNotify(g->m_pBaseGeom), e) << "re-entered before its release";
    EXPECT_EQ(m_pDraw->m_iGeomCreates, 1) << "without a second GeomCreate";
    // 0xFFFF means the entry holds no place in the release queue. Re-entering must take it out, or
    // it would be freed while in view.
    EXPECT_EQ(e->m_nQueueSlot, 0xFFFF);

    // Left for 8 frames: released, its draw id cleared; the next notify makes a new entry.
    m_pDraw->GeomLeave(e);
    for (int i = 0; i < 9; ++i)
        NextFrame();
    // A draw id of 0 means the geom has none, so the next notify cannot find the old entry and
    // creates the geom a second time.
    EXPECT_EQ(g->m_pBaseGeom->m_nDrawId, 0);
    EXPECT_NE(m_pDraw->OnGeomNotify(g->m_pBaseGeom), nullptr);
    EXPECT_EQ(m_pDraw->m_iGeomCreates, 2);
}

TEST_F(DrawRegister, SubPrimTablesFollowTheDrawablePrimsOfTheChain)
{
    // A prim handle of 0 means no prim. The geom still gets its entry, with no rows and no table
    // behind it.
    STestGeom* none = Plain("None", 0);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(none->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nSubPrims, 0);
    EXPECT_EQ(e->m_pSubPrims, nullptr);

    // 0: a kind-0 prim with keys and a texture byte; then a sprite array (skipped), a prim with
    // flag bit 23 (skipped), a kind-6 prim with flag bit 30, a box (kind 10), a kind-7 mesh
    // (skipped).
    const uint32_t mesh = Prim(7);
    const uint32_t box = Prim(10, 96, mesh);
    const uint32_t six = Prim(6, 96, box);
    SetField<uint32_t>(six, 16, 0x40000000);
    const uint32_t hidden = Prim(0, 96, six);
    SetField<uint32_t>(hidden, 16, 1u << 23);
    const uint32_t sprites = Prim(2, 96, hidden);
    const uint32_t keyed = Prim(0, 96, sprites);
    // A value in the key field at 40 marks the geom as keyed, which also puts it into the list of
    // keyed geoms; the byte at 12 gives the texture flag.
    SetField<uint32_t>(keyed, 40, 77);
    SetField<uint8_t>(keyed, 12, 3);
    STestGeom* g = Plain("G", keyed);
    e = m_pDraw->OnGeomNotify(g->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->m_nSubPrims, 3);
    EXPECT_EQ(e->m_pSubPrims[0].m_pPrim, reinterpret_cast<SPrims*>(PrimBlock(keyed)));
    EXPECT_EQ(e->m_pSubPrims[1].m_pPrim, reinterpret_cast<SPrims*>(PrimBlock(six)));
    EXPECT_EQ(e->m_pSubPrims[2].m_pPrim, reinterpret_cast<SPrims*>(PrimBlock(box)));
    // The flags are gathered over the rows that made it into the table: the first prim brings the
    // keys and the texture, the kind-6 prim the other two.
    EXPECT_EQ(e->m_nFlags16, kGeomDrawKeys | kGeomDrawSubPrimTexture | kGeomDrawHideRequests | kGeomDrawKind6);
    EXPECT_EQ(m_pDraw->m_KeyedGeoms.Count(), 1);

    // Kind-9 prims and water (kind 11) become rows, without flags of their own.
    const uint32_t water = Prim(11);
    // Bit 30 is set here and the byte at 12 as well, both of which raised flags on the geom above.
    // The flags expected below are still 0, so these kinds are exempt.
    SetField<uint32_t>(water, 16, 0xC0010000u);
    SetField<uint8_t>(water, 12, 4);
    const uint32_t nine = Prim(9, 96, water);
    SetField<uint8_t>(nine, 12, 4);
    STestGeom* pool = Plain("Pool", nine);
    ZGeomDrawEntry* pe = m_pDraw->OnGeomNotify(pool->m_pBaseGeom);
    ASSERT_NE(pe, nullptr);
    ASSERT_EQ(pe->m_nSubPrims, 2);
    EXPECT_EQ(pe->m_pSubPrims[0].m_pPrim, reinterpret_cast<SPrims*>(PrimBlock(nine)));
    EXPECT_EQ(pe->m_pSubPrims[1].m_pPrim, reinterpret_cast<SPrims*>(PrimBlock(water)));
    EXPECT_EQ(pe->m_nFlags16, 0);

    // AttachPrim adds a row; DetachPrim takes it out again and leaves a single row alone.
    const uint32_t decal = Prim(0);
    m_pDraw->AttachPrim(g->m_pBaseGeom, decal);
    ASSERT_EQ(e->m_nSubPrims, 4);
    EXPECT_EQ(e->m_pSubPrims[3].m_pPrim, reinterpret_cast<SPrims*>(PrimBlock(decal)));
    // The row of the removed prim is filled with the last row, so the order of the table changes:
    // keyed, six, box, decal becomes decal, six, box.
    m_pDraw->DetachPrim(g->m_pBaseGeom, keyed);
    ASSERT_EQ(e->m_nSubPrims, 3);
    EXPECT_EQ(e->m_pSubPrims[0].m_pPrim, reinterpret_cast<SPrims*>(PrimBlock(decal))) << "the last row moved in";

    STestGeom* single = Plain("Single", Prim(0));
    ZGeomDrawEntry* s = m_pDraw->OnGeomNotify(single->m_pBaseGeom);
    // Removing the prim of a table with one row leaves the row in place, so the count stays at 1
    // and not 0.
    m_pDraw->DetachPrim(single->m_pBaseGeom, single->m_pBaseGeom->m_lPrim);
    EXPECT_EQ(s->m_nSubPrims, 1);
}

// Builds a variant table by hand and checks that a link's variant number picks the right row, is
// capped when too high, and falls back to the prim chain at 0.
TEST_F(DrawRegister, AVariantTakesTheSubPrimsOfItsRowOfTheVariantTable)
{
    // The boned strips the sub-prims instance; their visibility byte selects shadow instances.
    const uint32_t mesh = Prim(1, 144);
    // The strips' visibility byte is set so that the sub-prims instancing them receive shadow
    // instances further down.
    SetField<uint8_t>(mesh, 65, 0x40);
    // Row 1: two sub-prims 32 bytes apart, the second with a texture; row 2 claims three but
    // its block holds one whole sub-prim.
    const uint32_t pair = Prim(5, 64);
    SetField<uint16_t>(pair, 32 + 2, 5);
    SetField<uint8_t>(pair, 32 + 12, 3);
    // Offset 28 of a sub-prim names the strips it instances, by handle.
    for (uint32_t at : {0u, 32u})
        SetField<uint32_t>(pair, at + 28, mesh);
    // The block has 40 bytes: one sub-prim of 32 and 8 left over. The row claims three, so the
    // block's size has to limit the count to one.
    const uint32_t cut = Prim(5, 40);
    SetField<uint32_t>(cut, 28, mesh);
    const uint32_t table = Prim(0, 24);
    // A row is two words, a count and the handle of the sub-prim block. Row 0 is empty because
    // variant 0 does not use the table.
    const uint32_t rows[6] = {0, 0, 2, pair, 3, cut};
    std::memcpy(g_apPrimHandleToPointerTable[table], rows, sizeof rows);
    const uint32_t head = Prim(1, 144, Prim(1, 144));
    // The head prim carries the number of rows at 76 and the handle of the table at 120. With
    // three rows the last valid index is 2, where variant 7 ends up.
    SetField<uint32_t>(head, 76, 3);
    SetField<uint32_t>(head, 120, table);

    struct Case {
        int32_t variant;
        std::vector<const unsigned char*> rows;
        bool texture;
    };
    const unsigned char* p = PrimBlock(pair);
    const Case cases[] = {
        {1, {p, p + 32}, true},
        {7, {PrimBlock(cut)}, false},   // capped at the last row
        {0, {PrimBlock(head), PrimBlock(PrimField<uint32_t>(head, 8))}, false},   // the chain
    };
    for (const Case& c : cases) {
        ZLNKOBJ* link = Link(("V" + std::to_string(c.variant)).c_str(), 2, head);
        link->m_MeshVariant = c.variant;
        // Needed for the shadow instances below, and like the variant number it is set before the
        // notify that builds the entry.
        link->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
        ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
        ASSERT_NE(e, nullptr) << c.variant;
        ASSERT_EQ(e->m_nSubPrims, c.rows.size()) << c.variant;
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(reinterpret_cast<const unsigned char*>(e->m_pSubPrims[i].m_pPrim), c.rows[i]) << c.variant;
        EXPECT_EQ((e->m_nFlags16 & kGeomDrawSubPrimTexture) != 0, c.texture) << c.variant;
        // The bone count comes from the link and stays 2 whichever row supplied the sub-prims.
        EXPECT_EQ(e->m_nBones, 2) << c.variant;
        if (c.variant == 1) {
            // Shadow instances: a sub-prim answers with the visibility of the strips it instances.
            m_pDraw->AllocatePrimInstances(e);
            EXPECT_NE(e->m_pSubPrims[0].m_pInstance, nullptr);
            EXPECT_NE(e->m_pSubPrims[1].m_pInstance, nullptr);
        }
    }
}

TEST_F(DrawRegister, AVariantSubPrimTooShortForItsFieldsIsLeftOut)
{
    // A damaged variant: its row names three sub-prims, of which only the first (kind 5) fits
    // its slot; strips (kind 0) and normal-mapped strips (kind 6) carry more than the 32 or 64
    // bytes left for them in the block, and readers of such rows (the shadow instances among
    // them) read their later fields.
    const uint32_t mesh = Prim(1, 144);
    SetField<uint8_t>(mesh, 65, 0x40);
    // Three slots of 32 bytes. The second has 64 bytes left to the end of the block and the third
    // 32, too few for the kinds written there.
    const uint32_t list = Prim(5, 96);
    SetField<uint32_t>(list, 28, mesh);
    SetField<uint16_t>(list, 32 + 2, 6);
    SetField<uint16_t>(list, 64 + 2, 0);
    const uint32_t table = Prim(0, 16);
    const uint32_t row[2] = {3, list};
    std::memcpy(g_apPrimHandleToPointerTable[table], row, sizeof row);
    const uint32_t head = Prim(1, 144);
    // The table has one row, so variant 1 is capped to row 0. It cannot be 0 itself, since that
    // would take the prim chain and leave the table unread.
    SetField<uint32_t>(head, 76, 1);
    SetField<uint32_t>(head, 120, table);

    ZLNKOBJ* link = Link("Damaged", 2, head);
    link->m_MeshVariant = 1;
    link->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->m_nSubPrims, 1);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(e->m_pSubPrims[0].m_pPrim), PrimBlock(list));
    // Walks the rows that were kept. A row left in for a short sub-prim would have its later
    // fields read past the end of the block here.
    m_pDraw->AllocatePrimInstances(e);
    EXPECT_NE(e->m_pSubPrims[0].m_pInstance, nullptr);
}

TEST_F(DrawRegister, AChainOfMoreThan256DrawablePrimsKeepsTheFirst256)
{
    // 300 drawable prims are 44 more than the table takes. The surplus is dropped from the end of
    // the chain, so row 0 is still the head.
    const uint32_t head = Chain(0, 300);
    STestGeom* g = Plain("G", head);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(g->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->m_nSubPrims, 256);
    EXPECT_EQ(e->m_pSubPrims[0].m_pPrim, reinterpret_cast<SPrims*>(PrimBlock(head)));
    m_pDraw->AttachPrim(g->m_pBaseGeom, Prim(0));
    EXPECT_EQ(e->m_nSubPrims, 256) << "a full table takes no more";
}

// Checks the layout of the bone block over the four combinations of player and high-quality
// lights: bone sets, light space, stored size and the animation model's place at the end.
TEST_F(DrawRegister, BoneBlocksDoubleForThePlayerAndGrowForHighQualityLights)
{
    g_pGameData = &m_GameData;
    struct Case {
        bool player;
        uint8_t hq;
        uint32_t sets;
        uint32_t extra;
    };
    // With five bones the player's second set doubles 5 to 10, while the light space of 0x2E0
    // bytes is the same for both. The two options do not affect each other.
    for (const Case& c : {Case{false, 0, 5, 0}, Case{true, 0, 10, 0}, Case{false, 1, 5, 0x2E0}, Case{true, 1, 10, 0x2E0}}) {
        const std::string name = std::string("L") + (c.player ? "p" : "") + std::to_string(c.hq);
        ZLNKOBJ* link = Link(name.c_str(), 5);
        LnkObjRender(link)->m_bHighQualityLights = c.hq;
        // Both the light byte and the player slot are set before the notify, because the size of
        // the block is decided there.
        m_GameData.m_apPlayers[0] = c.player ? reinterpret_cast<ZPlayer*>(link) : nullptr;
        ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->m_nBones, 5);
        EXPECT_EQ(e->BoneSets(), c.sets) << name;
        EXPECT_EQ(e->HQLightsMaxByteSize(), c.extra) << name;
        uint32_t stored = 0;
        // The block's size is kept 16 bytes in front of the pointer the entry holds.
        std::memcpy(&stored, e->m_pBoneBlock - 16, 4);
        // The model's storage (room for a human state), its skeleton's parent table (5 bytes,
        // rounded up to 16) and a bone map (a byte a bone id, rounded up to 16).
        const uint32_t model = Animation::Model::DynamicSize(0, true, 5) + 16 + 1024;
        EXPECT_EQ(stored, e->BonesSize(int(model))) << name;
        EXPECT_EQ(stored - e->BonesSize(0), model);
        // The animation model takes the last part of the block, so its start plus its size must
        // meet the block's end exactly.
        EXPECT_EQ(static_cast<unsigned char*>(e->GetModelBuffer()) + model, e->m_pBoneBlock + stored) << name;
        EXPECT_EQ(LnkObjNumActiveBones(link), 5);
        EXPECT_EQ(m_pDraw->GetBaseGeomBones(link->m_pBaseGeom), e->Bones());
        // The default pose: identity bones.
        const auto* bones = static_cast<const ZBone*>(e->Bones());
        // The ones of an identity matrix stand at indices 2, 4 and 6 in the engine's row order;
        // the last bone is checked to show that the whole set was filled.
        EXPECT_EQ(bones[4].m_Mat[2], 1.0f);
        EXPECT_EQ(bones[4].m_Mat[6], 1.0f);
    }
    EXPECT_EQ(m_pDraw->m_BonedGeoms.Count(), 4);
}

TEST_F(DrawRegister, TheAnimationModelRunsOverTheBoneBlockUntilTheGeomIsRemoved)
{
    // Skeleton records of three bones in a line: bind positions (0, 0, 1 + b), parents -1, 0, 1,
    // bone ids 0..2.
    const uint32_t prim = Prim(1);
    float bind[3 * 8] = {};
    SPrimBoneDefinition definitions[3] = {};
    std::vector<uint8_t> lookup(Animation::kBoneIdCount, 255);
    for (int b = 0; b < 3; ++b) {
        // A record is eight floats: a rotation whose fourth value of 1 means unturned, then the
        // position, with z at index 6. The z values are 1, 2 and 3.
        bind[8 * b + 3] = 1.0f;
        bind[8 * b + 6] = 1.0f + float(b);
        definitions[b].m_iParent = b - 1;
        lookup[size_t(b)] = uint8_t(b);
    }
    // The skeleton has to be in the store before the notify, which starts the animation model from
    // it.
    m_pStore->m_Skeletons[prim] = {bind, definitions, lookup.data()};
    ZLNKOBJ* link = Link("Walker", 3, prim);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    const Animation::Model& model = link->m_AnimModel;
    ASSERT_TRUE(model.m_bInitialised);
    EXPECT_EQ(model.m_pBones, e->Bones());
    EXPECT_EQ(model.m_nBones, 3);
    const auto* buffer = static_cast<const uint8_t*>(e->GetModelBuffer());
    const uint32_t storage = Animation::Model::DynamicSize(0, true, 3);
    const auto* prev = reinterpret_cast<const uint8_t*>(model.m_pPrevBones);
    // The previous pose must lie inside the model's own storage, between the start of the buffer
    // and the parent table.
    EXPECT_GE(prev, buffer);
    EXPECT_LT(prev, buffer + storage);
    EXPECT_EQ(model.m_pParents, buffer + storage) << "the parent table follows the model's storage";
    // Parents are kept as bytes, so the root's -1 becomes 255.
    EXPECT_EQ(model.m_pParents[0], 255);
    EXPECT_EQ(model.m_pParents[2], 1);
    // The last pose is kept relative to the parent: bone 2 has its own offset of 3 and not the sum
    // along the chain.
    EXPECT_EQ(model.m_pPrevBones[2].m_Pos[2], 3.0f) << "the last pose starts at the bind pose";
    EXPECT_EQ(model.BoneIndex(2), 2);

    // The model's pointers lead into the geom's bone block, so removing the geom has to reset
    // them; otherwise the link would keep a model over memory it no longer owns.
    m_pDraw->RemoveBaseGeom(link->m_pBaseGeom, true);
    EXPECT_FALSE(model.m_bInitialised);
    EXPECT_EQ(model.m_pBones, nullptr);
    EXPECT_EQ(model.m_pPrevBones, nullptr);
    EXPECT_EQ(model.m_pChannelMap, nullptr);
    EXPECT_EQ(model.m_pParents, nullptr);

    // A prim without skeleton records leaves the model alone.
    ZLNKOBJ* plain = Link("Plain", 3);
    ASSERT_NE(m_pDraw->OnGeomNotify(plain->m_pBaseGeom), nullptr);
    EXPECT_FALSE(plain->m_AnimModel.m_bInitialised);
}

TEST_F(DrawRegister, ABodysBonesStartInItsDefaultPoseItsPrimsRestBones)
{
    // Three bones in a line, each 1 + b from its parent along z (parents -1, 0, 1): the rest
    // bones in model space stand at z 0, 2 and 5, unturned.
    const uint32_t prim = Prim(1);
    float bind[3 * 8] = {};
    SPrimBoneDefinition definitions[3] = {};
    std::vector<uint8_t> lookup(Animation::kBoneIdCount, 255);
    for (int b = 0; b < 3; ++b) {
        bind[8 * b + 3] = 1.0f;
        bind[8 * b + 6] = 1.0f + float(b);
        definitions[b].m_iParent = b - 1;
        lookup[size_t(b)] = uint8_t(b);
    }
    // Same three-bone skeleton as the animation test, but here it is the pose in model space that
    // is looked at.
    m_pStore->m_Skeletons[prim] = {bind, definitions, lookup.data()};
    ZLNKOBJ* link = Link("Still", 3, prim);
    // Prepares the link's own rest bones before the notify, which copies the default pose into the
    // bone block.
    link->InitObjMatBone();
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    const auto* bones = static_cast<const ZBone*>(e->Bones());
    ZBone own[3] = {};
    link->GetDefaultBones(own, 0);
    // The root's own offset of 1 does not count, so it stands at 0. The others add theirs to the
    // parent: 0 + 2 = 2 and 2 + 3 = 5.
    const float heights[3] = {0.0f, 2.0f, 5.0f};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(std::memcmp(&bones[b], &own[b], sizeof(ZBone)), 0) << "the body's own default pose";
        EXPECT_FLOAT_EQ(bones[b].m_Pos[0], 0.0f);
        EXPECT_FLOAT_EQ(bones[b].m_Pos[1], 0.0f);
        EXPECT_FLOAT_EQ(bones[b].m_Pos[2], heights[b]);
        EXPECT_FLOAT_EQ(bones[b].m_Mat[2], 1.0f);
        EXPECT_FLOAT_EQ(bones[b].m_Mat[4], 1.0f);
        EXPECT_FLOAT_EQ(bones[b].m_Mat[6], 1.0f);
    }
}

TEST_F(DrawRegister, ASharedPrimEntryIsEnteredOnceAndLeavesWithItsLastInstance)
{
    const uint32_t shared = Prim(1);
    // The visibility byte of the shared strips, and with it the shadow flag on both links, is
    // needed for instances to be made at all.
    g_apPrimHandleToPointerTable[shared][65] = 0x40;
    ZLNKOBJ* a = Link("A", 3, shared);
    ZLNKOBJ* b = Link("B", 3, shared);
    for (ZLNKOBJ* o : {a, b})
        o->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    ZGeomDrawEntry* ea = m_pDraw->OnGeomNotify(a->m_pBaseGeom);
    ZGeomDrawEntry* eb = m_pDraw->OnGeomNotify(b->m_pBaseGeom);
    m_pDraw->AllocatePrimInstances(ea);
    m_pDraw->AllocatePrimInstances(eb);
    ZPrimInstDrawEntry* ia = ea->m_pSubPrims[0].m_pInstance;
    ZPrimInstDrawEntry* ib = eb->m_pSubPrims[0].m_pInstance;
    ASSERT_NE(ia, nullptr);
    ASSERT_NE(ib, nullptr);
    ZPrimDrawEntry* p = ia->m_pPrimEntry;
    // Two geoms have an instance each, but both instances must lead to the same prim entry, which
    // counts them as its users.
    ASSERT_EQ(p, ib->m_pPrimEntry) << "one prim entry for both";
    EXPECT_EQ(m_pDraw->m_pPrims->Count(), 1);
    EXPECT_EQ(p->m_nUsers, 2);
    EXPECT_TRUE(p->InUse());

    m_pDraw->FreePrimInstances(ea);
    EXPECT_TRUE(p->InUse()) << "b still uses it";
    EXPECT_EQ(p->m_nUsers, 1);
    m_pDraw->FreePrimInstances(eb);
    EXPECT_FALSE(p->InUse());
    // When its last user goes, the prim entry is not freed on the spot but takes a slot in the
    // release queue, like a geom that leaves.
    EXPECT_NE(p->m_nQueueSlot, 0xFFFF) << "queued for release";

    // A geom without bones gets no instances here (its views make them).
    STestGeom* plain = Plain("P", Prim(0));
    // The shadow flag is set here too, so its absence cannot be the reason why no instance is
    // made.
    plain->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    ZGeomDrawEntry* ep = m_pDraw->OnGeomNotify(plain->m_pBaseGeom);
    m_pDraw->AllocatePrimInstances(ep);
    EXPECT_EQ(ep->m_pSubPrims[0].m_pInstance, nullptr);
}

TEST_F(DrawRegister, RoomsCullTheirRecordsWithLightsLast)
{
    ZROOM* empty = Room(m_pRoot, "Empty");
    ZRoomDrawEntry* re = m_pDraw->OnRoomNotify(empty);
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(re->m_pCullBlock, nullptr);
    EXPECT_EQ(re->m_nTotal, 0);
    EXPECT_EQ(re->m_bRebuild & 1, 0) << "an empty room is not rebuilt until marked";
    EXPECT_EQ(m_pDraw->OnRoomNotify(empty), re);

    ZROOM* room = Room(m_pRoot, "R");
    const float at[3] = {100, 0, 0};
    // The room stands away from the origin, so a centre computed in world space would come out at
    // x 111 instead of 11.
    room->m_pBaseGeom->SetPos(at);
    STestGeom* a = Object(room, "A");
    // The light is created between the two objects, so its place at the end of the records comes
    // from sorting and not from the order of creation.
    STestLight* l = Light(room, "L");
    STestGeom* b = Object(room, "B");
    const float pos[3] = {10, 20, 30};
    const float cen[3] = {1, 2, 3};
    b->m_pBaseGeom->SetPos(pos);
    b->m_pBaseGeom->SetCenSimple(cen);
    // The room's static lists name its children.
    ZRoomDrawEntry* e = m_pDraw->OnRoomNotify(room);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->m_nTotal, 3);
    EXPECT_EQ(e->m_nLights, 1);
    EXPECT_EQ(e->m_ppRecords[0], a->m_pBaseGeom);
    EXPECT_EQ(e->m_ppRecords[1], b->m_pBaseGeom);
    EXPECT_EQ(e->m_ppRecords[2], l->m_pBaseGeom) << "lights last, in order";
    const auto* elements =
        reinterpret_cast<const SRoomCullElement*>((reinterpret_cast<uintptr_t>(e->m_pCullBlock) + 63) & ~uintptr_t(63));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(elements) % 64, 0u);
    // B's centre in the room's frame: its position plus its bound centre.
    EXPECT_FLOAT_EQ(elements[1].m_Cen[0], 11);
    EXPECT_FLOAT_EQ(elements[1].m_Cen[1], 22);
    EXPECT_FLOAT_EQ(elements[1].m_Cen[2], 33);

    // A change to the room marks it; the next notify rebuilds it.
    m_pDraw->UpdateBaseGeom(room->m_pBaseGeom);
    EXPECT_EQ(e->m_bRebuild & 1, 1);
    m_pDraw->OnRoomNotify(room);
    EXPECT_EQ(e->m_bRebuild & 1, 0);
    EXPECT_EQ(e->m_nTotal, 3);
}

// Compares the words made for three rooms with those of the Python model, which also supplies the
// packed strip data so that both sides work on the same bytes.
TEST_F(DrawRegister, SplashWordsFollowTheSharedSequenceAcrossRooms)
{
    // The second room declares five strips but has two, and the third has its data cut short, so
    // the count in the data cannot be relied on alone.
    const std::string input = R"({"rooms": [{"strips": [[3, 1, 0], [5, 0, 1], [1, 2, 0]], "declared": 3},
                                            {"strips": [[7, 1, 2], [2, 2, 2]], "declared": 5},
                                            {"strips": [[4, 0, 0], [9, 9, 1]], "declared": 2, "cut": 20}]})";
    SProcessOptions options;
    options.input = input;
    SProcessResult r = RunPython({FixturePath("rendershadow.py"), "splash"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The output names each room's data in hex and its words.
    std::vector<std::string> data;
    std::vector<std::vector<uint32_t>> words;
    size_t at = 0;
    while ((at = r.out.find("\"data\": \"", at)) != std::string::npos) {
        // Skips the nine characters of the search text, so the position stands on the first hex
        // digit.
        at += 9;
        const size_t end = r.out.find('"', at);
        data.push_back(r.out.substr(at, end - at));
        // The words are taken from the first bracket after the data, so the script has to print a
        // room's data before its words.
        const size_t open = r.out.find('[', end);
        const size_t close = r.out.find(']', open);
        std::vector<uint32_t> list;
        std::string numbers = r.out.substr(open + 1, close - open - 1);
        for (size_t p = 0; p < numbers.size();) {
            size_t q = numbers.find(',', p);
            if (q == std::string::npos)
                q = numbers.size();
            // An empty list leaves no piece to convert; without this check stoul would throw on an
            // empty string.
            if (q > p)
                list.push_back(uint32_t(std::stoul(numbers.substr(p, q - p))));
            p = q + 1;
        }
        words.push_back(list);
        at = close;
    }
    // Asserted before the loop because it indexes the three rooms directly.
    ASSERT_EQ(data.size(), 3u);

    // Declared outside the loop because the triangle lists and the room entries point at these
    // bytes without owning them.
    std::vector<std::vector<uint8_t>> bytes(3);
    for (int k = 0; k < 3; ++k) {
        for (size_t i = 0; i + 1 < data[k].size(); i += 2)
            bytes[k].push_back(uint8_t(std::stoul(data[k].substr(i, 2), nullptr, 16)));
        ZROOM* room = Room(m_pRoot, ("R" + std::to_string(k)).c_str());
        auto* splash =
            static_cast<ZTriangleList*>(room->CreateGeom("Splash", ZTriangleList::m_OldClassInfo.m_lKey, false));
        splash->m_pSplashData = bytes[k].data();
        splash->m_lSplashDataBytes = uint32_t(bytes[k].size());
        splash->m_lSplashCount = 1;
        room->m_rTriangleList = splash->GetRef();
        room->AddDynamicGeomToRoom(Object(room, "O")->m_pBaseGeom);
        // The rooms must be notified in the script's order. The sequence runs on from one room to
        // the next, so a different order would give each room other words.
        ZRoomDrawEntry* e = m_pDraw->OnRoomNotify(room);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->m_lSplashRandomBytes, 4 * words[k].size()) << "room " << k;
        EXPECT_EQ(std::memcmp(e->m_pSplashRandom, words[k].data(), e->m_lSplashRandomBytes), 0) << "room " << k;
        // The strip data is used in place, whereas the random words belong to the entry and go
        // when the room is freed.
        EXPECT_EQ(e->m_pSplashData, bytes[k].data());
        // Freed with the room's entry.
        m_pDraw->RoomFree(e);
        EXPECT_EQ(e->m_pSplashRandom, nullptr);
    }
    EXPECT_EQ(words[2].size(), 12u) << "the cut strip adds no words";
}

TEST_F(DrawRegister, ATriangleListJoinsItsRoomAndPassesTheSceneRainLevel)
{
    // Packed data of three strips (count in the second word); the list's strip states 0..2 are
    // reset, the fourth keeps its value.
    std::vector<uint8_t> data(0x210 + 3 * 48, 0);
    const uint32_t strips = 3;
    std::memcpy(data.data() + 4, &strips, 4);
    ZROOM* room = Room(m_pRoot, "Wet");
    auto* wet = static_cast<ZTriangleList*>(room->CreateGeom("Splash", ZTriangleList::m_OldClassInfo.m_lKey, false));
    wet->m_pSplashData = data.data();
    wet->m_lSplashDataBytes = uint32_t(data.size());
    wet->m_lSplashCount = 1;
    // A value that is neither -1 nor 0 shows which states the reset reached.
    for (int32_t& state : wet->m_aiStripState)
        state = 5;
    // A level is set beforehand so that the 0 expected below must have been written by ClassInit.
    m_pDraw->SetRainLevel(9);
    // Reads the splash data, so the pointer, the size and the count have to be set before it.
    wet->ClassInit();
    EXPECT_TRUE(wet->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_EQ(room->m_rTriangleList, wet->GetRef());
    EXPECT_EQ(wet->m_aiStripState[0], -1);
    EXPECT_EQ(wet->m_aiStripState[2], -1);
    EXPECT_EQ(wet->m_aiStripState[3], 5);
    EXPECT_EQ(m_pDraw->m_lRainLevel, 0u) << "a scene without the value passes 0";

    // Without splash triangles: hidden, not its room's list, and the rain level still passes.
    m_pDb->GetSceneCom()->SetVal("RainLevel", 3, eCOMTypeLong);
    ZROOM* dry = Room(m_pRoot, "Dry");
    // This list is given no splash data, which keeps it from becoming its room's list. The rain
    // level of 3 must reach the database regardless.
    auto* none = static_cast<ZTriangleList*>(dry->CreateGeom("Splash", ZTriangleList::m_OldClassInfo.m_lKey, false));
    none->ClassInit();
    EXPECT_TRUE(none->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_EQ(dry->m_rTriangleList, 0u);
    EXPECT_EQ(m_pDraw->m_lRainLevel, 3u);

    // Twenty strips reset the sixteen states there are.
    data.assign(0x210 + 20 * 48, 0);
    const uint32_t many = 20;
    std::memcpy(data.data() + 4, &many, 4);
    // Growing the vector may move its storage, so the list needs the new pointer as well as the
    // new size.
    wet->m_pSplashData = data.data();
    wet->m_lSplashDataBytes = uint32_t(data.size());
    for (int32_t& state : wet->m_aiStripState)
        state = 5;
    wet->ClassInit();
    for (int32_t state : wet->m_aiStripState)
        EXPECT_EQ(state, -1);
}

TEST_F(DrawRegister, TexturesJoinTheScrollingAndAnimatedArraysUpTo16)
{
    // Two more than the arrays hold. The vector gets its full size at once, because the entries
    // keep pointers to its elements.
    std::vector<ZTextureBase> textures(18);
    const uint32_t frames[3] = {2, 1, 2};
    for (size_t i = 0; i < textures.size(); ++i) {
        // Every texture both scrolls and is animated, so each of the two arrays is filled past its
        // limit.
        textures[i].m_fScrollU = 0.5f;
        textures[i].m_pAnimation = frames;
        ZTextureDrawEntry* e = m_pDraw->OnTextureNotify(&textures[i]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_pTexture, &textures[i]);
        EXPECT_FALSE(e->InUse()) << "the view enters it";
        EXPECT_EQ(m_pDraw->OnTextureNotify(&textures[i]), e);
    }
    EXPECT_EQ(m_pDraw->m_ScrollingTextures.m_lCount, 16u) << "the 17th and 18th stay still";
    EXPECT_EQ(m_pDraw->m_AnimatedTextures.m_lCount, 16u);
    // Released before the textures go.
    LeaveAll();
    m_pDraw->Cleanup(0, int32_t(m_pSys->m_lFrameCount));
    EXPECT_EQ(m_pDraw->m_pTextures->Count(), 0);
    EXPECT_EQ(m_pDraw->m_ScrollingTextures.m_lCount, 0u);
}

TEST_F(DrawRegister, RemovingAGeomFreesItsIdAndMarksItsRoom)
{
    ZROOM* room = Room(m_pRoot, "R");
    STestGeom* g = Object(room, "G");
    g->m_pBaseGeom->m_lPrim = Prim(0);
    room->AddDynamicGeomToRoom(g->m_pBaseGeom);
    ZRoomDrawEntry* re = m_pDraw->OnRoomNotify(room);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(g->m_pBaseGeom);
    // Kept aside because the removal clears the id on the geom, and the lookup of the old id must
    // be shown to fail.
    const uint32_t id = g->m_pBaseGeom->m_nDrawId;
    m_pDraw->RemoveBaseGeom(g->m_pBaseGeom, true);
    EXPECT_EQ(g->m_pBaseGeom->m_nDrawId, 0);
    EXPECT_EQ(m_pDraw->GetDrawIdEntry(id), nullptr);
    EXPECT_FALSE(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInView);
    // The entry outlives the geom, so its pointer is cleared; code that still meets the entry must
    // expect a null geom.
    EXPECT_EQ(e->m_pGeom, nullptr);
    EXPECT_TRUE(e->InUse()) << "the entry itself goes the normal way";
    EXPECT_EQ(re->m_bRebuild & 1, 1);
    // The removal leaves the entry in use, so it still has to leave the view and wait out its
    // frames before the pool is empty.
    m_pDraw->GeomLeave(e);
    for (int i = 0; i < 9; ++i)
        NextFrame();
    EXPECT_EQ(m_pDraw->m_pGeoms->Count(), 0);
}

}  // namespace
