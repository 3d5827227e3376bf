// Registration of geoms, prims, textures and cameras in the draw database: the geom entry with
// its sub-prim table and bone block, prim instances and prim entries, attaching and detaching
// prims, and the removal of a geom from the render core.
#include "engine/render/drawbase.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/animmodel.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/oldview.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/primskeleton.h"
#include "engine/render/texturebase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <initializer_list>

namespace {

// Gives null for a null geom, a geom without an object and an object of another class, so callers
// test one result. GeomFree depends on the null-geom case: RemoveBaseGeom has usually cleared the
// entry's geom by then.
ZLNKOBJ* LinkObjectOf(const ZBaseGeom* geom)
{
    return geom && geom->m_pGeom && geom->m_pGeom->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(geom->m_pGeom) : nullptr;
}

// The parent table's share of a bone block: one byte a bone, rounded up to 16.
uint32_t ParentBytes(int bones)
{
    // With 20 bones, 20 + 15 = 35, and clearing the low four bits leaves 32; exactly 16 bones stay
    // at 16.
    return (uint32_t(bones) + 15u) & ~15u;
}

// The animation model's share of a bone block: the model's own storage (with room for a human
// state), then the skeleton's parent table and the model's bone map (one byte a bone id, for a
// skeleton numbered the game's way) that the model reads from.
uint32_t ModelBytes(int bones)
{
    // The three shares are laid out in this order by InitModelOverBlock, which calls DynamicSize
    // with the same arguments. A change to one of the two has to be made in the other, or the
    // tables run past the end of the block.
    return Animation::Model::DynamicSize(0, true, bones) + ParentBytes(bones) +
           ((uint32_t(Animation::kBoneIdCount) + 15u) & ~15u);
}

// Sets the link object's animation model up over the entry's bone records and model buffer; a
// human skeleton (one with the root and the spine base that the state is fitted to, found through
// the model's bone map, which for a skeleton numbered the game's way is translated from its
// lookup) gets a human state. A prim without skeleton records leaves the model as it is.
void InitModelOverBlock(ZLNKOBJ* link, ZGeomDrawEntry* entry, ZPrimControlBase* store, uint32_t prim)
{
    auto* buffer = static_cast<uint8_t*>(entry->GetModelBuffer());
    const uint32_t storage = Animation::Model::DynamicSize(0, true, entry->m_nBones);
    Animation::SSkeleton skeleton;
    // The parent table starts right after the model's storage and the bone map right after the
    // parent table, matching the sum in ModelBytes. A null buffer keeps both pointers null.
    uint8_t* parents = buffer ? buffer + storage : nullptr;
    uint8_t* boneMap = buffer ? parents + ParentBytes(entry->m_nBones) : nullptr;
    if (!store || !buffer || !PrimSkeletonGet(*store, prim, skeleton, parents, boneMap, entry->m_nBones))
        return;
    bool human = true;
    // A map entry equal to or above the bone count means that the skeleton lacks the bone: with 30
    // bones, 29 passes and 30 does not. One missing bone of the two is enough to make the skeleton
    // non-human.
    for (int id : {int(Animation::kBoneRoot), int(Animation::kBoneSpineBase)})
        human = human && skeleton.m_pBoneMap[id] < skeleton.m_nBones;
    // Only the model's own share is passed as the buffer size, without the two tables behind it.
    // The model keeps pointers into the block from here on, so ModelLetGoOfBlock has to run before
    // the block is freed.
    link->m_AnimModel.Init(link, static_cast<ZBoneQuat*>(entry->Bones()), skeleton, nullptr, human, buffer, storage,
                           Animation::manager);
}

// The animation model lets go of everything it kept in the entry's bone block.
void ModelLetGoOfBlock(ZLNKOBJ* link, const ZGeomDrawEntry* entry)
{
    if (!link || !entry->m_pBoneBlock)
        return;
    Animation::Model& model = link->m_AnimModel;
    // A model that has since been set up over another entry's bones is left alone; clearing it
    // would cut it off from a block that is still in use.
    if (model.m_pBones != entry->Bones())
        return;
    model.m_pBones = nullptr;
    model.m_pPrevBones = nullptr;
    model.m_pBasePose = nullptr;
    model.m_bAnimate = 0;
    model.m_pChannelMap = nullptr;
    model.m_pPoseWeights = nullptr;
    model.m_pState = nullptr;
    model.m_pParents = nullptr;
    model.m_bInitialised = false;
}

// The rows of a boned prim's variant: the variant table (handle at 120; as many rows as the
// variant count at 76, each a sub-prim count and the handle of the first sub-prim) names, for
// the chosen row (capped at the last), sub-prims 32 bytes apart that instance the prim's meshes.
// Only sub-prims lying wholly inside their block count, and, as in a chain, strips only when
// their block still holds the strip fields read from rows. False when the prim has no variant
// table (the chain is walked instead).
bool VariantRows(uint32_t head, uint32_t variant, SPrims** rows, uint32_t& count, uint16_t& flags)
{
    // Cleared before the first return, so that a false result leaves the caller's count at zero
    // and the chain walk fills the rows from the start.
    count = 0;
    if (PrimField<uint16_t>(head, kPrimKind) != 1)
        return false;
    const uint32_t variants = PrimField<uint32_t>(head, kPrimVariantCount);
    uint32_t tableSize = 0;
    const unsigned char* table = PrimBlock(PrimField<uint32_t>(head, kPrimVariantTable), &tableSize);
    if (!table || variants == 0)
        return false;
    // Variant 5 of 3 takes row 2. The zero count was turned away above, so the subtraction can't
    // wrap, and the 64-bit row keeps 8 * row + 8 from overflowing in the size test. Row 2 needs a
    // table of at least 24 bytes.
    const uint64_t row = variant < variants ? variant : variants - 1;
    if (8 * row + 8 > tableSize)
        return true;   // a row outside its table names nothing
    const uint32_t subPrims = BlockField<uint32_t>(table, tableSize, uint32_t(8 * row));
    uint32_t listSize = 0;
    unsigned char* list = PrimBlock(BlockField<uint32_t>(table, tableSize, uint32_t(8 * row + 4)), &listSize);
    // True with no rows still counts as a variant: GeomCreate then skips the chain walk and the
    // geom gets no sub-prim table.
    if (!list)
        return true;
    // Rounds down, so a 100-byte block holds three sub-prims and the 4 bytes left over are
    // ignored. The loop also stops at kSubPrimsMax, the size of the caller's array.
    const uint32_t inside = listSize / kPrimVariantStep;
    for (uint32_t i = 0; i < subPrims && i < inside && count < ZOldDrawBase::kSubPrimsMax; ++i) {
        unsigned char* sub = list + kPrimVariantStep * i;
        // Measured to the end of the block and not to the next sub-prim, since strip fields reach
        // past the 32-byte step. In a 96-byte block the first sub-prim has 96 bytes left and may
        // be a strip of kind 0 or 1; the second has 64, less than the 72 needed, and is skipped if
        // it is a strip.
        const uint32_t left = listSize - kPrimVariantStep * i;
        const uint16_t kind = BlockField<uint16_t>(sub, left, kPrimKind);
        if ((IsStripKind(kind) && left < kPrimStripBytes) || (kind == 6 && left < kPrimNormalMappedBytes))
            continue;   // too short for the fields read from rows
        // The row points into the prim store's block; nothing is copied.
        rows[count++] = reinterpret_cast<SPrims*>(sub);
        if (sub[kPrimTextureByte] != 0xFF)
            flags |= kGeomDrawSubPrimTexture;
    }
    return true;
}

// The strips record whose visibility byte selects a row for shadow instances: a strip prim's
// own, a variant sub-prim's (kind 5) that of the boned strips it instances; null for others.
const unsigned char* ShadowVisibilityRecord(const unsigned char* prim)
{
    // The caller holds a record pointer and not a handle, so the fields are copied out by offset
    // instead of being read through PrimField.
    uint16_t kind;
    std::memcpy(&kind, prim + kPrimKind, 2);
    if (IsStripKind(kind))
        return prim;
    if (kind != 5)
        return nullptr;
    // These are bytes 28 to 31, the last four of a 32-byte variant sub-prim, so the read stays
    // inside any row that VariantRows accepts.
    uint32_t instanced;
    std::memcpy(&instanced, prim + kPrimInstanced, 4);
    uint32_t size = 0;
    const unsigned char* record = PrimBlock(instanced, &size);
    // The size test covers the visibility byte at 65 that the caller reads next. An instanced
    // record that is missing, too short or not of kind 1 gives null, and the row gets no shadow
    // instance.
    return record && size >= kPrimStripBytes && BlockField<uint16_t>(record, size, kPrimKind) == 1 ? record : nullptr;
}

// Compares addresses only, without looking at the object's type. The answer is false while there
// is no game data, and empty player slots are skipped.
bool IsPlayer(const ZGEOM* object)
{
    if (!g_pGameData || !object)
        return false;
    for (ZPlayer* player : g_pGameData->m_apPlayers) {
        if (player && reinterpret_cast<const void*>(player) == static_cast<const void*>(object))
            return true;
    }
    return false;
}

}  // namespace

// ---- geoms ---------------------------------------------------------------------------------

ZGeomDrawEntry* ZOldDrawBase::OnGeomNotify(ZBaseGeom* geom)
{
    if (!geom || !m_pGeoms)
        return nullptr;
    // A geom that already has an id keeps its entry. The kind is checked before the cast, because
    // ids are shared by all kinds of draw entry.
    if (geom->m_nDrawId) {
        ZOldDrawResource* found = GetDrawIdEntry(geom->m_nDrawId);
        if (!found || found->m_nKind != eDrawKindGeom)
            return nullptr;
        auto* entry = static_cast<ZGeomDrawEntry*>(found);
        // An idle entry is put back on the lists; one already in use must not be entered a second
        // time.
        if (!entry->InUse())
            GeomEnter(entry);
        return entry;
    }
    ZGeomDrawEntry* entry = m_pGeoms->AddEntry();
    if (!entry)
        return nullptr;
    entry->m_pGeom = geom;
    if (ZGEOM* object = geom->m_pGeom) {
        if (object->WantDrawBufferControl())
            entry->m_nFlags |= kDrawFlagCameraMessages | kDrawFlagDrawBufferControl;
        if (object->WantViewPrimHideUnhideRequest())
            entry->m_nFlags16 |= kGeomDrawHideRequests;
    }
    if (geom->WantCameraMsg())
        entry->m_nFlags |= kDrawFlagCameraMessages;
    geom->GetRootTM(entry->m_Mat, entry->m_Pos);
    NotifyGeomDrawEntryTransformUpdated(entry);
    // On failure GeomFree undoes whatever GeomCreate managed to build. The geom's draw id is still
    // zero at this point, so a later notify starts again from nothing.
    if (!GeomCreate(entry)) {
        GeomFree(entry);
        m_pGeoms->RemoveEntry(entry);
        return nullptr;
    }
    geom->m_nDrawId = uint16_t(NewDrawId(entry));
    // Has to follow GeomCreate, since GeomEnter picks its lists from the bone count and the key
    // flag that are set there.
    GeomEnter(entry);
    // Only geoms without bones and not drawn by their owner get an environment light here. The
    // room's own light comes first; the default room's light stands in only for geoms with the
    // dynamic parent bit.
    if (entry->m_nBones == 0 && !(geom->m_lControl & ZBaseGeom::kControlOwnerDraw)) {
        ZBaseGeom* light = nullptr;
        if (ZGEOM* room = geom->GetOwnerRoom(); room && room->IsA<ZROOM>())
            light = static_cast<ZROOM*>(room)->GetEnvironmentLight();
        if (!light && (geom->m_lControl & ZBaseGeom::kControlDynamicParent))
            light = DefaultRoomEnvironment();
        if (light) {
            if (ZLightDrawEntry* le = OnLightNotify(light)) {
                entry->SetEnvironment(le);
                // This use is given back in GeomFree, when the entry drops its environment.
                ++le->m_nUsers;
            }
        }
    }
    // Walks the geom's whole chain and not the sub-prim table, so a kind-6 prim sets the flag even
    // when GeomCreate left it out or took a variant's rows. The step limit ends the walk on a
    // chain that loops.
    uint32_t steps = 0;
    for (uint32_t h = geom->m_lPrim; h && steps < kPrimChainLimit; h = PrimField<uint32_t>(h, kPrimNext), ++steps) {
        if (PrimField<uint16_t>(h, kPrimKind) == 6) {
            entry->m_nFlags16 |= kGeomDrawKind6;
            break;
        }
    }
    return entry;
}

void ZOldDrawBase::GeomEnter(ZGeomDrawEntry* entry)
{
    ZBaseGeom* geom = entry->m_pGeom;
    // The moving test below uses the control bits as they were before Enter ran and before the
    // in-view bit was set.
    const uint32_t before = geom ? geom->m_lControl : 0;
    Enter(entry);
    m_VisibleGeoms.Add(entry);
    // An entry without a geom is only entered and made visible; the moving, keyed and boned lists
    // are not touched for it.
    if (!geom)
        return;
    geom->m_lControl |= ZBaseGeom::kControlInView;
    if ((before & (ZBaseGeom::kControlDynamic | ZBaseGeom::kControlDynamicParent)) || geom->IsMovingObject())
        m_MovingEntries.Add(reinterpret_cast<ZOldDrawEntryMatrixPosition*>(entry));
    if (entry->m_nFlags16 & kGeomDrawKeys)
        m_KeyedGeoms.Add(entry);
    if (entry->m_nBones)
        m_BonedGeoms.Add(entry);
}

void ZOldDrawBase::GeomLeave(ZGeomDrawEntry* entry)
{
    // Clears the in-view bit that GeomEnter set. The visible, moving, keyed and boned lists are
    // not changed in this method itself.
    Leave(entry);
    ZBaseGeom* geom = entry->m_pGeom;
    if (!geom)
        return;
    geom->m_lControl &= ~uint32_t(ZBaseGeom::kControlInView);
    if (geom->WantCameraMsg() && geom->m_pGeom)
        geom->m_pGeom->SendCommand(uint16_t(0x805), nullptr, nullptr);
}

bool ZOldDrawBase::GeomCreate(ZGeomDrawEntry* entry)
{
    ZBaseGeom* geom = entry->m_pGeom;
    // Cleared before the first return, so that GeomFree finds a valid state however far creation
    // gets. A geom without a prim succeeds with no rows and no bones.
    entry->m_pSubPrims = nullptr;
    entry->m_nSubPrims = 0;
    const uint32_t head = geom ? geom->m_lPrim : 0;
    if (!head)
        return true;

    ZLNKOBJ* link = LinkObjectOf(geom);
    const SLnkObjRender* linkData = LnkObjRenderFind(link);
    ZPrimControlBase* store = ZPrimControlBase::Instance();

    SPrims* rows[kSubPrimsMax];
    uint32_t count = 0;
    const bool variant =
        link && link->m_MeshVariant != 0 && VariantRows(head, uint32_t(link->m_MeshVariant), rows, count, entry->m_nFlags16);
    const bool rigid = !variant && store && store->IsRigidBones(head);
    // The head of a rigid-bones chain is not drawn itself, so the walk starts at the prim after
    // it. With a variant the handle is zero and the loop doesn't run.
    uint32_t h = variant ? 0 : rigid ? PrimField<uint32_t>(head, kPrimNext) : head;
    for (uint32_t steps = 0; h && steps < kPrimChainLimit && count < kSubPrimsMax;
         h = PrimField<uint32_t>(h, kPrimNext), ++steps) {
        uint32_t size = 0;
        unsigned char* prim = PrimBlock(h, &size);
        // Leaves out this prim only; the loop step still follows its next handle, as it does for
        // the other skips below.
        if (!prim || size < kPrimHeaderBytes)
            continue;
        const uint16_t kind = PrimField<uint16_t>(h, kPrimKind);
        const uint32_t mode = PrimField<uint32_t>(h, kPrimDrawMode);
        // The low five bits of the byte select one bit of the hidden mask: a byte of 0x25 gives
        // bone 5, and the prim is left out when bit 5 is set.
        if (rigid && linkData && (linkData->m_lHiddenBones >> (PrimField<uint8_t>(h, kPrimRigidBone) & 31)) & 1)
            continue;
        // Beyond kind 4 only kind-6 strips, boxes (10), kind-9 prims and water (11) are drawn.
        if ((mode & (1u << 23)) || kind == 2 || (kind > 4 && kind != 6 && kind != 9 && kind != 10 && kind != 11))
            continue;
        if (IsStripKind(kind) && size < kPrimStripBytes)
            continue;   // too short for the fields read below
        if (kind == 6 && size < kPrimNormalMappedBytes)
            continue;   // too short for its extra textures
        rows[count++] = reinterpret_cast<SPrims*>(prim);
        // These two kinds take a row but add nothing to the entry's flags.
        if (kind == 9 || kind == 11)
            continue;
        if (PrimField<uint8_t>(h, kPrimTextureByte) != 0xFF)
            entry->m_nFlags16 |= kGeomDrawSubPrimTexture;
        if (mode & 0xC0000000u)
            entry->m_nFlags16 |= kGeomDrawHideRequests;
        if (mode & 0x10000u)
            entry->m_nFlags16 |= kGeomDrawMirror;
        // The key table handle at 40 lies beyond the 20-byte header; the strip size test above
        // makes this read valid for kind 0.
        if (kind == 0 && PrimField<uint32_t>(h, kPrimKeyTable) != 0)
            entry->m_nFlags16 |= kGeomDrawKeys;
    }
    if (count) {
        // The rows were gathered on the stack so that the table can be allocated at its exact
        // size. The count kept in the entry gives the size again on free, so table and count must
        // change together.
        auto* table = static_cast<SGeomSubPrim*>(Alloc(int(count * sizeof(SGeomSubPrim)), "sub prims", 0));
        if (!table)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            table[i] = SGeomSubPrim{nullptr, rows[i]};
        entry->m_pSubPrims = table;
        entry->m_nSubPrims = uint16_t(count);
    }

    if (!link)
        return true;
    const int bones = store ? store->GetNrBones(head) : 0;
    // The count is kept in one byte. Without the range test 300 bones would be stored as 44;
    // instead a count outside 1 to 255 is treated as having no bones.
    entry->m_nBones = uint8_t(bones > 0 && bones < 256 ? bones : 0);
    if (!entry->m_nBones)
        return true;
    if (linkData && linkData->m_bHighQualityLights == 1)
        entry->m_nFlags16 |= kGeomDrawHQLights;
    if (IsPlayer(link))
        entry->m_nFlags16 |= kGeomDrawSecondBones;
    // The allocation has 16 extra bytes in front, whose first four hold the size. The entry points
    // past them, and GeomFree steps back 16 to find the size and the start of the allocation.
    const uint32_t size = entry->BonesSize(int(ModelBytes(entry->m_nBones)));
    auto* block = static_cast<unsigned char*>(Alloc(int(size + 16), "bones", 0));
    if (!block) {
        // Keeps the entry from claiming bones it has no block for while the caller unwinds the
        // failed creation.
        entry->m_nBones = 0;
        return false;
    }
    std::memset(block, 0, size + 16);
    std::memcpy(block, &size, 4);
    entry->m_pBoneBlock = block + 16;
    // The lighting has not run yet: its first light slot's fourth word is all ones.
    const int32_t unlit = -1;
    std::memcpy(entry->m_pBoneBlock + 32 + 12, &unlit, 4);
    if (SLnkObjRender* data = LnkObjRender(link))
        data->m_iActiveBones = entry->m_nBones;
    // The default bones are laid down first, and then the model is pointed at those same records.
    CreateDefaultBones(entry, true, 0);
    InitModelOverBlock(link, entry, store, head);
    return true;
}

void ZOldDrawBase::GeomFree(ZGeomDrawEntry* entry)
{
    // Runs first because it finds the instances through the sub-prim table that is freed next.
    FreePrimInstances(entry);
    if (entry->m_pSubPrims) {
        for (uint32_t i = 0; i < entry->m_nSubPrims; ++i) {
            if (ZPrimInstDrawEntry* instance = entry->m_pSubPrims[i].m_pInstance)
                instance->m_pGeomEntry = nullptr;
        }
        Free(entry->m_pSubPrims, int(entry->m_nSubPrims * sizeof(SGeomSubPrim)));
        entry->m_pSubPrims = nullptr;
        entry->m_nSubPrims = 0;
    }
    if (entry->m_pBoneBlock) {
        // The carried geoms are removed and the model's pointers cleared while the block still
        // exists; freeing it first would leave the model pointing at freed memory.
        RemoveAttachedGeoms(entry);
        ModelLetGoOfBlock(LinkObjectOf(entry->m_pGeom), entry);
        uint32_t size = 0;
        std::memcpy(&size, entry->m_pBoneBlock - 16, 4);
        Free(entry->m_pBoneBlock - 16, int(size + 16));
        entry->m_pBoneBlock = nullptr;
        entry->m_nBones = 0;
    }
    if (entry->m_pMatrixEntry) {
        m_pMatrices->RemoveEntry(entry->m_pMatrixEntry);
        entry->m_pMatrixEntry = nullptr;
    }
    if (ZLightDrawEntry* light = entry->Environment()) {
        // The test keeps the user count from wrapping below zero.
        if (light->m_nUsers)
            --light->m_nUsers;
        entry->SetEnvironment(nullptr);
    }
}

// ---- prim instances ------------------------------------------------------------------------

void ZOldDrawBase::AllocatePrimInstances(ZGeomDrawEntry* entry)
{
    ZBaseGeom* geom = entry->m_pGeom;
    // Only geoms that have bones and cast shadows get prim instances.
    if (!entry->m_nBones || !geom || !(geom->m_lControl & ZBaseGeom::kControlCastShadow))
        return;
    const SLnkObjRender* data = LnkObjRenderFind(LinkObjectOf(geom));
    // A bone modifier with its mode set selects rows by bit 0x01, all other geoms by 0x40. A
    // visibility byte of 0x41 is taken in both cases, one of 0x40 only in the second.
    const uint8_t bit = data && data->m_pBoneModifier && data->m_pBoneModifier->m_bMode ? 0x01 : 0x40;
    for (uint32_t i = 0; i < entry->m_nSubPrims; ++i) {
        SGeomSubPrim& row = entry->m_pSubPrims[i];
        // Rows that already have an instance are passed over, so a call after a partial failure
        // carries on with the rest. A row without a prim is skipped too.
        if (row.m_pInstance || !row.m_pPrim)
            continue;
        const unsigned char* prim = ShadowVisibilityRecord(reinterpret_cast<const unsigned char*>(row.m_pPrim));
        if (!prim || !(prim[kPrimVisibility] & bit))
            continue;
        ZPrimInstDrawEntry* instance = m_pPrimInstances->AddEntry();
        if (!instance)
            return;
        instance->m_pGeomEntry = entry;
        // The instance remembers its row so that PrimInstanceFree can find and clear it;
        // DetachPrim corrects the number when it moves a row.
        instance->m_nRow = uint8_t(i);
        row.m_pInstance = instance;
        if (!PrimInstanceCreate(instance, row.m_pPrim, entry)) {
            // Also clears the row's pointer set just above, so the row doesn't keep an instance
            // that goes back to the pool.
            PrimInstanceFree(instance);
            m_pPrimInstances->RemoveEntry(instance);
            return;
        }
        if (instance->m_nUses++ == 0)
            PrimInstanceEnter(instance);
        // Several instances can share one prim entry. It enters with its first user, and
        // FreePrimInstances lets it leave with the last.
        if (ZPrimDrawEntry* p = instance->m_pPrimEntry; p && p->m_nUsers++ == 0)
            Enter(p);
    }
}

void ZOldDrawBase::FreePrimInstances(ZGeomDrawEntry* entry)
{
    for (uint32_t i = 0; entry->m_pSubPrims && i < entry->m_nSubPrims; ++i) {
        ZPrimInstDrawEntry* instance = entry->m_pSubPrims[i].m_pInstance;
        // An instance without uses was already released; counting it down again would wrap.
        if (!instance || instance->m_nUses == 0)
            continue;
        --instance->m_nUses;
        PrimInstanceLeave(instance);
        if (ZPrimDrawEntry* p = instance->m_pPrimEntry; p && p->m_nUsers && --p->m_nUsers == 0)
            Leave(p);
    }
}

bool ZOldDrawBase::PrimInstanceCreate(ZPrimInstDrawEntry* instance, SPrims* prim, ZGeomDrawEntry* /*geomEntry*/)
{
    // The draw id lives in the prim record itself, so every instance of the same prim finds the
    // same entry. It is a reference because the new id is written back through it.
    uint16_t& id = PrimDrawIdField(prim);
    ZPrimDrawEntry* entry = nullptr;
    if (id == 0) {
        entry = m_pPrims->AddEntry();
        if (!entry)
            return false;
        entry->m_pPrim = prim;
        // The id is handed out only after PrimCreate succeeds; a failed prim keeps id zero and can
        // be tried again.
        if (!PrimCreate(entry)) {
            PrimFree(entry);
            m_pPrims->RemoveEntry(entry);
            return false;
        }
        id = uint16_t(NewDrawId(entry));
    } else {
        ZOldDrawResource* found = GetDrawIdEntry(id);
        if (!found || found->m_nKind != eDrawKindPrim)
            return false;
        entry = static_cast<ZPrimDrawEntry*>(found);
    }
    instance->m_pPrimEntry = entry;
    return true;
}

void ZOldDrawBase::PrimInstanceFree(ZPrimInstDrawEntry* instance)
{
    // The prim entry goes only when its frame number is zero and it is not in use; otherwise it
    // stays registered under its id.
    if (ZPrimDrawEntry* p = instance->m_pPrimEntry; p && p->m_iFrame == 0 && !p->InUse()) {
        PrimFree(p);
        if (p->m_pPrim) {
            // The id is released before the record's field is cleared, since the field is where it
            // is read from. A zero field makes the next PrimInstanceCreate build a new entry.
            FreeDrawId(PrimDrawIdField(p->m_pPrim));
            PrimDrawIdField(p->m_pPrim) = 0;
        }
        m_pPrims->RemoveEntry(p);
        instance->m_pPrimEntry = nullptr;
    }
    // The row is cleared only if it still names this instance; after a detach the same row number
    // can belong to another one.
    if (ZGeomDrawEntry* g = instance->m_pGeomEntry; g && g->m_pSubPrims && instance->m_nRow < g->m_nSubPrims &&
                                                    g->m_pSubPrims[instance->m_nRow].m_pInstance == instance)
        g->m_pSubPrims[instance->m_nRow].m_pInstance = nullptr;
}

// ---- attaching and detaching prims ---------------------------------------------------------

void ZOldDrawBase::AttachPrim(ZBaseGeom* geom, uint32_t prim)
{
    ZOldDrawResource* found = geom ? GetDrawIdEntry(geom->m_nDrawId) : nullptr;
    if (!found || found->m_nKind != eDrawKindGeom)
        return;
    auto* entry = static_cast<ZGeomDrawEntry*>(found);
    unsigned char* block = PrimBlock(prim);
    // A geom with no rows, or with kSubPrimsMax of them, is left as it is.
    if (!block || entry->m_nSubPrims == 0 || entry->m_nSubPrims >= kSubPrimsMax)
        return;
    const uint32_t count = entry->m_nSubPrims;
    auto* table = static_cast<SGeomSubPrim*>(Alloc(int((count + 1) * sizeof(SGeomSubPrim)), "sub prims", 0));
    if (!table)
        return;
    // The new prim goes at the end, so existing rows keep their numbers and the instances' row
    // numbers stay right. If the allocation failed, the old table is still in place.
    std::memcpy(table, entry->m_pSubPrims, count * sizeof(SGeomSubPrim));
    table[count] = SGeomSubPrim{nullptr, reinterpret_cast<SPrims*>(block)};
    Free(entry->m_pSubPrims, int(count * sizeof(SGeomSubPrim)));
    entry->m_pSubPrims = table;
    entry->m_nSubPrims = uint16_t(count + 1);
    // The views look again only after both the table and its count are in place.
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->ReevaluateGeom(geom->m_nDrawId);
}

void ZOldDrawBase::DetachPrim(ZBaseGeom* geom, uint32_t prim)
{
    ZOldDrawResource* found = geom ? GetDrawIdEntry(geom->m_nDrawId) : nullptr;
    if (!found || found->m_nKind != eDrawKindGeom)
        return;
    auto* entry = static_cast<ZGeomDrawEntry*>(found);
    const auto* block = reinterpret_cast<SPrims*>(PrimBlock(prim));
    // The last remaining row is never detached.
    if (!block || entry->m_nSubPrims <= 1)
        return;
    uint32_t row = 0;
    // Rows are matched by the address of the prim's block, the same pointer that GeomCreate and
    // AttachPrim stored.
    while (row < entry->m_nSubPrims && entry->m_pSubPrims[row].m_pPrim != block)
        ++row;
    if (row == entry->m_nSubPrims)
        return;
    ZPrimInstDrawEntry* instance = entry->m_pSubPrims[row].m_pInstance;
    if (instance) {
        // Each view drops the instance before its link to the geom entry is cut.
        for (uint32_t i = 0; i < m_lViewCount; ++i)
            static_cast<ZOldViewBase*>(m_apOrdered[i])->UnlinkPrimInstance(geom->m_nDrawId, instance);
        instance->m_pGeomEntry = nullptr;
    }
    const uint32_t last = entry->m_nSubPrims - 1u;
    // The last row fills the gap, so row order is not kept. Detaching row 1 of 4 moves row 3 into
    // it, and the moved instance's row number becomes 1. When the detached row is itself the last,
    // the copy changes nothing.
    entry->m_pSubPrims[row] = entry->m_pSubPrims[last];
    if (ZPrimInstDrawEntry* moved = entry->m_pSubPrims[row].m_pInstance)
        moved->m_nRow = uint8_t(row);
    // The table keeps its block; the freed row goes back to the pool with it.
    auto* table = static_cast<SGeomSubPrim*>(Alloc(int(last * sizeof(SGeomSubPrim)), "sub prims", 0));
    if (table) {
        std::memcpy(table, entry->m_pSubPrims, last * sizeof(SGeomSubPrim));
        // Freed at the old size, one row more than the copy, because that is how the block was
        // allocated.
        Free(entry->m_pSubPrims, int((last + 1) * sizeof(SGeomSubPrim)));
        entry->m_pSubPrims = table;
    } else {
        // No pool for the smaller copy: the old block stays, counted at its old size on free.
        entry->m_pSubPrims[last] = SGeomSubPrim{nullptr, nullptr};
        return;
    }
    entry->m_nSubPrims = uint16_t(last);
}

// ---- textures ------------------------------------------------------------------------------

ZTextureDrawEntry* ZOldDrawBase::OnTextureNotify(ZTextureBase* texture)
{
    if (!texture || !m_pTextures)
        return nullptr;
    if (texture->m_nDrawId) {
        ZOldDrawResource* found = GetDrawIdEntry(texture->m_nDrawId);
        // A texture already registered returns its entry; an id that names another kind of entry
        // gives null.
        return found && found->m_nKind == eDrawKindTexture ? static_cast<ZTextureDrawEntry*>(found) : nullptr;
    }
    ZTextureDrawEntry* entry = m_pTextures->AddEntry();
    if (!entry)
        return nullptr;
    texture->m_nDrawId = uint16_t(NewDrawId(entry));
    entry->m_pTexture = texture;
    // Movement on either axis is enough. A full list only means that the texture doesn't scroll:
    // it is still registered and returned, as with the animated list below.
    if (texture->m_fScrollU != 0.0f || texture->m_fScrollV != 0.0f) {
        if (!m_ScrollingTextures.TryAdd(entry))
            SDL_Log("render: a 17th scrolling texture (id %u) stays still", unsigned(texture->m_nDrawId));
    }
    if (texture->m_pAnimation) {
        if (!m_AnimatedTextures.TryAdd(entry))
            SDL_Log("render: a 17th animated texture (id %u) stays still", unsigned(texture->m_nDrawId));
    }
    TextureCreate(entry);
    return entry;
}

// ---- removal -------------------------------------------------------------------------------

void ZOldDrawBase::ChangePrim(ZBaseGeom* geom, uint32_t /*prim*/)
{
    // The whole registration is dropped instead of being patched. The draw id becomes zero, so the
    // next OnGeomNotify builds a new entry from the geom's current prim chain.
    RemoveBaseGeom(geom, true);
}

void ZOldDrawBase::RemoveBaseGeom(ZBaseGeom* geom, bool /*flag*/)
{
    if (!m_bInitialised || !geom || !geom->m_nDrawId)
        return;
    const uint32_t id = geom->m_nDrawId;
    // Looked up before the id is freed, as the id is the only way to the entry.
    ZOldDrawResource* entry = GetDrawIdEntry(id);
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->RemoveBaseGeom(geom);
    // A separate pass: every view has removed the geom before any of them invalidates the id, and
    // only then is the id freed for reuse.
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->InvalidateId(id);
    FreeDrawId(id);
    // The cleared id also ends recursion: RemoveAttachedGeoms calls back into this method, and a
    // geom met a second time returns at the first test.
    geom->m_nDrawId = 0;
    geom->m_lControl &= ~uint32_t(ZBaseGeom::kControlInView);
    if (!entry)
        return;
    auto markRoom = [this](ZBaseGeom* record) {
        ZGEOM* room = record->GetOwnerRoom();
        if (room && room->IsA<ZROOM>())
            ReallocRoomAndNeighbors(static_cast<ZROOM*>(room));
    };
    // The entry is not freed here. It only loses its pointer to the scene object, so that later
    // work on the entry can't reach an object that may be gone.
    switch (entry->m_nKind) {
    case eDrawKindCamera:
        Invalidate();
        static_cast<ZCameraDrawEntry*>(entry)->m_pCamera = nullptr;
        break;
    case eDrawKindRoom:
        static_cast<ZRoomDrawEntry*>(entry)->m_pRoom = nullptr;
        break;
    case eDrawKindGeom: {
        auto* g = static_cast<ZGeomDrawEntry*>(entry);
        markRoom(geom);
        // Must come before the entry's geom pointer is cleared, because the bone modifier is found
        // through it.
        RemoveAttachedGeoms(g);
        if (g->Owner())
            g->SetOwner(nullptr);
        // Done here with the geom at hand: once the entry's geom pointer is null, GeomFree can no
        // longer find the link object whose model uses the block.
        ModelLetGoOfBlock(LinkObjectOf(geom), g);
        g->m_pGeom = nullptr;
        break;
    }
    case eDrawKindLight:
        markRoom(geom);
        static_cast<ZLightDrawEntry*>(entry)->m_pLight = nullptr;
        break;
    default:
        // Kinds that are not registered for a scene geom, such as textures and prims, end up here
        // and trap.
        ZFatalTrap("render: removing a %s entry (id %u) of %s", DrawKindName(entry->m_nKind), id, geom->DisplayName());
    }
}

void ZOldDrawBase::ReevaluatePrimHiding(ZBaseGeom* geom)
{
    if (!m_bInitialised || !geom || !geom->m_nDrawId)
        return;
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->ReevaluatePrimHiding(geom);
}

// Every geom the entry's bones carry goes with it, hidden and disabled ones too (unlike the
// collection's GetAttachedGeoms): a part that was drawn with this entry as its owner would
// otherwise keep pointing at it after it is freed.
void ZOldDrawBase::RemoveAttachedGeoms(ZGeomDrawEntry* entry)
{
    ZBaseGeom* geom = entry->m_pGeom;
    const SLnkObjRender* data = LnkObjRenderFind(LinkObjectOf(geom));
    ZBoneModifyBase* modifier = data ? data->m_pBoneModifier : nullptr;
    if (!modifier)
        return;
    // Gathered in full before anything is removed, so the removals don't run while the modifier's
    // list is being read. References that resolve to no object, and objects without a base geom,
    // are left out.
    ZBaseGeom* attached[ZBoneModifyBase::kAttachmentsMax];
    int count = 0;
    for (int i = 0; i < modifier->m_iAttachments && count < ZBoneModifyBase::kAttachmentsMax; ++i) {
        ZGEOM* object = ZGEOM::RefToPtr(modifier->m_aAttachments[i].m_rGeom);
        if (object && object->m_pBaseGeom)
            attached[count++] = object->m_pBaseGeom;
    }
    for (int i = 0; i < count; ++i) {
        ZGEOM* object = attached[i]->m_pGeom;
        RemoveBaseGeom(attached[i], true);
        // For a group, removing its own geom is not enough; the geoms that RecurGetNext yields
        // from it are removed one by one.
        if (object && object->IsA<ZGROUP>()) {
            const ZBaseGeom* cursor = attached[i];
            for (ZBaseGeom* r = object->RecurGetNext(&cursor); r; r = object->RecurGetNext(&cursor))
                RemoveBaseGeom(r, true);
        }
    }
}

void ZOldDrawBase::EnableOwnerDraw(ZBaseGeom* geom)
{
    if (!geom)
        return;
    // Only registrations are dropped, for the geom and then for those RecurGetNext yields from it;
    // the owner-draw control bit is not changed here. Geoms without a draw id pass through
    // RemoveBaseGeom untouched.
    RemoveBaseGeom(geom, true);
    if (ZGEOM* object = geom->m_pGeom) {
        const ZBaseGeom* cursor = geom;
        for (ZBaseGeom* r = object->RecurGetNext(&cursor); r; r = object->RecurGetNext(&cursor))
            RemoveBaseGeom(r, true);
    }
}

void ZOldDrawBase::DisableOwnerDraw(ZBaseGeom* geom)
{
    // Both directions need the same step: with the old entries dropped, the next OnGeomNotify
    // tests the owner-draw bit afresh.
    EnableOwnerDraw(geom);
}
