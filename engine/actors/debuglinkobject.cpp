/*
 * Fills a scene with duplicates of a body's parent group and keeps figures on them. SpawnCopy
 * duplicates, places and records one copy, and asks ChooseAnimation for a clip when it should
 * move. ZCastLnkObj calls it from its first frame update, once for each further mesh variant. The
 * main object, the copy count and the drawn count are static and so shared between objects;
 * StaticReset must clear them before a new run.
 */
#include "engine/actors/debuglinkobject.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primlight.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstdio>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZSpeedTestLnkObj, ZSpeedTestLnkObj::kClass, "ZLNKOBJ")
KVN_GEOM_CLASS_DEFINE(ZCastLnkObj, ZCastLnkObj::kClass, "ZSpeedTestLnkObj")

ZSpeedTestLnkObj* ZSpeedTestLnkObj::m_pMainMan = nullptr;
// Also picks the grid cell of the next copy, across the copies of different objects.
int32_t ZSpeedTestLnkObj::m_lCopyCount = 0;
uint32_t ZSpeedTestLnkObj::iLastFrameNo = 0;
int32_t ZSpeedTestLnkObj::iNumLnkObjsDrawn = 0;
int32_t ZCastLnkObj::m_lDisplayLOD = 0;

namespace {

const bool s_bSpeedTestRegistered = ZRegisterGeomClass<ZSpeedTestLnkObj>();
const bool s_bCastRegistered = ZRegisterGeomClass<ZCastLnkObj>();

constexpr unsigned kOmniLightClass = 0x800024;
constexpr uint32_t kLightControl = 0x2008080;
constexpr uint32_t kControlDrawn = 0x1000;
constexpr float kStationaryTravel = 10.0f;
const char* const kTestVariation = "/Special_moves/Test";

float Random01()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

int RandomInt()
{
    return g_pSysInterface ? g_pSysInterface->Rand(__FILE__, __LINE__) : 0;
}

// The name of template pair `index` of an animation name table (validated when it was taken).
const char* TemplateName(const unsigned char* names, int index)
{
    // The table is a 32-bit count, then count pairs of 8 bytes, then the name text. A pair's first
    // word is an offset into that text. With count 5, pair 2 starts at byte 20 and the text at
    // byte 44. The words are copied out with memcpy because a byte pointer need not be aligned for
    // them.
    uint32_t count, offset;
    std::memcpy(&count, names, 4);
    std::memcpy(&offset, names + 4 + 8 * size_t(index), 4);
    return reinterpret_cast<const char*>(names + 4 + 8 * size_t(count) + offset);
}

int TemplateCount(const unsigned char* names)
{
    if (!names)
        return 0;
    uint32_t count;
    std::memcpy(&count, names, 4);
    // A count too large for int is treated as an empty table.
    return count > 0x7FFFFFFFu ? 0 : int(count);
}

}  // namespace

ZSpeedTestLnkObj::ZSpeedTestLnkObj(const char* name, ZBaseGeom* record) : ZLNKOBJ(name, record)
{
    // Slot 0 stands for this object itself, which is why m_iCopies starts at 1. The spare slots
    // are filled with the same pointer so that none is left uninitialised.
    m_ppCopies = new ZSpeedTestLnkObj*[kInitialCopies];
    for (int i = 0; i < kInitialCopies; ++i)
        m_ppCopies[i] = this;
}

ZSpeedTestLnkObj::~ZSpeedTestLnkObj()
{
    // Frees the list only; the copies it points to are not deleted here.
    delete[] m_ppCopies;
    m_ppCopies = nullptr;
    // Keeps the static pointer from dangling. The next ZCastLnkObj to update then finds it null,
    // takes the role and creates lights again.
    if (m_pMainMan == this)
        m_pMainMan = nullptr;
}

void ZSpeedTestLnkObj::StaticReset()
{
    m_pMainMan = nullptr;
    m_lCopyCount = 0;
    iLastFrameNo = 0;
    iNumLnkObjsDrawn = 0;
}

void ZSpeedTestLnkObj::ClassInit()
{
    ZLNKOBJ::ClassInit();
}

void ZSpeedTestLnkObj::ClassFrameUpdate()
{
    m_MeshVariant = 1;
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    // The first object to update in a new frame restarts the count, so the figure is complete only
    // after the last one has updated.
    if (frame != iLastFrameNo) {
        iLastFrameNo = frame;
        iNumLnkObjsDrawn = 0;
    }
    if (m_pBaseGeom && (m_pBaseGeom->GetControl() & kControlDrawn))
        ++iNumLnkObjsDrawn;
    ZLNKOBJ::ClassFrameUpdate();
}

void ZSpeedTestLnkObj::AddCopy(ZSpeedTestLnkObj* object)
{
    // Doubles the list when it is full, so 8 becomes 16. The two checks below handle a small or
    // zero capacity and make sure there is room for at least one more entry.
    if (m_iCopies >= m_iCapacity) {
        int capacity = m_iCapacity * 2;
        if (capacity < 10)
            capacity = kInitialCopies;
        if (capacity <= m_iCopies)
            capacity = m_iCopies + 1;
        auto** grown = new ZSpeedTestLnkObj*[size_t(capacity)];
        for (int i = 0; i < m_iCopies; ++i)
            grown[i] = m_ppCopies[i];
        delete[] m_ppCopies;
        m_ppCopies = grown;
        m_iCapacity = capacity;
    }
    m_ppCopies[m_iCopies++] = object;
}

Animation::Header* ZSpeedTestLnkObj::ChooseAnimation() const
{
    // A copy shares this object's animation collection: its names resolve here.
    ZAnimVariationHandle handle;
    // If the test variation exists but yields no header, the search goes on with the random
    // templates.
    if (GetAnimVariationHandle(handle, kTestVariation)) {
        if (Animation::Header* header = GetAnimHeaderFromVariation(handle, m_iAnimVariationFlags, Random01()))
            return header;
    }
    const unsigned char* names = m_AnimTemplateNames.m_pNames;
    const int count = TemplateCount(names);
    for (int draw = 0; draw < kMaxTemplateDraws; ++draw) {
        // Scales the draw to the table: with 5 templates, 16384 gives 2.5 and so index 2. A draw
        // of 32767 gives 5, one past the end, hence the clamp below.
        int index = int(float(RandomInt()) / 32767.0f * float(count));
        if (index > count - 1)
            index = count - 1;
        ZAnimVariationHandle pick;
        if (!m_AnimTemplateNames.GetAnim(index, pick))
            return nullptr;
        Animation::Header* header = GetAnimHeaderFromVariation(pick, m_iAnimVariationFlags, Random01());
        // A rejected pick uses up one of the limited draws, and the same template may be drawn
        // again.
        if (!header)
            continue;
        if (striwcmp(TemplateName(names, index), "UB*") == 0)
            continue;
        // Stationary means that the travel vector is shorter than 10. A travel of (6, 7, 0) passes
        // at about 9.2, while (6, 8, 0) is exactly 10 and is rejected.
        const float* t = header->m_vTravel;
        if (std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) < kStationaryTravel)
            return header;
    }
    SDL_Log("actors: %s: no stationary animation after %d draws", m_pBaseGeom ? m_pBaseGeom->DisplayName() : "?",
            kMaxTemplateDraws);
    return nullptr;
}

ZSpeedTestLnkObj* ZSpeedTestLnkObj::SpawnCopy(int variant, bool animate)
{
    ZGEOM* group = ParentGroup();
    ZGEOM* home = group ? group->ParentGroup() : nullptr;
    // The copy is placed beside the original group, so that group needs a parent which is itself a
    // ZGROUP.
    if (!group || !home || !home->IsA<ZGROUP>() || !m_pBaseGeom)
        return nullptr;
    float matrix[9], position[3];
    m_pBaseGeom->GetRootTM(matrix, position);
    float groupMat[9], groupPos[3];
    group->m_pBaseGeom->GetRootTM(groupMat, groupPos);
    // Copy number 8 goes to column 2, row 1: 400 along the third row of the group's matrix and 200
    // along its first. Number 0 gets no offset.
    const float across = float(m_lCopyCount % kGridColumns) * kGridSpacing;
    const float down = float(m_lCopyCount / kGridColumns) * kGridSpacing;
    for (int k = 0; k < 3; ++k)
        position[k] += across * groupMat[6 + k] + down * groupMat[k];

    ZGEOM* copyGroup = group->DuplicateInit(static_cast<ZGROUP*>(home), nullptr, nullptr, nullptr, true);
    if (!copyGroup || !copyGroup->IsA<ZGROUP>()) {
        SDL_Log("actors: %s: the copy of its group failed", m_pBaseGeom->DisplayName());
        return nullptr;
    }
    copyGroup->SetRootTM(matrix, position);
    const char* name = GetName();
    // DuplicateInit returns the group, so the counterpart of this object is looked up in it by
    // name. The count and the list change only once it has been found.
    ZGEOM* found = static_cast<ZGROUP*>(copyGroup)->FindGeom(name ? name : "<NONAME>");
    if (!found || !found->IsA<ZSpeedTestLnkObj>())
        return nullptr;
    auto* copy = static_cast<ZSpeedTestLnkObj*>(found);
    copyGroup->MakeDynamic(true);
    copyGroup->SetAutoRoomAssign(true);
    ++m_lCopyCount;
    AddCopy(copy);
    copy->m_MeshVariant = variant;
    // The copy is kept and returned even when no animation is found for it.
    if (animate) {
        if (Animation::Header* header = ChooseAnimation())
            copy->ActivateAnim(header, kStartReplace | kStartLoop);
    }
    return copy;
}

ZGEOM* ZSpeedTestLnkObj::CreateOmni(const float* position, uint32_t colour)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    if (!root || !control)
        return nullptr;
    ZGEOM* light = root->CreateGeom("Light", kOmniLightClass, false);
    if (!light || !light->m_pBaseGeom)
        return nullptr;
    float identity[9];
    mreset(identity);
    light->SetMatPos(identity, position);
    // The prim has to exist and be attached before its omni settings are written and the geom's
    // bounds are computed.
    const uint32_t prim = control->CreateUserLight(1);
    light->SetPrim(prim);
    SPrimLightOmni omni;
    omni.m_lColor = colour;
    omni.m_fMultiplier = 1.0f;
    omni.m_fNear = 3000.0f;
    omni.m_fFar = 3500.0f;
    control->ModifyOmniLight(prim, omni);
    light->m_pBaseGeom->CalcCenSize(false);
    light->m_pBaseGeom->SetControl(kLightControl, 0);
    light->MakeDynamic(true);
    return light;
}

// ---- ZCastLnkObj ----

unsigned ZCastLnkObj::GetLODMaskOverride()
{
    static constexpr unsigned kMasks[4] = {0x00, 0x01, 0x40, 0x80};
    // A level outside 0 to 3 gives the same mask as level 0.
    return m_lDisplayLOD >= 0 && m_lDisplayLOD < 4 ? kMasks[m_lDisplayLOD] : 0u;
}

void ZCastLnkObj::ClassFrameUpdate()
{
    if (m_bSpawnPending) {
        // Cleared before any work, so the spawning runs once per object.
        m_bSpawnPending = false;
        m_MeshVariant = 1;
        ZPrimControlBase* control = ZPrimControlBase::Instance();
        const uint32_t prim = m_pBaseGeom ? m_pBaseGeom->GetPrim() : 0;
        const int variants = control ? control->GetNumVariants(prim) : 0;
        float matrix[9], position[3];
        m_pBaseGeom->GetRootTM(matrix, position);
        // This object shows variant 1 itself, so copies start at 2: with 4 variants, 2, 3 and 4
        // are tried. Without a control the count is 0 and the loop body, which uses the control,
        // is not entered.
        for (int e = 2; e <= variants; ++e) {
            if (!control->IsVariantAvailable(prim, e))
                continue;
            ZSpeedTestLnkObj* copy = SpawnCopy(e, true);
            if (!copy)
                continue;
            // Overrides the grid place given by SpawnCopy, so the variants stand at this object's
            // own transform.
            if (ZGEOM* group = copy->ParentGroup())
                group->SetRootTM(matrix, position);
            // A copy of this class would otherwise spawn copies of its own on its first update.
            if (copy->IsA<ZCastLnkObj>())
                static_cast<ZCastLnkObj*>(copy)->m_bSpawnPending = false;
        }
        ZGEOM* group = ParentGroup();
        const char* groupName = group ? group->GetName() : nullptr;
        std::snprintf(m_acLabel, sizeof m_acLabel, "%s %d %d", groupName ? groupName : "<NONAME>", int(m_lCopyCount),
                      control ? control->CountSubPrims(prim) : 0);
        m_lLabelColour = 0x808080;
    }
    // The first object of this class to update creates the two lights; the others find the pointer
    // set and skip this.
    if (!m_pMainMan) {
        const float front[3] = {0.0f, 200.0f, -500.0f};
        const float back[3] = {0.0f, 200.0f, 500.0f};
        CreateOmni(front, 0xFFFFFF);
        CreateOmni(back, 0xFFFFFF);
        m_pMainMan = this;
    }
    // Calls the ZLNKOBJ update directly and bypasses the one in ZSpeedTestLnkObj, which would set
    // m_MeshVariant back to 1 and undo the variant given to a copy.
    ZLNKOBJ::ClassFrameUpdate();
}
