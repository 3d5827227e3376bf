/*
 * Defines a geom that carries its own navigation node, so that a search by node type can reach it.
 * ClassInit2 puts the node on the mesh through AddBodyBagBoxToPF, and the destructor takes it off
 * again. The node type is kept in the game data, so the boxes share it.
 */
#include "game/objects/bodybagbox.h"

#include "engine/actors/entitytracker.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "game/campaign/tk3gamedata.h"

KVN_GEOM_CLASS_DEFINE(ZBodyBagBox, ZBodyBagBox::kClass, "ZSTDOBJ")

namespace {

const bool s_bBodyBagBoxRegistered = ZRegisterGeomClass<ZBodyBagBox>();

const RTP::ZPropertyBase s_BoxCapacity = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZBodyBagBox::m_iCapacity>};

// The navigation runtime, reached as the actors reach it: through the entity tracker, which the
// scene drops with the runtime.
PF4::ZInterface* Navigation()
{
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    return tracker ? tracker->m_pInterface : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZBodyBagBox::Info = {&s_BoxCapacity, &ZSTDOBJ::Info, "ZBodyBagBox"};

ZBodyBagBox::ZBodyBagBox(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    m_MetaNode.m_lOwner = reinterpret_cast<uintptr_t>(this);
}

ZBodyBagBox::~ZBodyBagBox()
{
    // The node lives in the box: it leaves the navigation mesh with it.
    if (PF4::ZInterface* navigation = Navigation())
        navigation->RemoveNode(&m_MetaNode);
}

int ZBodyBagBox::GetPFBodyBagBoxTypeId()
{
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    PF4::ZInterface* navigation = Navigation();
    if (!data)
        return -1;
    // A negative stored type means none has been requested yet. Once GetMetaId has given an id,
    // later boxes get the same one, even while navigation is absent.
    if (data->m_iBodyBagBoxNodeType < 0 && navigation)
        data->m_iBodyBagBoxNodeType = int(navigation->GetMetaId());
    return data->m_iBodyBagBoxNodeType;
}

void ZBodyBagBox::AddBodyBagBoxToPF()
{
    m_MetaNode.m_lType = uint32_t(GetPFBodyBagBoxTypeId());
    m_MetaNode.m_lOwner = reinterpret_cast<uintptr_t>(this);
    PF4::ZInterface* navigation = Navigation();
    if (!navigation)
        return;
    float point[3] = {};
    GetRootPoint(point);
    PF4::ZLocation location;
    navigation->MapLocation(point, location);
    // Taken off before it is added, so a repeated call moves the node instead of adding it twice.
    navigation->RemoveNode(&m_MetaNode);
    navigation->AddNode(&m_MetaNode, location);
}

bool ZBodyBagBox::TakeDelivery()
{
    // Tested before the count goes down, so a delivery never takes it below 0: with the default of
    // 1 the first call returns true and leaves 0, the next returns false.
    if (m_iCapacity <= 0)
        return false;
    --m_iCapacity;
    return true;
}
