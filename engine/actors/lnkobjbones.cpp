// The link object's skeleton: the packed default pose, bone queries and switching meshes.
#include "engine/actors/lnkobj.h"

#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Fields of a bone definition past the box: the name from byte 28 up to the id byte 62, the
// collision class byte 63.
enum : unsigned { kNameOffset = 28, kNameBytes = 34, kIdOffset = 62, kClassOffset = 63 };

const uint8_t* DefBytes(const SBoneDefinition* defs, int bone)
{
    // Steps by whole definitions and then views the result as bytes, so the offsets above can be
    // added.
    return reinterpret_cast<const uint8_t*>(defs + bone);
}

void IdentityBone(ZBone& bone)
{
    mreset(bone.m_Mat);
    bone.m_Pos[0] = bone.m_Pos[1] = bone.m_Pos[2] = 0.0f;
}

// The parent of a bone when it is a real bone before it; 0 (the root, nothing to combine
// with) otherwise.
int ParentOf(const SBoneDefinition* defs, int bone)
{
    int32_t parent;
    // The parent index is the 32-bit integer at byte 12. A memcpy reads it without relying on
    // alignment.
    std::memcpy(&parent, DefBytes(defs, bone) + 12, 4);
    // For bone 5 a parent of 3 is kept, while 5, 7 or -1 gives 0. As a kept parent always has a
    // lower index, one ascending pass finds it already finished.
    return parent > 0 && parent < bone ? parent : 0;
}

// Child in model space from its local rotation matrix and position.
void ToModelSpace(ZBone* out, int bone, int parent)
{
    // Children of the root count as being in model space already; bone 0's transform is not
    // applied to them.
    if (parent == 0)
        return;
    // The products go to locals first, because out[bone] is also an input.
    float m[9];
    mmmul(m, out[bone].m_Mat, out[parent].m_Mat);
    mcpy(out[bone].m_Mat, m);
    float p[3];
    vmmul(p, out[bone].m_Pos, out[parent].m_Mat);
    for (int i = 0; i < 3; ++i)
        out[bone].m_Pos[i] = p[i] + out[parent].m_Pos[i];
}

}  // namespace

int ZLNKOBJ::NumActiveBones() const
{
    // The smaller of the modifier's count and the prim's count is used, so an index below it fits
    // both: 20 and 24 give 20. Without a modifier no bone is active, even if the prim has some.
    if (!m_pBoneModify)
        return 0;
    ZPrimControlBase* control = PrimControl();
    const int prim = control ? control->GetNrBones(Prim()) : 0;
    return m_pBoneModify->m_iBoneCount < prim ? m_pBoneModify->m_iBoneCount : prim;
}

const SBoneDefinition* ZLNKOBJ::GetBoneDefinitions() const
{
    ZPrimControlBase* control = PrimControl();
    return control ? static_cast<const SBoneDefinition*>(control->GetBoneDefinitions(Prim())) : nullptr;
}

// Each bone takes eight floats, with the quaternion in 0 to 3 and the position in 4 to 6, as
// GetDefaultBones reads them.
const float* ZLNKOBJ::GetOrigLocalBones() const
{
    ZPrimControlBase* control = PrimControl();
    return control ? static_cast<const float*>(control->GetLocalPrimBonesQuats(Prim())) : nullptr;
}

const ZBone* ZLNKOBJ::GetGlobalPrimBones() const
{
    ZPrimControlBase* control = PrimControl();
    return control ? static_cast<const ZBone*>(control->GetGlobalPrimBones(Prim())) : nullptr;
}

const ZBone* ZLNKOBJ::CurrentBones() const
{
    return GetGlobalPrimBones();
}

void ZLNKOBJ::GetBonesCenSize(float* centre, float* size) const
{
    // A count of two or more implies that the modifier exists, so it needs no test of its own. A
    // false answer from it also falls through to the object's own box.
    if (NumActiveBones() >= 2 && m_pBoneModify->GetBonesCenSize(centre, size, this))
        return;
    GetCen(centre);
    GetSize(size);
}

bool ZLNKOBJ::GetBoneCenSize(float* centre, float* size, int bone) const
{
    if (m_pBoneModify)
        return m_pBoneModify->GetBoneCenSize(centre, size, this, bone);
    centre[0] = centre[1] = centre[2] = 0.0f;
    size[0] = size[1] = size[2] = 0.0f;
    return false;
}

bool ZLNKOBJ::HideBone(uint32_t boneId, bool hide)
{
    return m_pBoneModify && m_pBoneModify->HideBone(this, boneId, hide);
}

// Stores rotations only; GetDefaultBones takes the positions from the prim. Bone 0 is skipped and
// its four bytes stay as they were. The count comes from the modifier and the current prim, so
// both must be set before the call.
void ZLNKOBJ::SetDefaultBones(const ZBone* bones, const SBoneDefinition* definitions)
{
    const int count = NumActiveBones();
    if (!bones || !definitions || !m_pPackedBones)
        return;
    for (int k = 1; k < count; ++k) {
        float local[9];
        const int parent = ParentOf(definitions, k);
        if (parent != 0)
            mmtmul(local, bones[k].m_Mat, bones[parent].m_Mat);
        else
            mcpy(local, bones[k].m_Mat);
        float q[4];
        mattoquat(q, local);
        int8_t* packed = reinterpret_cast<int8_t*>(m_pPackedBones + 4 * k);
        for (int i = 0; i < 4; ++i) {
            // A component of 0.7071 gives 79.2 and is stored as 79, which reads back as about
            // 0.705.
            const float v = std::trunc(q[i] * 112.0f);
            // Values are limited to the range of a signed byte before the cast. A NaN fails both
            // comparisons and then v == v, and so becomes 0.
            packed[i] = int8_t(v > 127.0f ? 127.0f : (v < -128.0f ? -128.0f : (v == v ? v : 0.0f)));
        }
        // Four zero bytes describe no rotation, so the identity is stored in their place.
        if (!packed[0] && !packed[1] && !packed[2] && !packed[3])
            packed[3] = 112;
    }
    m_lNumDefaultBones = count;
}

// Needs room in `out` for all active bones. With `first` above 0 the caller must already have
// filled the earlier bones, since children read their parent's entry there. Missing definitions or
// local bones leave `out` unchanged.
void ZLNKOBJ::GetDefaultBones(ZBone* out, int first)
{
    const int count = NumActiveBones();
    const SBoneDefinition* defs = GetBoneDefinitions();
    const float* local = GetOrigLocalBones();
    if (!out || !defs || !local || count <= 0)
        return;
    int start = first;
    if (first <= 0) {
        IdentityBone(out[0]);
        start = 1;
    }
    // The packed pose covers bones below n and the prim's own local rotations cover the rest. With
    // 12 packed and 20 active bones, 1 to 11 come from the packed bytes and 12 to 19 from the
    // prim.
    const int n = m_pPackedBones ? (m_lNumDefaultBones < count ? m_lNumDefaultBones : count) : 0;
    // The animation model's table is written only if it has room for every active bone.
    ZBoneQuat* table = m_AnimModel.m_pBones && m_AnimModel.m_nBones >= count ? m_AnimModel.m_pBones : nullptr;
    for (int k = start; k < n; ++k) {
        const int8_t* packed = reinterpret_cast<const int8_t*>(m_pPackedBones + 4 * k);
        float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (packed[0] || packed[1] || packed[2] || packed[3]) {
            for (int i = 0; i < 4; ++i)
                q[i] = float(packed[i]) / 112.0f;
            // Rounding to bytes shortens the quaternion: (79, 0, 0, 79) / 112 has a length of
            // about 0.998. It must be of unit length again before it becomes a matrix.
            qnorm(q);
        }
        quattomat(out[k].m_Mat, q);
        if (table) {
            const char* name = reinterpret_cast<const char*>(DefBytes(defs, k) + kNameOffset);
            // Bones named "xtra..." or "FA_..." keep what the model's table already holds for
            // them; the first test heeds case, while the letters FA may be in either case.
            const bool extra = std::strncmp(name, "xtra", 4) == 0;
            const bool face = SDL_strncasecmp(name, "FA", 2) == 0 && name[2] == '_';
            if (!extra && !face)
                std::memcpy(table[k].m_Quat, q, sizeof q);
        }
        std::memcpy(out[k].m_Pos, local + 8 * k + 4, 3 * sizeof(float));
        // Runs after both rotation and position are set, and before a later child reads this bone.
        ToModelSpace(out, k, ParentOf(defs, k));
    }
    // Continues where the packed bones ended, but never before the requested start. These bones do
    // not go into the model's table.
    int from = n > start ? n : start;
    from = from > 1 ? from : 1;
    for (int k = from; k < count; ++k) {
        float q[4];
        std::memcpy(q, local + 8 * k, sizeof q);
        qnorm(q);
        quattomat(out[k].m_Mat, q);
        std::memcpy(out[k].m_Pos, local + 8 * k + 4, 3 * sizeof(float));
        ToModelSpace(out, k, ParentOf(defs, k));
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

int ZLNKOBJ::GetBoneNrFromId(int id) const
{
    // Failure is -1 here, while GetBoneNrFromName answers 0. Id 0 is also what GetBoneId gives for
    // an unknown bone, so it is refused before the lookup. A table entry of 255 means that the
    // prim has no such bone.
    if (id == 0)
        return -1;
    ZPrimControlBase* control = PrimControl();
    const auto* lookup = control ? static_cast<const uint8_t*>(control->GetBoneIdToIndexLookup(Prim())) : nullptr;
    if (!lookup || id < 0 || id >= Animation::kBoneIdCount || lookup[id] == 255)
        return -1;
    return lookup[id];
}

int ZLNKOBJ::GetBoneNrFromName(const char* name) const
{
    const SBoneDefinition* defs = GetBoneDefinitions();
    const int count = NumActiveBones();
    if (!defs || !name)
        return 0;
    const size_t length = std::strlen(name);
    // A name of 34 characters or more cannot fit the field with its terminator. The limit also
    // keeps the comparison below within the field.
    if (length >= kNameBytes)
        return 0;
    for (int k = 1; k < count; ++k) {
        const char* own = reinterpret_cast<const char*>(DefBytes(defs, k) + kNameOffset);
        // Comparing length + 1 characters includes the terminator, so "arm" does not match
        // "arm_l". Case is ignored. Bone 0 is never searched, which leaves 0 free to mean not
        // found.
        if (SDL_strncasecmp(own, name, length + 1) == 0)
            return k;
    }
    return 0;
}

const char* ZLNKOBJ::GetBoneName(int bone) const
{
    const SBoneDefinition* defs = GetBoneDefinitions();
    if (bone < 0 || !defs || bone >= NumActiveBones())
        return nullptr;
    const uint8_t* name = DefBytes(defs, bone) + kNameOffset;
    // A name without a terminator in its 34 bytes gives null, so callers can treat any result as a
    // C string.
    return std::memchr(name, 0, kNameBytes) ? reinterpret_cast<const char*>(name) : nullptr;
}

uint8_t ZLNKOBJ::GetBoneId(int bone) const
{
    const SBoneDefinition* defs = GetBoneDefinitions();
    return defs && bone >= 0 && bone < NumActiveBones() ? DefBytes(defs, bone)[kIdOffset] : 0;
}

bool ZLNKOBJ::GetBoneMatPos(float* matrix, float* position, int bone)
{
    const ZBone* bones = CurrentBones();
    // On failure the outputs are still written, as identity and zero.
    if (!bones || bone < 0 || bone >= NumActiveBones() || !m_pBaseGeom) {
        mreset(matrix);
        position[0] = position[1] = position[2] = 0.0f;
        return false;
    }
    float rootMat[9], rootPos[3];
    m_pBaseGeom->GetRootTM(rootMat, rootPos);
    // The bone is in model space; the record's root transform is applied after it, to the rotation
    // and to the position.
    mmmul(matrix, bones[bone].m_Mat, rootMat);
    vmmul(position, bones[bone].m_Pos, rootMat);
    for (int i = 0; i < 3; ++i)
        position[i] += rootPos[i];
    return true;
}

float ZLNKOBJ::GetBoneVolume(int bone) const
{
    const float* size = GetBoneSize(bone);
    // This is the product of the half sizes, an eighth of the full box: 2, 3 and 4 give 24, not
    // 192.
    return size ? size[0] * size[1] * size[2] : 0.0f;
}

const float* ZLNKOBJ::GetBoneSize(int bone) const
{
    const SBoneDefinition* defs = GetBoneDefinitions();
    // The pointer leads into the definitions of the current prim. It is not owned by the object,
    // and it goes on describing the old mesh after CopyGeometryFrom.
    return defs && bone >= 0 && bone < NumActiveBones() ? defs[bone].m_vHalfSize : nullptr;
}

const float* ZLNKOBJ::GetBoneCenter(int bone) const
{
    const SBoneDefinition* defs = GetBoneDefinitions();
    return defs && bone >= 0 && bone < NumActiveBones() ? defs[bone].m_vCentre : nullptr;
}

void ZLNKOBJ::GetFocusMatPos(float* matrix, float* position)
{
    if (m_pBaseGeom)
        m_pBaseGeom->GetMatPos(matrix, position);
}

void ZLNKOBJ::GetRootFocusMatPos(float* matrix, float* position)
{
    GetFocusMatPos(matrix, position);
    ZGEOM* parent = ParentGroup();
    // Without a parent the object's own transform is the final answer.
    if (!parent || !parent->m_pBaseGeom)
        return;
    float parentMat[9], parentPos[3];
    parent->m_pBaseGeom->GetRootTM(parentMat, parentPos);
    // Locals again, since matrix and position are both input and output.
    float m[9], p[3];
    mmmul(m, matrix, parentMat);
    vmmul(p, position, parentMat);
    mcpy(matrix, m);
    for (int i = 0; i < 3; ++i)
        position[i] = p[i] + parentPos[i];
}

// ---------------------------------------------------------------------------------------------
// Switching meshes

void ZLNKOBJ::CopyGeometryFrom(const ZGEOM* geom)
{
    if (geom && geom->m_pBaseGeom)
        CopyGeometryFrom(geom->m_pBaseGeom->GetPrim());
}

void ZLNKOBJ::CopyGeometryFrom(uint32_t prim)
{
    ZPrimControlBase* control = PrimControl();
    const int bones = control ? control->GetNrBones(prim) : 0;
    // A prim without bones is refused before anything has changed.
    if (!control || bones <= 0 || !m_pBaseGeom)
        return;
    // Drawn bones do not exist yet, so the packed pose is already the current one.
    uint8_t* oldPacked = m_pPackedBones;
    // Pose, count and id lookup of the old prim are taken before SetPrim, because Prim() then
    // answers with the new one and SetDefaultBones overwrites the count.
    const int oldCount = m_pPackedBones ? m_lNumDefaultBones : 0;
    const auto* oldLookup = static_cast<const uint8_t*>(control->GetBoneIdToIndexLookup(Prim()));
    const int oldPrimBones = control->GetNrBones(Prim());
    if (!m_pBoneModify)
        m_pBoneModify = new ZBoneModifyBase(bones);
    // An existing modifier is kept and given the new count, not replaced.
    m_pBoneModify->m_iBoneCount = bones;
    const uint32_t oldPrim = Prim();
    // The new prim's tables answer the queries from here on.
    m_pBaseGeom->SetPrim(prim);
    m_pPackedBones = new uint8_t[size_t(bones) * 4]();
    const auto* defs = static_cast<const SBoneDefinition*>(control->GetBoneDefinitions(prim));
    // Gives every bone the new prim's default rotation first, so bones that the old mesh lacks
    // have a pose too.
    SetDefaultBones(static_cast<const ZBone*>(control->GetGlobalPrimBones(prim)), defs);
    if (oldPacked && oldLookup && defs) {
        // Carries the old pose over by bone id, since the same bone may have another index. If an
        // id is bone 4 in the old prim and bone 6 in the new, bytes 16 to 19 go to 24 to 27.
        for (int b = 1; b < bones; ++b) {
            const uint8_t id = DefBytes(defs, b)[kIdOffset];
            const uint8_t old = oldLookup[id];
            // Skips ids the old prim lacks and indices beyond its packed pose or its bone count.
            if (old != 255 && old < oldCount && old < oldPrimBones)
                std::memcpy(m_pPackedBones + 4 * b, oldPacked + 4 * old, 4);
        }
    }
    (void)oldPrim;
    // The bones have changed, so the animation model is marked as not initialised.
    m_AnimModel.m_bInitialised = false;
    // Freed last, because the loop above still reads from it.
    delete[] oldPacked;
}

bool ZLNKOBJ::ChangeMesh(ZGEOM* group)
{
    if (!group || !group->IsA<ZGROUP>())
        return false;
    ZGEOM* chosen = nullptr;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group)->m_pFirstChild; child; child = child->Next()) {
        const char* name = child->GetName() ? child->GetName() : "<NONAME>";
        if (SDL_strncasecmp(name, "ground", 6) == 0 && child->m_pGeom)
            chosen = child->m_pGeom;   // the last match is the first from the end
    }
    if (chosen) {
        CopyGeometryFrom(chosen);
        // The bounds still describe the previous mesh until this call.
        CalcCenSize();
    }
    // True means that the argument was a group; it is also the answer when no child matched and
    // the mesh stayed the same.
    return true;
}
