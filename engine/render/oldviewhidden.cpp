// Hiding a character's prims from its own camera: a geom whose camera stands inside its body has
// its prim instances taken out of the main list until the camera leaves it again; objects that
// answer for a prim themselves keep it as it is.
#include "engine/render/oldview.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/primcontrol.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"

namespace {

ZGEOM* ObjectOf(const ZGeomViewEntry* entry)
{
    const ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    return draw && draw->m_pGeom ? draw->m_pGeom->m_pGeom : nullptr;
}

// The type test must precede the cast, as only a ZLNKOBJ has the render data looked up here. Null
// covers every other object, and callers read it as having no body to stand in.
ZBoneModifyBase* BoneModifierOf(ZGEOM* object)
{
    if (!object || !object->IsA<ZLNKOBJ>())
        return nullptr;
    const SLnkObjRender* data = LnkObjRenderFind(static_cast<ZLNKOBJ*>(object));
    return data ? data->m_pBoneModifier : nullptr;
}

// Returned as bytes because the caller picks single fields of the prim record by offset.
const unsigned char* PrimOf(const ZPrimInstViewEntry* instance)
{
    const ZPrimInstDrawEntry* draw = instance->m_pDrawEntry;
    const ZPrimDrawEntry* prim = draw ? draw->m_pPrimEntry : nullptr;
    return prim && prim->m_pPrim ? reinterpret_cast<const unsigned char*>(prim->m_pPrim) : nullptr;
}

void Push(ZOldViewBase::ZPrimInstStack* out, ZPrimInstViewEntry* instance, uint32_t view)
{
    // Checked before the write, so the last slot can still be filled and the next push stops the
    // program instead of running past the array.
    if (out->m_iCount >= ZOldViewBase::ZPrimInstStack::kCapacity)
        ZFatalTrap("render view %u: more than %d prim instances to hide or show in one frame", view,
                   ZOldViewBase::ZPrimInstStack::kCapacity);
    out->m_aItems[out->m_iCount++] = instance;
}

}  // namespace

// Hideable is the default. Only an object that asks for these requests can keep a prim, by
// answering true for its texture byte; an instance without a prim cannot be asked about and counts
// as hideable.
bool ZOldViewBase::PrimHideable(ZGEOM* object, const ZPrimInstViewEntry* instance)
{
    if (!object || !object->WantViewPrimHideUnhideRequest())
        return true;
    const unsigned char* prim = PrimOf(instance);
    return !(prim && object->WantViewPrimHide(prim[kPrimTextureByte], false));
}

// Each early exit answers false, meaning the geom is shown, so missing data never hides a body.
// The point test runs last, after the tests that need no geometry.
bool ZOldViewBase::CheckHideGeomDrawEntry(ZGeomViewEntry* entry)
{
    ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    ZBaseGeom* record = draw ? draw->m_pGeom : nullptr;
    ZGEOM* object = record ? record->m_pGeom : nullptr;
    if (!object)
        return false;
    // Far enough for its second level of detail: nothing of it is hidden.
    if ((entry->m_nLod & 0x03) == 0)
        return false;
    // The store may be absent: the rigid bone test is then skipped, and the point test gets null
    // bone definitions.
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    if (store && store->IsRigidBones(record->m_lPrim))
        return false;
    ZBoneModifyBase* modifier = BoneModifierOf(object);
    const ZCameraViewEntry* camera = entry->m_pCamera;
    if (!modifier || !camera)
        return false;
    const ZCAMERA* cameraObject = camera->m_pDrawEntry ? camera->m_pDrawEntry->m_pCamera : nullptr;
    // In mode 1 a camera flagged for the special pass does not hide the body, wherever it stands.
    if (modifier->m_bMode == 1 && cameraObject && (cameraObject->m_lFlags & kCameraSpecialPass))
        return false;
    // The camera's position relative to the geom, then turned by the geom's matrix for the test
    // against its bones. A camera at (10, 0, 5) and a geom at (8, 0, 5) give the offset (2, 0, 0).
    const float offset[3] = {camera->m_Pos[0] - draw->m_Pos[0], camera->m_Pos[1] - draw->m_Pos[1],
                             camera->m_Pos[2] - draw->m_Pos[2]};
    float local[3];
    vmtmul(local, offset, draw->m_Mat);
    return modifier->CheckPointInside(local, draw->Bones(),
                                      store ? store->GetBoneDefinitions(record->m_lPrim) : nullptr);
}

// Appends to the stack without clearing it, so one stack collects the instances of many geoms in a
// frame.
void ZOldViewBase::ListHideable(ZGeomViewEntry* entry, ZPrimInstStack* out)
{
    ZGEOM* object = ObjectOf(entry);
    for (auto* i = entry->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext)) {
        if (PrimHideable(object, i))
            Push(out, i, m_lIndex);
    }
    // The standard objects the body carries on its bones go with it.
    ZBoneModifyBase* modifier = BoneModifierOf(object);
    if (!modifier || !m_ppViewTable)
        return;
    // Passes over records without a draw id, objects that are not standard objects, and those with
    // no geom entry in this view. The carried object, not the body, decides about its own prims.
    auto listObject = [&](ZBaseGeom* record) {
        if (!record || !record->m_nDrawId || !record->m_pGeom || !record->m_pGeom->IsA<ZSTDOBJ>())
            return;
        ZOldDrawResource* slot = m_ppViewTable[record->m_nDrawId & (kViewTableSlots - 1)];
        if (!slot || slot->m_nKind != eDrawKindGeom)
            return;
        ZGEOM* carried = record->m_pGeom;
        for (auto* i = static_cast<ZGeomViewEntry*>(slot)->m_pFirstInstance; i;
             i = static_cast<ZPrimInstViewEntry*>(i->m_pNext)) {
            if (PrimHideable(carried, i))
                Push(out, i, m_lIndex);
        }
    };
    // The stored count is clamped to the size of the attachment array before it is used as a
    // bound.
    const int count = modifier->m_iAttachments < ZBoneModifyBase::kAttachmentsMax ? modifier->m_iAttachments
                                                                                   : ZBoneModifyBase::kAttachmentsMax;
    for (int a = 0; a < count; ++a) {
        // The reference may resolve to nothing, in which case the attachment is skipped.
        ZGEOM* attached = ZGEOM::RefToPtr(modifier->m_aAttachments[a].m_rGeom);
        if (!attached || !attached->m_pBaseGeom)
            continue;
        if (!attached->IsA<ZGROUP>()) {
            listObject(attached->m_pBaseGeom);
            continue;
        }
        // The group's own record only seeds the cursor; what gets listed are the records
        // RecurGetNext returns after it.
        const ZBaseGeom* cursor = attached->m_pBaseGeom;
        for (ZBaseGeom* r = attached->RecurGetNext(&cursor); r; r = attached->RecurGetNext(&cursor))
            listObject(r);
    }
}

// Reports changes, not states. When the camera enters a body, the geom goes to the hide stack once
// and its flag is set; while the camera stays inside nothing is listed; when it leaves, the flag
// is cleared and the geom goes to the unhide stack.
void ZOldViewBase::GetHiddenPrimInstEntries(ZPrimInstStack* hide, ZPrimInstStack* unhide)
{
    // Both counts are reset before the early return, so the caller never walks entries of an
    // earlier call.
    hide->m_iCount = 0;
    unhide->m_iCount = 0;
    if (!m_pEnteredGeoms)
        return;
    for (auto it = m_pEnteredGeoms->begin(); it; ++it) {
        ZGeomViewEntry* entry = ZOldDrawList<ZGeomViewEntry*>::Item(it);
        if (!entry || !entry->InUse() || !entry->m_pDrawEntry)
            continue;
        ZGeomDrawEntry* draw = entry->m_pDrawEntry;
        const bool hidden = CheckHideGeomDrawEntry(entry);
        const bool was = (draw->m_nFlags16 & kGeomDrawPrimsHidden) != 0;
        if (hidden == was)
            continue;
        if (hidden)
            draw->m_nFlags16 |= kGeomDrawPrimsHidden;
        else
            draw->m_nFlags16 &= uint16_t(~kGeomDrawPrimsHidden);
        ListHideable(entry, hidden ? hide : unhide);
    }
}

// The stacks are static and so shared by all views, which means two calls must not overlap.
void ZOldViewBase::ApplyHiddenPrims()
{
    // Two stacks of 4,096 pointers: kept off the stack of the frame.
    static ZPrimInstStack s_Hide, s_Unhide;
    GetHiddenPrimInstEntries(&s_Hide, &s_Unhide);
    constexpr uint16_t kMain = uint16_t(1u << 15);
    // Hiding only clears bit 0x8000, so the instances keep their places in mirror lists.
    for (int i = 0; i < s_Hide.m_iCount; ++i)
        s_Hide.m_aItems[i]->m_nListMask &= uint16_t(~kMain);
    // Showing goes through the sort collections, because the instance has to be entered in the
    // main list again and not merely marked.
    for (int i = 0; i < s_Unhide.m_iCount; ++i)
        GetEnterEntry(&m_Collections, s_Unhide.m_aItems[i], 15);
    s_Hide.m_iCount = 0;
    s_Unhide.m_iCount = 0;
}
