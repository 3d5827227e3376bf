/*
 * Keeps a table of guards beside a word of availability bits: entry i of m_Guards belongs to bit i
 * of m_lAvailable, and m_nGuards counts the entries in use. Registering sets a guard's bit, an
 * accepted task clears it and TaskDone sets it again, so DelegateTask offers work only to guards
 * whose bit is set. Init turns the scene's rack ref into the ZWeaponStorage pointer that the calls
 * for adding, removing and finding weapons depend on; without it they do nothing or return false
 * or 0.
 */
#include "game/actors/guardquartercontroller.h"

#include "engine/actors/entitytracker.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/weaponstorage.h"
#include "game/objects/bodybagbox.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_log.h>

#include <vector>

namespace {

const ZRoutineRegistration<ZGuardQuarterController> s_GuardQuarterRegistration(
    "ZBoxPrimitive_ZGuardQuarterController", "ZGuardQuarterController", "ZBoxPrimitive", 0);

using RTP::kMember;
using GQ = ZGuardQuarterController;

// Each entry points to the one before it, so Info has to name the last one, s_GqGuards; a new
// entry is reached only if it is linked into this chain. The rack's ref comes from the scene
// stream, the working state from the save stream.
const RTP::ZPropertyBase s_GqRack = {nullptr, nullptr, RTP::kSaveStream, kMember<&GQ::m_pWeaponRack>};
const RTP::ZPropertyBase s_GqRackGeom = {&s_GqRack, nullptr, RTP::kSceneStream, kMember<&GQ::m_rWeaponRack>};
const RTP::ZPropertyBase s_GqAccepted = {&s_GqRackGeom, nullptr, RTP::kSaveStream, kMember<&GQ::m_bTaskAccepted>};
const RTP::ZPropertyBase s_GqCount = {&s_GqAccepted, nullptr, RTP::kSaveStream, kMember<&GQ::m_nGuards>};
const RTP::ZPropertyBase s_GqFlags = {&s_GqCount, nullptr, RTP::kSaveStream, kMember<&GQ::m_lAvailable>};
const RTP::ZPropertyBase s_GqGuards = {&s_GqFlags, nullptr, RTP::kSaveStream, kMember<&GQ::m_Guards>};

}  // namespace

const RTP::ZPropertyInfo ZGuardQuarterController::Info = {&s_GqGuards, &ZBaseConRout::Info,
                                                          "ZGuardQuarterController"};

void ZGuardQuarterController::Init()
{
    m_lAvailable = 0;
    m_nGuards = 0;
    // A missing ref, an unresolved geom or a geom without the storage event all end in a null rack
    // pointer, which the storage methods test for.
    ZGEOM* rack = m_rWeaponRack ? ZGEOM::RefToPtr(m_rWeaponRack) : nullptr;
    m_pWeaponRack = rack ? dynamic_cast<ZWeaponStorage*>(rack->FindEvent("ZWeaponStorage")) : nullptr;
}

bool ZGuardQuarterController::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The count names the table's first entries, at most 32 of them; flags of guards past it
    // are dropped. A table longer than the count is cut to it: a guard registered next takes the
    // count as his index and must be the one standing there.
    const int table = m_Guards.Count();
    // With a saved count of 5 and a table of 3 the count drops to 3; with 3 and 5 the count stays
    // and the table is rebuilt from its first three refs.
    const int limit = table < kMaxGuards ? table : kMaxGuards;
    const int saved = m_nGuards;
    if (m_nGuards > limit)
        m_nGuards = uint8_t(limit);
    if (table > m_nGuards) {
        // The refs are copied out first because Clear empties the table they are read from.
        std::vector<REF> kept;
        for (int i = 0; i < m_nGuards; ++i)
            kept.push_back(m_Guards.GetRefNr(i));
        m_Guards.Clear();
        for (REF ref : kept)
            m_Guards.Add(ref);
    }
    if (saved != table)
        SDL_Log("guard quarters: saved guard count %d against a table of %d, both held to %d", saved, table,
                int(m_nGuards));
    // Three guards give the mask 7. A full 32 needs its own case, as shifting a 32-bit value by 32
    // is undefined.
    m_lAvailable &= m_nGuards >= 32 ? 0xFFFFFFFFu : (1u << m_nGuards) - 1u;
    return ok;
}

// The old count is both the new guard's bit and his table index, so it is raised last. A guard
// beyond the 32 bits of the word is ignored.
void ZGuardQuarterController::RegisterActor(unsigned long guard)
{
    if (m_nGuards >= kMaxGuards)
        return;
    m_lAvailable |= 1u << m_nGuards;
    m_Guards.Add(guard);
    ++m_nGuards;
}

// Relies on the guard answering inside SendCommand: his AcceptTask call sets m_bTaskAccepted,
// which is read as soon as the command returns. Offers go out in table order and stop at the first
// acceptance; if nobody accepts, no bit changes.
void ZGuardQuarterController::DelegateTask(const _sGQCTask& task)
{
    m_bTaskAccepted = false;
    for (int i = 0; i < m_nGuards; ++i) {
        if (!IsAvailable(i))
            continue;
        // Every guard gets a fresh copy, so whatever one handler writes into its payload does not
        // reach the next guard or the caller.
        _sGQCTask offer = task;
        if (m_pGeom)
            m_pGeom->SendCommand(static_cast<unsigned long>(m_Guards.GetRefNr(i)), kMsgOfferTask, &offer);
        if (m_bTaskAccepted) {
            m_lAvailable &= ~(1u << i);
            return;
        }
    }
}

// Finds the bit through the ref's place in the table: for entry 2, switching off turns 7 into 3. A
// ref that was not registered changes nothing.
void ZGuardQuarterController::SetAvailable(unsigned long guard, bool on)
{
    for (int i = 0; i < m_nGuards; ++i)
        if (static_cast<unsigned long>(m_Guards.GetRefNr(i)) == guard) {
            m_lAvailable = on ? (m_lAvailable | (1u << i)) : (m_lAvailable & ~(1u << i));
            return;
        }
}

ZTK3ItemWeapon* ZGuardQuarterController::WeaponOf(unsigned long ref) const
{
    // Ref 0 is not looked up, and the IsA test has to come before the static_cast, which does no
    // check of its own.
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(geom) : nullptr;
}

ZTK3ItemTemplateWeapon* ZGuardQuarterController::TemplateOf(unsigned long ref) const
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZTK3ItemTemplateWeapon>() ? static_cast<ZTK3ItemTemplateWeapon*>(geom) : nullptr;
}

void ZGuardQuarterController::InitializeWeaponStorage(unsigned long weaponTemplate)
{
    ZTK3ItemTemplateWeapon* t = TemplateOf(weaponTemplate);
    if (t && m_pWeaponRack)
        m_pWeaponRack->InitializeStorageWithWeapon(t, 2);
}

bool ZGuardQuarterController::CanAddWeaponToStorage(unsigned long weapon)
{
    ZTK3ItemWeapon* w = WeaponOf(weapon);
    return w && m_pWeaponRack && m_pWeaponRack->CanAddWeaponToStorage(w);
}

void ZGuardQuarterController::PlaceWeaponInStorage(unsigned long weapon)
{
    if (ZTK3ItemWeapon* w = WeaponOf(weapon); w && m_pWeaponRack)
        m_pWeaponRack->PlaceWeaponInStorage(w);
}

void ZGuardQuarterController::RemoveWeaponFromStorage(unsigned long weapon)
{
    if (ZTK3ItemWeapon* w = WeaponOf(weapon); w && m_pWeaponRack)
        m_pWeaponRack->RemoveWeaponFromStorage(w);
}

void ZGuardQuarterController::GetStoragePosDirRef(float* position, float* direction, unsigned long* rack)
{
    // The rack's ref is handed out before the pointer checks, so a caller may pass null for
    // position and direction and still get it.
    if (rack)
        *rack = m_rWeaponRack;
    if (!m_pGeom || !position || !direction)
        return;
    float m[9];
    // The controller's own root position and the first three matrix values are filled in first, so
    // both outputs are set even when there is no rack to ask.
    m_pGeom->GetRootTM(m, position);
    for (int k = 0; k < 3; ++k)
        direction[k] = m[k];
    if (m_pWeaponRack)
        m_pWeaponRack->GetStoragePosDir(position, direction);
}

bool ZGuardQuarterController::IsWeaponInStorage(unsigned long weaponTemplate)
{
    ZTK3ItemTemplateWeapon* t = TemplateOf(weaponTemplate);
    return t && m_pWeaponRack && m_pWeaponRack->IsWeaponInStorage(t->GetTK3ItemType());
}

unsigned long ZGuardQuarterController::GetWeaponRefFromStorage(unsigned long weaponTemplate)
{
    ZTK3ItemTemplateWeapon* t = TemplateOf(weaponTemplate);
    return t && m_pWeaponRack ? m_pWeaponRack->GetWeaponRefFromStorage(t->GetTK3ItemType()) : 0;
}

unsigned long ZGuardQuarterController::GetClosestBodyBagBox(ZGEOM* geom)
{
    // The controller's own ref stands for "no box found"; a caller has to compare against it,
    // since 0 comes back only when the controller has no geom either.
    const unsigned long own = m_pGeom ? m_pGeom->GetRef() : 0;
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    const int type = ZBodyBagBox::GetPFBodyBagBoxTypeId();
    if (!geom || !tracker || !tracker->m_pInterface || type < 0)
        return own;
    float point[3] = {};
    geom->GetRootPoint(point);
    PF4::ZLocation location;
    tracker->m_pInterface->MapLocation(point, location);
    PF4::ZInterface::ZResult results[kMaxBoxes];
    const int n = tracker->GetClosest(location, results, kMaxBoxes, kBoxRange, type);
    unsigned long best = own;
    float nearest = 0.0f;
    bool found = false;
    for (int i = 0; i < n && i < kMaxBoxes; ++i) {
        PF4::ZMetaNode* node = results[i].m_pNode;
        // The cast rests on the type passed to GetClosest: only nodes of the body-bag box type are
        // expected, whose owner is the box itself.
        auto* box = node ? reinterpret_cast<ZBodyBagBox*>(node->m_lOwner) : nullptr;
        if (!box || box->m_iCapacity < 1)
            continue;
        // Takes the minimum itself and so does not depend on the order of the results. With a full
        // box at 300 and open ones at 900 and 500, the one at 500 wins; of two equal distances the
        // earlier stays.
        if (!found || results[i].m_fDistance < nearest) {
            found = true;
            nearest = results[i].m_fDistance;
            best = box->GetRef();
        }
    }
    return best;
}

// Once the count falls below 1, GetClosestBodyBagBox passes the box over. Refs of other types are
// ignored.
void ZGuardQuarterController::DecreaseBodyBagBoxCapacity(unsigned long box)
{
    ZGEOM* geom = box ? ZGEOM::RefToPtr(box) : nullptr;
    if (geom && geom->IsA<ZBodyBagBox>())
        --static_cast<ZBodyBagBox*>(geom)->m_iCapacity;
}
