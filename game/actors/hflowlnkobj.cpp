/*
 * Loads the crowd's template objects from scene properties and checks their data. The setters
 * named in the property tables turn byte offsets into pointers into the engine's static buffer,
 * memory the template does not own. ClassInit then patches bone parents into that memory, so it
 * has to run after the raw-bones offset is set. A failed check at either stage raises one shared
 * flag, which nothing here lowers again.
 */
#include "game/actors/hflowlnkobj.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/zfilename.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primskeleton.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/hflowrawbones.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZHFlowLnkObj, ZHFlowLnkObj::kClass, "ZLNKOBJ")
KVN_GEOM_CLASS_DEFINE(ZHFlowAccessory, ZHFlowAccessory::kClass, "ZLNKOBJ")
KVN_GEOM_CLASS_DEFINE(ZHFlowObstacle, ZHFlowObstacle::kClass, "ZSTDOBJ")

namespace {

// The initialisers do the registering, as a side effect of setting up these constants.
const bool s_bFlowLnkObjRegistered = ZRegisterGeomClass<ZHFlowLnkObj>();
const bool s_bFlowAccessoryRegistered = ZRegisterGeomClass<ZHFlowAccessory>();
const bool s_bFlowObstacleRegistered = ZRegisterGeomClass<ZHFlowObstacle>();

using RTP::kSceneStream;
using T = ZHFlowLnkObj;

// The animation file name is read and not kept; the offsets are write-only; the level-of-detail
// list is read and ignored; the accessory list's refs are only resolved.
void GetRawAnimFile(T&, ZFILENAME&) {}
void SetRawAnimFile(T&, const ZFILENAME&) {}
void GetSetup(T& t, int32_t& v) { t.GetSetupOffset(v); }
void SetSetup(T& t, const int32_t& v) { t.SetSetupOffset(v); }
// Reads back as 0, which the setter takes as no block, so storing a value read here changes
// nothing.
void GetRawBones(T&, int32_t& v) { v = 0; }
void SetRawBones(T& t, const int32_t& v) { t.SetRawBonesDataOffset(v); }
void GetLODGeoms(T&, REFTAB32&) {}
void SetLODGeoms(T&, const REFTAB32&) {}
void GetAccessories(T&, REFTAB32&) {}
void SetAccessories(T&, const REFTAB32& list)
{
    for (int i = 0; i < list.Count(); ++i)
        (void)ZGEOM::RefToPtr(list.GetRefNr(i));
}

// Each entry points to the next, so the chain is declared last first and its head, s_Template1,
// goes into Info.
const RTP::ZPropertyBase s_Template6 = {nullptr, nullptr, kSceneStream, RTP::kMember<&T::m_bReservedFlag>};
const RTP::ZPropertyBase s_Template5 = {&s_Template6, nullptr, kSceneStream, RTP::kAccessor<GetAccessories, SetAccessories>};
const RTP::ZPropertyBase s_Template4 = {&s_Template5, nullptr, kSceneStream, RTP::kAccessor<GetLODGeoms, SetLODGeoms>};
const RTP::ZPropertyBase s_Template3 = {&s_Template4, nullptr, kSceneStream, RTP::kAccessor<GetRawBones, SetRawBones>};
const RTP::ZPropertyBase s_Template2 = {&s_Template3, nullptr, kSceneStream, RTP::kAccessor<GetSetup, SetSetup>};
const RTP::ZPropertyBase s_Template1 = {&s_Template2, nullptr, kSceneStream, RTP::kAccessor<GetRawAnimFile, SetRawAnimFile>};

const RTP::ZPropertyBase s_Accessory2 = {nullptr, nullptr, kSceneStream, RTP::kMember<&ZHFlowAccessory::m_Text>};
const RTP::ZPropertyBase s_Accessory1 = {&s_Accessory2, nullptr, kSceneStream, RTP::kMember<&ZHFlowAccessory::m_bFlag>};

const RTP::ZPropertyBase s_Obstacle1 = {nullptr, nullptr, kSceneStream, RTP::kMember<&ZHFlowObstacle::m_fValue>};

uint8_t* StaticBuffer(uint32_t& size)
{
    // Without engine data the size is 0 and the pointer null, and the block checks are handed
    // exactly that.
    size = g_pEngineData ? g_pEngineData->GetStaticBufferSize() : 0;
    return g_pEngineData ? g_pEngineData->GetStaticBuffer() : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZHFlowLnkObj::Info = {&s_Template1, &ZLNKOBJ::Info, "ZHFlowLnkObj"};
const RTP::ZPropertyInfo ZHFlowAccessory::Info = {&s_Accessory1, &ZLNKOBJ::Info, "ZHFlowAccessory"};
const RTP::ZPropertyInfo ZHFlowObstacle::Info = {&s_Obstacle1, &ZSTDOBJ::Info, "ZHFlowObstacle"};

ZHFlowLnkObj::ZHFlowLnkObj(const char* name, ZBaseGeom* record) : ZLNKOBJ(name, record)
{
    // The name decides, in any letter case: Crowd_FEMALE_2 gives false, while a name without the
    // word, or no name, gives true.
    m_bMale = !(name && SDL_strcasestr(name, "female"));
}

void ZHFlowLnkObj::SetSetupOffset(int32_t offset)
{
    // Offset 0 means there is no setup block, which does not count as bad data.
    if (offset == 0)
        return;
    uint32_t size = 0;
    const uint8_t* buffer = StaticBuffer(size);
    if (!HFlowReadSetupBlock(buffer, size, offset, GetName(), m_Setup)) {
        // With the pointer null, AccessoryCount ignores whatever the failed read left in m_Setup.
        m_pSetup = nullptr;
        m_bBadData = true;
        return;
    }
    m_pSetup = buffer + offset;
}

void ZHFlowLnkObj::SetRawBonesDataOffset(int32_t offset)
{
    if (offset == 0)
        return;
    uint32_t size = 0;
    uint8_t* buffer = StaticBuffer(size);  // the controller slot is written in place
    if (!HFlowCheckRawBones(buffer, size, offset, GetName())) {
        m_pRawBones = nullptr;
        m_bBadData = true;
        return;
    }
    m_pRawBones = buffer + offset;
}

const float* ZHFlowLnkObj::GetGlobalPrimToDeformBones()
{
    ZPrimControlBase* control = PrimControl();
    return control ? static_cast<const float*>(control->GetInvertGlobalPrimBones(Prim())) : nullptr;
}

void ZHFlowLnkObj::ClassInit()
{
    ZSTDOBJ::ClassInit();
    if (m_pRawBones) {
        ZPrimControlBase* control = PrimControl();
        const uint32_t prim = Prim();
        const int bones = control ? control->GetNrBones(prim) : 0;
        const auto* defs = control && bones > 0 ? static_cast<const SPrimBoneDefinition*>(control->GetBoneDefinitions(prim))
                                                : nullptr;
        // Parent k of the header's ten entries (after count, slot and version); bones the
        // primitive lacks keep the file's value.
        for (int k = 0; defs && k < 10 && k < bones; ++k) {
            const int32_t parent = defs[k].m_iParent;
            std::memcpy(m_pRawBones + 4 + 4 * k, &parent, 4);
        }
        // Checked after the patching, because the primitive's parents may differ from those in the
        // file.
        if (!HFlowRawBonesParentsOrdered(m_pRawBones)) {
            SDL_Log("crowd: template %s: a bone's parent does not come before it; the template is left out",
                    GetName() ? GetName() : "<NONAME>");
            m_bBadData = true;
        }
    }
    // Reached whether or not the checks passed, so a bad template is hidden too.
    Hide(true);
}
