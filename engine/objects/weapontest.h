// ZWeaponTest ("WeaponTest" on a group): a rig for level designers. It collects the weapon
// templates found directly in a named group, shows one weapon item of the selected template at
// the scene root's origin, and registers input bindings to step through the weapons and to
// fire, reload and chamber. Main thread only.
#pragma once

#include "engine/objects/itemenums.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZItemTemplateWeapon;
class ZItemWeapon;
namespace Action {
class ZHandle;
}

class ZWeaponTest : public ZBaseConRout {
public:
    static constexpr int kMaxTemplates = 100;
    // The block of bindings the rig registers, as it has always been written.
    static const char* const kBindings;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Registers the bindings, collects the templates and creates the weapon anew.
    bool PostLoad(ISerializerStream& stream) override;
    void FrameUpdate() override;
    void End() override {}

    // Replaces the current weapon item with one of the selected template.
    void CreateWeapons();
    void CollectTemplates();
    void SetWeaponState(ITEMSTATE state);
    void FillMagazine();
    // The shown weapon item while it still exists, else null (and forgotten).
    ZItemWeapon* Shown();

    ZGEOMREF m_rWeaponGroup;
    ZItemTemplateWeapon* m_apTemplates[kMaxTemplates] = {};
    int32_t m_lNumTemplates = 0;
    ZItemWeapon* m_apWeapons[kMaxTemplates] = {};
    int32_t m_lSelected = 0;
    // The shown item's ref: the item may be deleted behind the rig's back.
    unsigned long m_rShown = 0;
    // The shown item was made before the scene's objects were initialised: it is built from its
    // template with them, which leaves its chamber empty, so the rig chambers the round once the
    // item is built.
    bool m_bChamberPending = false;

    static const RTP::ZPropertyInfo Info;
    // The input actions the rig reads each frame: the next or previous template, and fire,
    // reload and chamber on the shown weapon (made with the item file's classes).
    static Action::ZHandle m_MenuUp;
    static Action::ZHandle m_MenuDown;
    static Action::ZHandle m_Fire;
    static Action::ZHandle m_Reload;
    static Action::ZHandle m_Chamber;
};
