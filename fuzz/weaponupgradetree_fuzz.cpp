// The weapon-upgrade tree on outside data. The first byte picks the road: bit 0 even, the rest is
// a packed scene-property stream read into an upgrade and into a weapon set (their kinds, tiers
// and bone lists); odd, the rest builds a tree (upgrade kinds, property routines with any target,
// operation and value) and a custom weapon's list of kinds, which is applied with and without
// the properties.
#include "fuzz/savefuzzscene.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgrade.h"
#include "game/player/items/tk3weaponupgradeproperty.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using kvnfuzz::Take;

struct SUpgradeFuzzScene : kvnfuzz::SSaveFuzzScene {
    SUpgradeFuzzScene() : SSaveFuzzScene(128) {}
};

// Reads one packed stream into one object. Nothing is exchanged unless the stream declares scene
// properties, so input of another content leaves the object's properties as CreateGeom made them.
void ReadScene(ZGEOM& object, const uint8_t* data, size_t size)
{
    ZMemoryInputStream in(data, static_cast<unsigned>(size));
    ZPackedInput reader(in, nullptr);
    // Scene data only: a saved game's records carry the objects' places in the scene.
    if (reader.GetContent() == ISerializerStream::CONTENT_SCENEPROPERTIES)
        reader.Exchange("Object", object);
    reader.End();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once and shared by all inputs in the process, so whatever an input creates under the
    // root has to be deleted again before the return at the bottom.
    static SUpgradeFuzzScene s_Scene;
    // Two bytes are the least: data[0] picks the road and data[1] the order of the two passes.
    if (size < 2 || size > (1u << 16))
        return 0;
    ZROOM* root = s_Scene.m_pDb->m_pRoot;
    auto* control = static_cast<ZTK3WeaponUpgradeControl*>(root->CreateGeom("Upgrades", ZTK3WeaponUpgradeControl::kClass, false));
    if (!control)
        __builtin_trap();
    auto* set = static_cast<ZTK3WeaponUpgradeWeapon*>(control->CreateGeom("CustomSmg", ZTK3WeaponUpgradeWeapon::kClass, false));
    // GetWeaponType is later given this object's name to find the weapon type, so the name is part
    // of the setup and not a free label.
    ZGEOM* weaponTemplate = root->CreateGeom("Custom_SubMachineGun", ZTK3ItemWeaponCustomTemplate::kClass, false);
    ZGEOM* ammoTemplate = root->CreateGeom("Ammo_Custom_SubMachineGun_01", ZTK3ItemTemplateAmmoCustom::kClass, false);
    auto* weapon = static_cast<ZTK3ItemWeaponCustom*>(root->CreateGeom("Weapon", ZTK3ItemWeaponCustom::kClass, false));
    if (!set || !weaponTemplate || !ammoTemplate || !weapon)
        __builtin_trap();
    auto* t = static_cast<ZTK3ItemWeaponCustomTemplate*>(weaponTemplate);
    t->m_pBaseGeom->MakeInactive();
    t->DoInit();
    t->m_AmmoTemplates.Add(ammoTemplate->GetRef());
    weapon->m_rTemplate = t->GetRef();
    const uint8_t* at = data + 2;
    const uint8_t* end = data + size;
    if (!(data[0] & 1)) {
        auto* upgrade = static_cast<ZTK3WeaponUpgrade*>(set->CreateGeom("Upgrade", ZTK3WeaponUpgrade::kClass, false));
        if (!upgrade)
            __builtin_trap();
        // An odd payload gives its spare byte to the set: 11 bytes of input leave 9, of which the
        // upgrade reads 4 and the set 5.
        const size_t half = (size - 2) / 2;
        ReadScene(*upgrade, at, half);
        ReadScene(*set, at + half, size - 2 - half);
    } else {
        uint8_t upgrades = 0;
        Take(at, end, upgrades);
        // The remainder bounds the tree at 11 upgrades; a byte of 25 gives 1.
        for (unsigned i = 0; i < upgrades % 12u; ++i) {
            auto* upgrade = static_cast<ZTK3WeaponUpgrade*>(set->CreateGeom("Upgrade", ZTK3WeaponUpgrade::kClass, false));
            if (!upgrade)
                break;
            Take(at, end, upgrade->m_eType);
            uint8_t routines = 0;
            Take(at, end, routines);
            for (unsigned k = 0; k < routines % 4u; ++k) {
                auto* property = static_cast<ZTK3WeaponUpgradeProperty*>(upgrade->AddEvent("WeaponUpgradeProperty"));
                if (!property)
                    break;
                // Read as plain integers and cast afterwards, so the enums can receive values that
                // name no target or operation.
                int32_t target = 0, operation = 0;
                Take(at, end, target);
                Take(at, end, operation);
                Take(at, end, property->m_fValue);
                property->m_eTarget = EPropertyType(target);
                property->m_eOperation = EPropertyFunc(operation);
            }
        }
        uint8_t kinds = 0;
        Take(at, end, kinds);
        // Up to 15 kinds, unchecked: the list may hold duplicates, and kinds that no upgrade in
        // the set has.
        for (unsigned i = 0; i < kinds % 16u; ++i) {
            uint32_t kind = 0;
            Take(at, end, kind);
            t->m_pUpgrades->Add(kind);
        }
    }
    control->InitWeaponReferences();
    const bool properties = (data[1] & 1) != 0;
    // Both settings are tried on the same weapon and list; data[1] only decides which comes first.
    // With its bit 0 set the passes run true, then false.
    for (int pass = 0; pass < 2; ++pass)
        control->ApplyUpgrades(ZTK3WeaponUpgradeControl::GetWeaponType(t->GetName()), weapon, t->m_pUpgrades,
                               pass == 0 ? properties : !properties);
    // What ApplyUpgrades leaves in the list must be a known kind with an upgrade in the set. The
    // range is tested first, so GetUpgrade is asked only about kinds below UT_NumUpgradeTypes.
    for (int i = 0; i < t->m_pUpgrades->Count(); ++i) {
        const REF kind = t->m_pUpgrades->GetRefNr(i);
        if (kind >= REF(UT_NumUpgradeTypes) || !set->GetUpgrade(EUpgradeType(kind)))
            __builtin_trap();
    }
    REFTAB all(4, 0);
    control->GetUpgradeList(eSMG, &all);
    t->ClearUpgrades();
    weapon->Delete();
    ammoTemplate->Delete();
    t->Delete();
    // The set and its upgrades were created beneath the control, so they have no Delete of their
    // own here.
    control->Delete();
    return 0;
}
