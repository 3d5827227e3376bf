// A custom weapon's saved records read into a live template, its custom ammunition and a weapon
// of it. The first byte picks the road and the object: bit 0 even, the rest is a packed stream
// as a save file would hold it; odd, the rest fills the records (upgrade control, snapshot,
// upgrade list, visible bones) that are saved with the packed writer, so the load sees
// well-formed streams with impossible contents. Bits 1-2 pick the template, the ammunition or
// the weapon.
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
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using CT = ZTK3ItemWeaponCustomTemplate;

const char* const kWeapons[] = {"Custom_SniperRifle", "Custom_Pistol", "Custom_AssaultRifle", "Custom_SubMachineGun",
                                "Custom_ShotGun"};

using kvnfuzz::Take;

struct SCustomFuzzScene : kvnfuzz::SSaveFuzzScene {
    template <class T>
    T* Make(const char* name)
    {
        // The class id comes from T, which is what makes the cast at the end valid. Names needn't
        // be unique: a source and a target of the same name exist side by side.
        ZGEOM* geom = m_pDb->m_pRoot->CreateGeom(name, T::kClass, false);
        if (!geom)
            __builtin_trap();
        geom->m_pBaseGeom->MakeInactive();
        geom->DoInit();
        return static_cast<T*>(geom);
    }
};

void Load(const std::string& bytes, ZGEOM& object)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    // The key must match the one given to SaveRecord. PostLoad comes after End and still takes the
    // reader, so the stream and reader have to outlive it.
    reader.Exchange("Object", object);
    reader.End();
    object.PostLoad(reader);
}

// Fills all three objects in a fixed order from one cursor, whichever of them is saved later.
// Moving a line changes what every existing input means.
void Filled(CT& t, ZTK3ItemTemplateAmmoCustom& ammo, ZTK3ItemWeaponCustom& weapon, const uint8_t* at,
            const uint8_t* end)
{
    Take(at, end, t.m_CustomData);
    Take(at, end, t.m_DefaultValues);
    Take(at, end, ammo.m_DefaultValues);
    uint8_t count = 0;
    Take(at, end, count);
    // At most 15 upgrades are added: a count byte of 35 gives 3, and 16 gives none. The type is
    // any 32-bit number, so most inputs name no real upgrade.
    for (unsigned i = 0; i < count % 16u; ++i) {
        uint32_t type = 0;
        Take(at, end, type);
        t.m_pUpgrades->Add(type);
    }
    Take(at, end, weapon.m_VisibleBones);
    Take(at, end, weapon.m_lReloadCounter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SCustomFuzzScene s_Scene;
    // Two bytes are needed for the choices below; a size of exactly 2 leaves an empty record.
    if (size < 2 || size > (1u << 16))
        return 0;
    // The 5 is the length of kWeapons and has to change with it. A byte of 7 picks
    // Custom_AssaultRifle.
    const char* name = kWeapons[data[1] % 5];
    CT* t = s_Scene.Make<CT>(name);
    auto* ammo = s_Scene.Make<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_Pistol_01");
    auto* weapon = s_Scene.Make<ZTK3ItemWeaponCustom>("Weapon");
    // Weapon, template and ammunition are linked before the load, so the calls further down can go
    // from one to the other. The source objects get no such links here.
    weapon->m_rTemplate = t->GetRef();
    t->m_AmmoTemplates.Add(ammo->GetRef());
    // The remainder is taken over all seven upper bits, so bits 3 to 7 matter too: 5 gives 2, the
    // weapon, and 8 gives 4 % 3 = 1, the ammunition.
    ZGEOM* target = (data[0] >> 1) % 3 == 0 ? static_cast<ZGEOM*>(t)
                    : (data[0] >> 1) % 3 == 1 ? static_cast<ZGEOM*>(ammo)
                                              : static_cast<ZGEOM*>(weapon);
    std::string stream;
    if (data[0] & 1) {
        CT* source = s_Scene.Make<CT>(name);
        auto* sourceAmmo = s_Scene.Make<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_Pistol_01");
        auto* sourceWeapon = s_Scene.Make<ZTK3ItemWeaponCustom>("Weapon");
        Filled(*source, *sourceAmmo, *sourceWeapon, data + 2, data + size);
        // The record is saved from the same kind of object as the target, so its layout fits and
        // only its values are odd.
        ZGEOM* from = target == t ? static_cast<ZGEOM*>(source)
                      : target == ammo ? static_cast<ZGEOM*>(sourceAmmo)
                                       : static_cast<ZGEOM*>(sourceWeapon);
        stream = kvnfuzz::SaveRecord("Object", *from);
        // The sources go before the load, so the record is read with only the target trio left of
        // this input's objects.
        source->Delete();
        sourceAmmo->Delete();
        sourceWeapon->Delete();
    } else {
        stream.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
    }
    Load(stream, *target);
    const CT::SCustomData& custom = t->m_CustomData;
    // Checked whichever object was the target: the ones not loaded must hold these ranges from
    // their setup.
    if (custom.m_eSilencerType < 0 || custom.m_eSilencerType > 4 || custom.m_lScopeType < 0 ||
        custom.m_lScopeType > 3 || weapon->m_VisibleBones.Count() < 0 ||
        weapon->m_VisibleBones.Count() > ZTK3ItemWeaponCustom::kMaxVisibleBones)
        __builtin_trap();
    const CT::SDefaultValues& snapshot = t->m_DefaultValues;
    if (!CT::IsKnownRecoilRandom(snapshot.m_eRecoilRandom) || !CT::IsKnownScope(snapshot.m_eScope) ||
        !CT::IsKnownSilencer(snapshot.m_eSilencerType))
        __builtin_trap();
    // The list keeps upgrade types in its ref entries, hence the cast. Any type at or past
    // UT_NumUpgradeTypes must have been dropped by the load.
    for (int i = 0; i < t->m_pUpgrades->Count(); ++i)
        if (t->m_pUpgrades->GetRefNr(i) >= REF(UT_NumUpgradeTypes))
            __builtin_trap();
    // What the upgrades decide, on what was read.
    for (int n = 0; n < 2; ++n)
        (void)t->GetAnimNameActorReload(n);
    (void)t->GetClipParticleControl(true);
    (void)t->GetClipParticleControl(false);
    (void)t->HasSniperMode();
    (void)t->Get1stPersonRecoilId();
    (void)weapon->GetNumOfBulletsPerReloadCycle();
    // The loaded list may hold anything from no bones to kMaxVisibleBones, so the add can also
    // meet a full list, and the removal a bone that was never added.
    weapon->AddVisibleBone(99);
    weapon->RemoveVisibleBone(99);
    t->ClearUpgrades();
    // Clearing must bring back a usable weapon whatever was read: no upgrades, semi-automatic
    // operation, and a recoil, scope and silencer that are all known values.
    if (t->m_pUpgrades->Count() != 0 || t->m_CustomData.m_eWeaponOperation != WO_SEMIAUTO ||
        !CT::IsKnownRecoilRandom(t->GetRecoilRandom()) || !CT::IsKnownScope(t->GetScope()) ||
        !CT::IsKnownSilencer(t->m_eSilencerType))
        __builtin_trap();
    // The scene is static, so these three would otherwise pile up under its root from one input to
    // the next.
    weapon->Delete();
    ammo->Delete();
    t->Delete();
    return 0;
}
