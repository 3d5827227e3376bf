// The view's routines of boned bodies: bone strips (and their bone arrays) and plain strips
// carried rigidly by a boned owner, handed to the skinned drawing (skindraw.h).
#include "engine/actors/lnkobj.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/highlight.h"
#include "host/gpu/modelslog.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/shadowblob.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/skinbonearray.h"
#include "host/gpu/skindraw.h"
#include "host/gpu/skinmarks.h"
#include "host/gpu/skinmeshcache.h"
#include "host/gpu/staticprojection.h"
#include "host/gpu/stripdraw.h"

#include <cstring>

namespace {

// Byte offset of the SLightInfo inside a bone block.
constexpr uint32_t kSkinLightInfoAt = 32;
// The fourth word of the first light direction: 32 + 3 x 4 = 44. It is compared as the integer -1,
// not as the float -1.0.
constexpr uint32_t kSkinPendingWordAt = 44;
constexpr uint8_t kSkinViewBoneArray = 0x40;

// Reads a field at a byte offset by copying, so alignment does not matter. No size is checked; the
// caller must know the record reaches that far.
template <class T>
T SkinViewAt(const void* record, uint32_t at)
{
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(record) + at, sizeof v);
    return v;
}

// Follows view entry, draw entry and prim entry to the record, giving null as soon as a link is
// missing.
const SPrimStripsPS2* SkinStripsOf(const ZPrimInstViewEntry* view)
{
    const ZPrimInstDrawEntry* instance = view ? view->m_pDrawEntry : nullptr;
    const ZPrimDrawEntry* prim = instance ? instance->m_pPrimEntry : nullptr;
    return prim ? reinterpret_cast<const SPrimStripsPS2*>(prim->m_pPrim) : nullptr;
}

bool SkinHidden(const SPrimStripsPS2* record)
{
    return (SkinViewAt<uint32_t>(record, 16) & kPrimFlagHidden) != 0;
}

// Kind 1 as it is; kind 5 through its reference, which must be of kind 1.
const SPrimStripsPS2* SkinMeshRecord(const SPrimStripsPS2* record)
{
    const uint16_t kind = SkinViewAt<uint16_t>(record, 2);
    if (kind == 1)
        return record;
    if (kind != 5)
        return nullptr;
    uint32_t size = 0;
    // The mesh record must hold at least 144 bytes, which covers the fields read from it later,
    // such as the reference at offset 108.
    const unsigned char* target = PrimBlock(SkinViewAt<uint32_t>(record, 28) & 0x7fffffffu, &size);
    if (!target || size < 144 || SkinViewAt<uint16_t>(target, 2) != 1)
        return nullptr;
    return reinterpret_cast<const SPrimStripsPS2*>(target);
}

// An entry without a bone block counts as not pending, so callers must test for the block
// themselves.
bool SkinBonesPending(const ZGeomDrawEntry* entry)
{
    return entry->m_pBoneBlock && SkinViewAt<int32_t>(entry->m_pBoneBlock, kSkinPendingWordAt) == -1;
}

// Points into the bone block rather than copying it, so the block must outlive the result.
const SLightInfo* SkinLightInfo(const ZGeomDrawEntry* entry)
{
    return entry->m_pBoneBlock ? reinterpret_cast<const SLightInfo*>(entry->m_pBoneBlock + kSkinLightInfoAt)
                               : nullptr;
}

// The separate matrix entry wins when there is one; otherwise the matrix stored in the draw entry
// itself is used.
ZMatrix SkinWorldMatrix(const ZGeomDrawEntry* entry)
{
    if (entry->m_pMatrixEntry)
        return *entry->m_pMatrixEntry;
    ZMatrix m;
    std::memcpy(m.m_Mat, entry->m_Mat, sizeof m.m_Mat);
    std::memcpy(m.m_Pos, entry->m_Pos, sizeof m.m_Pos);
    return m;
}

// The result borrows pointers into the camera and the view entry, so both must stay alive while it
// is used. Camera-space geometry is already relative to the camera and takes the projection alone.
SBoneDrawSourceSDL SkinSource(const ZPrimInstViewEntry* view, const ZCameraViewEntrySDL* camera, bool cameraSpace)
{
    SBoneDrawSourceSDL s{};
    s.m_pInstance = view->m_pDrawEntry;
    s.m_pView = cameraSpace ? camera->m_Projection : camera->m_ViewProjection;
    s.m_pProjection = camera->m_Projection;
    s.m_pEye = camera->m_Pos;
    s.m_fFogScale = camera->m_fFogScale;
    s.m_fFogOffset = camera->m_fFogOffset;
    s.m_bCameraSpace = cameraSpace;
    return s;
}

}  // namespace

// Checks the records, takes the deformed bones from the geom and the lighting from its owner, and
// emits one skinned draw. If that succeeded, the same vertex run is then reused for the shadow
// map, highlight, static projection and decal marks.
void ZOldViewSDL::DrawBoneStrips(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    if (view && (view->m_nFlags & kSkinViewBoneArray)) {
        DrawBoneArrays(entry);
        return;
    }
    // The hidden flag is read from the entry's own record, not from the mesh a kind 5 record
    // refers to.
    const SPrimStripsPS2* strips = SkinStripsOf(view);
    if (!strips || SkinHidden(strips))
        return;
    const SPrimStripsPS2* mesh = SkinMeshRecord(strips);
    const ZGeomViewEntry* geom = view->m_pOwner;
    ZGeomDrawEntry* draw = geom ? geom->m_pDrawEntry : nullptr;
    const auto* camera = geom ? static_cast<const ZCameraViewEntrySDL*>(geom->m_pCamera) : nullptr;
    if (!mesh) {
        DrawTraceReason("bones: no mesh record");
        return;
    }
    if (!draw || !camera) {
        DrawTraceReason("bones: no geom or camera");
        return;
    }
    if (draw->m_nBones == 0 || !draw->m_pBoneBlock) {
        DrawTraceReason("bones: no bone data");
        return;
    }
    // Bones not yet computed would skin the mesh with stale data, so the draw is dropped for now.
    if (SkinBonesPending(draw)) {
        DrawTraceReason("bones: pending");
        return;
    }
    // The second bone set needs both the mesh's byte and the geom's flag; either one alone gives
    // the first set.
    const bool second = SkinViewAt<uint8_t>(mesh, 12) == 128 && (draw->m_nFlags16 & kGeomDrawSecondBones);
    const float* bones = static_cast<const float*>(second ? draw->DeformBones2() : draw->DeformBones());
    // The owner lends its lighting; the bones and the matrix still come from the geom itself.
    const ZGeomDrawEntry* owner = draw->Owner() ? draw->Owner() : draw;
    const ZMatrix model = SkinWorldMatrix(draw);
    const bool cameraSpace = (geom->m_nFlags & kGeomViewCameraSpace) != 0;
    // Recorded before the setup, so the blob shadow does not depend on the mesh decoding or the
    // draw succeeding.
    if (!cameraSpace && draw->m_pGeom && draw->m_pGeom->m_pGeom && draw->m_pGeom->m_pGeom->IsA<ZLNKOBJ>())
        BlobShadowRecord(g_pSysInterface->m_lFrameCount, camera, model.m_Pos);
    const SBoneDrawSourceSDL source = SkinSource(view, camera, cameraSpace);
    SBoneDrawSDL bone;
    if (!BoneDrawSetup(&bone, DrawList(), &source, strips, mesh, BoneBiasScale(SkinViewAt<uint8_t>(strips, 13)),
                       &model))
        return;
    bone.m_pBones = bones;
    bone.m_lBoneCount = draw->m_nBones;
    const SLightInfo* light = SkinLightInfo(owner);
    // The owner can be another entry than the geom, so its bone block needs its own pending test
    // before the light info is used.
    if (!light || SkinBonesPending(owner)) {
        DrawTraceReason("bones: pending");
        return;
    }
    // Needs the material colour from BoneDrawSetup, so it must come after it.
    BoneLighting(&bone.m_Lighting, light, &model, bone.m_lMaterialColor);
    // Must follow BoneLighting, which zeroes the whole lighting record, this pointer included.
    bone.m_Lighting.m_pPrettyLights = draw->HQLights();
    BoneUsePixelLighting(&bone, DrawList());
    BoneUsePcMaterial(&bone, DrawList(), mesh, &model, camera);
    bone.m_bProjectionWanted = !cameraSpace && StaticProjectionWanted(draw, owner) ? 1 : 0;
    SDrawListSDL* list = DrawList();
    // The call count before emitting is also the index the new call will get.
    const uint32_t calls = list->m_lCallCount;
    const unsigned normals = EmitSkinnedMesh(list, &bone);
    if (!cameraSpace)
        ModelsTraceDraw(draw, geom, camera, camera->m_Pos, bone.m_pSkinMesh->m_lIndexCount / 3);
    // Unless exactly one call was added, that index may not name this draw. Camera-space geometry
    // stops here too, so it casts no shadow and takes no highlight, projection or marks.
    if (list->m_lCallCount != calls + 1 || cameraSpace)
        return;
    const SDrawCallSDL& call = list->m_pCalls[calls];
    float model44[16];
    mload44(model44, &model);
    unsigned viewport[4];
    CameraViewport(camera, viewport);
    ShadowMapRecordMesh(list, draw, model44, call.m_lFirstIndex, call.m_lCount, call.m_lFirstVertex,
                        bone.m_pSkinMesh->m_lVertexCount, camera->m_FullMatrix, camera->m_Pos, viewport);
    // The uniform index is checked first, because the highlight reads its object-to-clip matrix
    // straight from that block.
    if (call.m_lUniform < list->m_lUniformCount)
        HighlightRecordMesh(list, draw->m_pGeom, list->m_pVertexUniforms[call.m_lUniform].ObjectToClip,
                            call.m_lFirstIndex, call.m_lCount, int32_t(call.m_lFirstVertex), camera->m_FullMatrix,
                            nullptr, nullptr, false);
    // The projection needs the packed normals, so it is left out when the emit returned no run for
    // them.
    if (bone.m_bProjectionWanted && normals != kSkinNoVertexRun)
        RecordProjected(list, draw, owner, &bone, model44, &call, normals, true, camera, viewport);
    ZGEOM* object = draw->m_pGeom ? draw->m_pGeom->m_pGeom : nullptr;
    // The type test must come before the static_cast. The marks are clipped against the vertices
    // just emitted, hence the call's first vertex.
    if (object && (draw->m_pGeom->GetControl() & ZBaseGeom::kControlBoneDecals) && object->IsA<ZLNKOBJ>() &&
        DrawBase())
        DrawBoneMarks(list, bone, list->m_pCalls[calls].m_lFirstVertex, static_cast<ZLNKOBJ*>(object),
                      DrawBase()->m_Decals.m_Bones);
}

// Draws the same mesh once for each instance in the array, with that instance's bones, light and
// matrix. Unlike DrawBoneStrips, it records no shadow map mesh, highlight, projection or decal
// marks.
void ZOldViewSDL::DrawBoneArrays(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const SPrimStripsPS2* strips = SkinStripsOf(view);
    const ZGeomViewEntry* geom = view ? view->m_pOwner : nullptr;
    const auto* camera = geom ? static_cast<const ZCameraViewEntrySDL*>(geom->m_pCamera) : nullptr;
    // For entries that carry the bone array flag, this link holds the array of instances.
    const auto* array = view ? static_cast<const SBoneArraySDL*>(view->m_pNext) : nullptr;
    if (!strips || !camera || !array) {
        DrawTraceReason("bone array: missing entry");
        return;
    }
    const SPrimStripsPS2* mesh = SkinMeshRecord(strips);
    const uint32_t references = mesh ? SkinViewAt<uint16_t>(mesh, 74) : 0;
    uint32_t size = 0;
    const unsigned char* list = mesh ? PrimBlock(SkinViewAt<uint32_t>(mesh, 108) & 0x7fffffffu, &size) : nullptr;
    if (!mesh || references == 0 || !list) {
        DrawTraceReason("bone array: no copy bones");
        return;
    }
    // The bone count of every instance: the furthest bone the reference entries reach (only
    // the entries the block holds).
    uint32_t boneCount = 0;
    // An entry is 8 bytes: a first word divided by 4 plus a second divided by 16. Words 48 and 64
    // reach 12 + 4 = 16 bones. A block of 20 bytes holds two entries, whatever the record's count
    // says.
    for (uint32_t i = 0; i < references && (i + 1) * 8 <= size; ++i) {
        const uint32_t reach = SkinViewAt<uint32_t>(list, i * 8) / 4 + SkinViewAt<uint32_t>(list, i * 8 + 4) / 16;
        boneCount = reach > boneCount ? reach : boneCount;
    }
    // One source serves all instances, since they share the camera and the texture; arrays are
    // drawn in world space.
    const SBoneDrawSourceSDL source = SkinSource(view, camera, false);
    const float bias = BoneBiasScale(SkinViewAt<uint8_t>(strips, 13));
    for (uint32_t i = 0; i < array->m_lCount; ++i) {
        const SBoneArrayInstanceSDL& instance = array->m_aInstances[i];
        // An instance without bones or light is passed over, and the rest are still drawn.
        if (!instance.m_pBones || !instance.m_pLight)
            continue;
        if (!BlobShadowIsIgnoredBones(reinterpret_cast<const float*>(instance.m_pBones)))
            BlobShadowRecord(g_pSysInterface->m_lFrameCount, camera, instance.m_Model.m_Pos);
        SBoneDrawSDL bone;
        // A failed setup ends the whole array, not just this instance; the records, list and
        // source are the same for the others.
        if (!BoneDrawSetup(&bone, DrawList(), &source, strips, mesh, bias, &instance.m_Model))
            return;
        bone.m_pBones = reinterpret_cast<const float*>(instance.m_pBones);
        // This count bounds the bone indices: SkinVertex skips influences that are not below it.
        bone.m_lBoneCount = boneCount;
        BoneLighting(&bone.m_Lighting, instance.m_pLight, &instance.m_Model, bone.m_lMaterialColor);
        BoneUsePixelLighting(&bone, DrawList());
        BoneUsePcMaterial(&bone, DrawList(), mesh, &instance.m_Model, camera);
        // Set only for array instances, and before the emit that receives the draw.
        bone.m_bSharedSkin = 1;
        EmitSkinnedMesh(DrawList(), &bone);
    }
}

// False tells the caller that the strips are not carried by a boned owner and were not handled.
// True means they were dealt with, even when nothing was drawn because they are hidden, pending or
// failed setup.
bool ZOldViewSDL::DrawLitStrips(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const SPrimStripsPS2* strips = SkinStripsOf(view);
    const ZGeomViewEntry* geom = view ? view->m_pOwner : nullptr;
    ZGeomDrawEntry* draw = geom ? geom->m_pDrawEntry : nullptr;
    if (!strips || !draw || SkinViewAt<uint16_t>(strips, 2) != 0)
        return false;
    const ZGeomDrawEntry* owner = draw->Owner();
    const bool boundToBone = SkinViewAt<uint8_t>(strips, 1) == 8;
    // Strips bound to a bone but without an owner take their lighting from their own entry.
    if (!owner && boundToBone)
        owner = draw;
    // This test also guarantees that SkinLightInfo returns a pointer further down.
    if (!owner || owner->m_nBones == 0 || !owner->m_pBoneBlock)
        return false;
    const auto* camera = static_cast<const ZCameraViewEntrySDL*>(geom->m_pCamera);
    if (!camera || SkinHidden(strips) || SkinBonesPending(owner)) {
        DrawTraceReason("owned strips: hidden, no camera or bones pending");
        return true;
    }
    // Without a usable bone the strips stay where the model matrix puts them.
    const ZMatrix* rigid = &IDENTITY_BONE;
    const uint8_t boneIndex = SkinViewAt<uint8_t>(strips, 64);
    // The index comes from the record, so it is held below the geom's bone count before it selects
    // a matrix.
    if (boundToBone && draw->m_nBones != 0 && draw->m_pBoneBlock && boneIndex < draw->m_nBones) {
        if (SkinBonesPending(draw)) {
            DrawTraceReason("owned strips: rigid bones pending");
            return true;
        }
        // A bone is one ZMatrix of 12 floats, so bone 3 starts at float 36.
        rigid = static_cast<const ZMatrix*>(draw->DeformBones()) + boneIndex;
    }
    const bool cameraSpace = (geom->m_nFlags & kGeomViewCameraSpace) != 0;
    const SBoneDrawSourceSDL source = SkinSource(view, camera, cameraSpace);
    const ZMatrix model = SkinWorldMatrix(draw);
    SBoneDrawSDL bone;
    // The record is passed twice because it supplies both the material and the mesh. Its bias byte
    // and flags together choose the depth factor.
    if (!BoneDrawSetup(&bone, DrawList(), &source, strips, strips,
                       LitBiasToScale(SkinViewAt<uint8_t>(strips, 13), SkinViewAt<uint32_t>(strips, 16)), &model))
        return true;
    bone.m_pRigid = rigid;
    // Uses the owner's lights but the geom's own matrix, so the directions match the normals being
    // lit.
    StaticLighting(&bone.m_Lighting, SkinLightInfo(owner), &model);
    bone.m_bProjectionWanted = !cameraSpace && StaticProjectionWanted(draw, owner) ? 1 : 0;
    SDrawListSDL* list = DrawList();
    const uint32_t calls = list->m_lCallCount;
    const unsigned normals = EmitSkinnedMesh(list, &bone);
    // The projection reads the call at the saved index, so it requires exactly one new call as
    // well as a run of packed normals.
    if (bone.m_bProjectionWanted && normals != kSkinNoVertexRun && list->m_lCallCount == calls + 1) {
        float model44[16];
        mload44(model44, &model);
        unsigned viewport[4];
        CameraViewport(camera, viewport);
        RecordProjected(list, draw, owner, &bone, model44, &list->m_pCalls[calls], normals, false, camera, viewport);
    }
    return true;
}
