/*
 * Ties a point's life to the trail control: ClassInit2 activates it, PostClassInit2 enters it and
 * sets m_bRegistered, and the destructor reads that flag to decide whether to withdraw it.
 */
#include "game/objects/zbloodtrail.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/triggerline.h"

KVN_GEOM_CLASS_DEFINE(ZBloodTrail, ZBloodTrail::kClass, "ZSTDOBJ")

namespace {

const bool s_bBloodTrailRegistered = ZRegisterGeomClass<ZBloodTrail>();

using RTP::kMember;
// The flag is in the save stream, so a point that has it restored is not entered a second time by
// PostClassInit2.
const RTP::ZPropertyBase s_BtRegistered = {nullptr, nullptr, RTP::kSaveStream, kMember<&ZBloodTrail::m_bRegistered>};
const RTP::ZPropertyBase s_BtUnused1 = {&s_BtRegistered, nullptr, RTP::kSaveStream, kMember<&ZBloodTrail::m_iUnused1>};
const RTP::ZPropertyBase s_BtUnused0 = {&s_BtUnused1, nullptr, RTP::kSaveStream, kMember<&ZBloodTrail::m_iUnused0>};

}  // namespace

const RTP::ZPropertyInfo ZBloodTrail::Info = {&s_BtUnused0, &ZSTDOBJ::Info, "ZBloodTrail"};

ZBloodTrail::~ZBloodTrail()
{
    if (!m_bRegistered)
        return;
    if (ZTrailControl* control = TrailControl())
        control->Forget(this);
}

ZTrailControl* ZBloodTrail::TrailControl()
{
    // The cast gives null for missing game data and for data of another type alike.
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return data ? data->GetTrailControl() : nullptr;
}

void ZBloodTrail::ClassInit2()
{
    ZGEOM* parent = ParentGroup();
    if (parent && (parent->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive))
        parent->MakeActive();
    MakeActive();
}

void ZBloodTrail::PostClassInit2()
{
    if (m_bRegistered)
        return;
    if (ZTrailControl* control = TrailControl()) {
        control->RegisterItem(this);
        // Set after the entry is made, so without a trail control it stays false and a later call
        // can try again.
        m_bRegistered = true;
    }
}
