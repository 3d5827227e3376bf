/*
 * Keeps a rack's weapons in a packed list with two counts and sets them out in space in two rows.
 * Placing, creating and removing a weapon all first drop the weapons that were taken or moved
 * away, then change the list, and lay out everything again if it changed. AddWeapon and
 * RemoveWeapon touch the list alone and move nothing. Layout and the test for moved weapons both
 * rest on the transform read at Init and PostLoad, so a rack moved after that is not followed.
 */
#include "game/actors/weaponstorage.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZWeaponStorage> s_RackRegistration("ZGEOM_ZWeaponStorage", "ZWeaponStorage", "ZGEOM", 0);

using RTP::kMember;
using WS = ZWeaponStorage;

const RTP::ZPropertyBase s_RackDirection = {nullptr, nullptr, RTP::kSceneStream, kMember<&WS::m_rStorageDirection>};
// The weapons and both counts go into savegames as separate properties and can disagree after
// loading, which PostLoad settles. The direction geom is scene data.
const RTP::ZPropertyBase s_RackWeapons = {&s_RackDirection, nullptr, RTP::kSaveStream, kMember<&WS::m_apWeapons>};
const RTP::ZPropertyBase s_RackOthers = {&s_RackWeapons, nullptr, RTP::kSaveStream, kMember<&WS::m_iOthers>};
const RTP::ZPropertyBase s_RackLong = {&s_RackOthers, nullptr, RTP::kSaveStream, kMember<&WS::m_iLongGuns>};

ZGEOM* RackGeom(unsigned long ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZWeaponStorage::Info = {&s_RackLong, &ZBaseConRout::Info, "ZWeaponStorage"};

// Without a geom the matrix is reset and the position stays as it was. The half sizes are fixed;
// the first one sets the length of the rows.
void ZWeaponStorage::ReadTransform()
{
    if (m_pGeom)
        m_pGeom->GetRootTM(m_mRack, m_vRackPos);
    else
        mreset(m_mRack);
    m_vHalfSize[0] = 50.0f;
    m_vHalfSize[1] = 20.0f;
    m_vHalfSize[2] = 25.0f;
}

void ZWeaponStorage::Init()
{
    ReadTransform();
}

// The repair needs the loaded list, so it comes after the base class. It does not change the
// result, which is the base's alone.
bool ZWeaponStorage::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    ReadTransform();
    WeaponStorageRepair(m_apWeapons, m_iLongGuns, m_iOthers, "weapon rack");
    return ok;
}

// Takes only weapons that can fire, and only while their own row has room: with 14 long guns
// stored another is refused although the rack holds 28. AddWeapon checks just the total, so the
// row limit depends on asking here first.
bool ZWeaponStorage::CanAddWeaponToStorage(ZTK3ItemWeapon* weapon)
{
    if (!WeaponStorageCanFire(weapon) || NrOfWeapons() >= SWeaponStorageList::kMax)
        return false;
    // Each kind of weapon has its own row of 14 places.
    if (IsRifle(weapon))
        return m_iLongGuns < SWeaponStorageList::kRow;
    return m_iOthers < SWeaponStorageList::kRow;
}

void ZWeaponStorage::PlaceWeaponInStorage(ZTK3ItemWeapon* weapon)
{
    // Has to come before the add: the new weapon is not yet on the rack, and an update between
    // adding and laying out would drop it as moved away.
    UpdateStorage();
    if (AddWeapon(weapon))
        RepositionWeapons();
}

void ZWeaponStorage::InitializeStorageWithWeapon(ZTK3ItemTemplateWeapon* weapon, int maximum)
{
    // Counts the stored weapons of the same kind first: with a maximum of 2 and two on the rack
    // nothing is created.
    if (!weapon || NrOfWeaponInStorage(weapon->GetTK3ItemType()) >= maximum)
        return;
    // A full rack makes no weapon: it would stay in the scene outside the rack.
    if (NrOfWeapons() >= SWeaponStorageList::kMax)
        return;
    ZGROUP* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    ZItem* item = root ? weapon->CreateItem(root, 'ITEM', false, false) : nullptr;
    auto* made = item ? dynamic_cast<ZTK3ItemWeapon*>(static_cast<ZGEOM*>(item)) : nullptr;
    if (!made)
        return;
    UpdateStorage();
    if (AddWeapon(made))
        RepositionWeapons();
}

bool ZWeaponStorage::AddWeapon(ZTK3ItemWeapon* weapon)
{
    return WeaponStorageAdd(m_apWeapons, m_iLongGuns, m_iOthers, weapon);
}

bool ZWeaponStorage::RemoveWeapon(ZTK3ItemWeapon* weapon)
{
    return WeaponStorageRemove(m_apWeapons, m_iLongGuns, m_iOthers, weapon);
}

void ZWeaponStorage::RemoveWeaponFromStorage(ZTK3ItemWeapon* weapon)
{
    UpdateStorage();
    if (RemoveWeapon(weapon))
        RepositionWeapons();
}

// Forgets each weapon that has an owner or lies outside the rack, and lays out the rest once at
// the end instead of after each removal.
void ZWeaponStorage::UpdateStorage()
{
    bool removed = false;
    for (int i = 0; i < NrOfWeapons(); ++i) {
        ZTK3ItemWeapon* weapon = m_apWeapons[i];
        if (!weapon)
            continue;
        bool gone = weapon->GetItemOwner() != nullptr;
        if (!gone) {
            float point[3] = {};
            weapon->GetRootPoint(point);
            // The offset is turned into the rack's own axes, so the limits hold for a rack at any
            // angle. With the 1 of slack they are 51 for the first component and 26 for the third;
            // the second is not tested.
            const float offset[3] = {point[0] - m_vRackPos[0], point[1] - m_vRackPos[1], point[2] - m_vRackPos[2]};
            float local[3];
            vmtmul(local, offset, m_mRack);
            gone = std::fabs(local[0]) > m_vHalfSize[0] + 1.0f || std::fabs(local[2]) > m_vHalfSize[2] + 1.0f;
        }
        // The weapon moved into this place is not looked at again in this walk.
        if (gone && RemoveWeapon(weapon))
            removed = true;
    }
    if (removed)
        RepositionWeapons();
}

void ZWeaponStorage::RepositionWeapons()
{
    // The matrix holds the z axis first and the x axis last, and the orientation below is filled
    // in the same order.
    const float* rx = m_mRack + 6;
    const float* ry = m_mRack + 3;
    const float* rz = m_mRack + 0;
    // Every weapon: its x axis along the rack's y, its y along the rack's -z, its z along -x.
    float orientation[9];
    for (int k = 0; k < 3; ++k) {
        orientation[6 + k] = ry[k];
        orientation[3 + k] = -rz[k];
        orientation[0 + k] = -rx[k];
    }
    const float l = m_vHalfSize[0];
    // Leaves 10 free at each end and spreads 14 places over 13 gaps: (100 - 20) / 13 is about
    // 6.15, so index 0 lies at -40 and index 13 at +40.
    const float spacing = (2.0f * l - 20.0f) / 13.0f;
    int longGuns = 0, others = 0;
    for (int i = 0; i < NrOfWeapons(); ++i) {
        ZTK3ItemWeapon* weapon = m_apWeapons[i];
        if (!weapon)
            continue;
        const bool rifle = IsRifle(weapon);
        // Each row counts for itself, so gaps close after a removal, and the weapon moved within
        // the list may change its place on the rack.
        const int index = rifle ? longGuns++ : others++;
        const float along = spacing * float(index) - l + 10.0f;
        const float depth = rifle ? 1.0f : 17.0f;
        float at[3];
        for (int k = 0; k < 3; ++k)
            at[k] = m_vRackPos[k] + rz[k] * depth + rx[k] * along;
        if (rifle)
            at[1] += 20.0f;
        weapon->Place(orientation, at);
    }
}

void ZWeaponStorage::GetStoragePosDir(float* position, float* direction)
{
    ZGEOM* geom = RackGeom(m_rStorageDirection);
    if (!geom)
        return;
    float m[9];
    geom->GetRootTM(m, position);
    // The first three values are the z axis, so the guard faces along the geom's -z.
    for (int k = 0; k < 3; ++k)
        direction[k] = -m[k];
}

// The first match in storage order, or 0 when the kind is not stored, which IsWeaponInStorage
// relies on.
unsigned long ZWeaponStorage::GetWeaponRefFromStorage(ETK3ItemType kind)
{
    for (int i = 0; i < NrOfWeapons(); ++i)
        if (m_apWeapons[i] && WeaponStorageKind(m_apWeapons[i]) == kind)
            return m_apWeapons[i]->GetRef();
    return 0;
}

int ZWeaponStorage::NrOfWeaponInStorage(ETK3ItemType kind)
{
    int n = 0;
    for (int i = 0; i < NrOfWeapons(); ++i)
        n += m_apWeapons[i] && WeaponStorageKind(m_apWeapons[i]) == kind;
    return n;
}
