// ZWeaponTest: the bindings, the template list, the shown weapon and the input that drives it.
#include "engine/objects/weapontest.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/geomproperty.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

using RTP::kMember;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_Group = {nullptr, nullptr, kSceneStream, kMember<&ZWeaponTest::m_rWeaponGroup>};

// The item's post class init has run: it is built from its template.
bool Built(const ZGEOM* item)
{
    return item->m_nInitStage > 3;
}

}  // namespace

const RTP::ZPropertyInfo ZWeaponTest::Info = {&s_Group, &ZBaseConRout::Info, "ZWeaponTest"};

const char* const ZWeaponTest::kBindings =
    "FireShot2Control={MenuUptap(gc,right1);MenuDowntap(gc,right2);Firehold(gc,cross);Reloadhold(gc,triangle);"
    "Chamberhold(gc,circle);};";

// The templates must be collected before CreateWeapons, which indexes them. Bindings that are not
// taken are only logged; the answer is the base class's.
bool ZWeaponTest::PostLoad(ISerializerStream& stream)
{
    const bool answer = ZBaseConRout::PostLoad(stream);
    if (Action::instance && !Action::instance->AddBindings(kBindings))
        SDL_Log("items: the weapon test's bindings were not taken");
    CollectTemplates();
    // Pointers and ref are dropped without deleting anything, so CreateWeapons finds no earlier
    // weapon to delete.
    for (ZItemWeapon*& weapon : m_apWeapons)
        weapon = nullptr;
    m_rShown = 0;
    m_lSelected = 0;
    CreateWeapons();
    return answer;
}

// The count is reset first, so a missing group, or a ref to something other than a group, leaves
// an empty list and no weapon is made.
void ZWeaponTest::CollectTemplates()
{
    m_lNumTemplates = 0;
    ZGEOM* group = m_rWeaponGroup ? ZGEOM::RefToPtr(m_rWeaponGroup) : nullptr;
    if (!group || !group->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group)->m_pFirstChild; child; child = child->Next()) {
        // Templates past the list's end are not shown.
        if (m_lNumTemplates >= kMaxTemplates)
            break;
        if (child->m_pGeom && child->m_pGeom->IsA<ZItemTemplateWeapon>())
            m_apTemplates[m_lNumTemplates++] = static_cast<ZItemTemplateWeapon*>(child->m_pGeom);
    }
}

// The weapon can be deleted elsewhere, so the kept pointer counts only while its ref still
// resolves to the same address; otherwise both are cleared. The check compares the pointer without
// following it. Call this before using m_apWeapons[0].
ZItemWeapon* ZWeaponTest::Shown()
{
    if (m_apWeapons[0] && (!m_rShown || ZGEOM::RefToPtr(m_rShown) != m_apWeapons[0])) {
        m_apWeapons[0] = nullptr;
        m_rShown = 0;
    }
    return m_apWeapons[0];
}

void ZWeaponTest::CreateWeapons()
{
    if (ZItemWeapon* shown = Shown())
        shown->Delete();
    // Cleared before the checks below, so each early return leaves no weapon shown and no round
    // pending.
    m_apWeapons[0] = nullptr;
    m_rShown = 0;
    m_bChamberPending = false;
    // With an empty list, selection 0 already fails the range test.
    if (m_lSelected < 0 || m_lSelected >= m_lNumTemplates || !m_pGeom || !m_pGeom->IsA<ZGROUP>())
        return;
    ZItem* item = m_apTemplates[m_lSelected]->CreateItem(static_cast<ZGROUP*>(m_pGeom), 'ITEM', false, false);
    if (!item || !item->IsA<ZItemWeapon>())
        return;
    auto* weapon = static_cast<ZItemWeapon*>(item);
    weapon->SetBulletInChamber(true);
    // If the item is not built yet, FrameUpdate sets the round once more when it is.
    m_bChamberPending = !Built(weapon);
    float mat[9];
    mreset(mat);
    // A quarter turn about the third angle, placed at the origin.
    const float angles[3] = {0.0f, 0.0f, static_cast<float>(M_PI / 2.0)};
    mrot(mat, angles);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    weapon->Place(mat, origin);
    m_apWeapons[0] = weapon;
    m_rShown = weapon->GetRef();
}

void ZWeaponTest::FrameUpdate()
{
    ZItemWeapon* weapon = Shown();
    // Catches a selection changed other than by the menu input below, which rebuilds the weapon
    // itself.
    if (weapon && m_lSelected >= 0 && m_lSelected < m_lNumTemplates &&
        weapon->GetWeaponTemplate() != m_apTemplates[m_lSelected])
        CreateWeapons();
    if (m_lNumTemplates > 0 && (m_MenuUp.Digital() || m_MenuDown.Digital())) {
        // Stepping down adds count - 1 instead of subtracting 1, which keeps the remainder from
        // going negative: with 5 templates, 0 goes to (0 + 4) % 5 = 4. Up wins when both inputs
        // are on.
        const int32_t step = m_MenuUp.Digital() ? 1 : m_lNumTemplates - 1;
        m_lSelected = (m_lSelected + step) % m_lNumTemplates;
        CreateWeapons();
    }
    // Asked again because CreateWeapons may have made nothing; past this point m_apWeapons[0] is
    // not null.
    if (!Shown())
        return;
    if (m_bChamberPending && Built(m_apWeapons[0])) {
        m_apWeapons[0]->SetBulletInChamber(true);
        m_bChamberPending = false;
    }
    // One action a frame, with fire before reload before chamber. The state is set again on each
    // frame the input is on, and the last branch returns the weapon to normal once none is.
    if (m_Fire.Digital()) {
        SetWeaponState(IS_ACTIVATE);
    } else if (m_Reload.Digital()) {
        // The magazine is filled before the reload state is entered, and again on each frame the
        // input stays on.
        FillMagazine();
        SetWeaponState(IS_EXTRA1);
    } else if (m_Chamber.Digital()) {
        SetWeaponState(IS_EXTRA2);
    } else if (m_apWeapons[0]->GetState() != IS_NORMAL) {
        SetWeaponState(IS_NORMAL);
    }
}

void ZWeaponTest::SetWeaponState(ITEMSTATE state)
{
    // Looks the weapon up afresh, so one that has gone since the caller's check is passed over.
    if (ZItemWeapon* weapon = Shown())
        weapon->SetState(state, nullptr);
}

void ZWeaponTest::FillMagazine()
{
    if (ZItemWeapon* weapon = Shown())
        weapon->SetProjectilesInMagazine(weapon->GetProjectilesPerMagazine());
}
