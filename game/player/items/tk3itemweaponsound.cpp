// ZTK3ItemWeapon: firing, the shot and reload sounds, and starting and ending a reload.
#include "game/player/items/tk3itemweapon.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/tesker3.h"

namespace {

constexpr int kReloadSound = 3;
constexpr int kReloadNoise = 10;
constexpr int kEmptyClick = 0;
constexpr int kExtraShot = 8;

ZDllSound* SoundModule()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

ZGEOM* PlayerGeom()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

}  // namespace

// Returns the new sound's reference, or 0 without a sound module or a weapon template. The index
// selects a sound in the template's set, and the holder's reference goes along with the sound.
uint32_t ZTK3ItemWeapon::PlaySound(int index, int noise)
{
    ZDllSound* module = SoundModule();
    ZItemTemplateWeapon* weapon = GetWeaponTemplate();
    if (!module || !weapon)
        return 0;
    const int sound = int(weapon->m_SoundSet.GetSoundFromEnumIndex(index));
    // With m_bNoise clear the sound is still heard but carries event 0, whatever noise the caller
    // asked for.
    const int event = m_bNoise ? noise : 0;
    ZGEOM* holder = GetItemOwner();
    ZGEOM* parent = holder ? holder->ParentGroup() : nullptr;
    // Without a holder, or when the holder's parent is no group, the weapon itself is the group
    // the sound is added to.
    ZGROUP* group = parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : this;
    const int holderRef = holder ? int(holder->GetRef()) : 0;
    float matrix[9], point[3];
    // In the player's hands the sound is placed relative to the listener at offset zero, so it
    // does not drift as the player moves. Other holders' sounds get the weapon's root position,
    // converted to the group's local space.
    if (holder && holder == PlayerGeom()) {
        mreset(matrix);
        point[0] = point[1] = 0.0f;
        point[2] = 1.0f;
        const uint32_t ref = group->AddSound3d(matrix, point, sound, event, holderRef, 0);
        if (ZSoundObject* object = ref ? module->SRefToPtr(ref) : nullptr) {
            object->m_vLocalPos[0] = object->m_vLocalPos[1] = object->m_vLocalPos[2] = 0.0f;
            object->m_lFlags |= ZSoundObject::kListenerRelative;
        }
        return ref;
    }
    GetMainItemRootTM(matrix, point);
    group->GetLocalMatPos(matrix, point);
    return group->AddSound3d(matrix, point, sound, event, holderRef, 0);
}

void ZTK3ItemWeapon::FireRound()
{
    // The base class's shot may destroy this weapon. The reference is taken beforehand, since no
    // member may be touched afterwards until it still resolves to this object.
    const unsigned long self = GetRef();
    ZItemWeapon::FireRound();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    if (ZGEOM* holder = GetItemOwner(); holder && holder == PlayerGeom()) {
        FireRecoil();
        static_cast<ZTesker3*>(holder)->WeaponRoundFire(this);
        // The player's reaction to the shot can remove the weapon too, hence the second test
        // before the sounds.
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
    const SShotSound shot = ShotSound();
    PlaySound(shot.m_iIndex, shot.m_iNoise);
    // The second sound has noise 0, so one shot does not raise its event twice.
    if (shot.m_bExtra)
        PlaySound(kExtraShot, 0);
}

void ZTK3ItemWeapon::EmptyFire()
{
    PlaySound(kEmptyClick, 2);
}

void ZTK3ItemWeapon::PlayReloadSound(float time)
{
    m_fReloadSoundTime = time;
    ++m_iReloadSounds;
    StartReloadSound(time);
}

void ZTK3ItemWeapon::StartReloadSound(float time)
{
    // The previous reload sound is destroyed before the new one replaces its reference, otherwise
    // it would play on with nothing left to stop it. The new sound begins at the given time, so it
    // can join a reload already under way.
    ZDllSound* module = SoundModule();
    if (module && m_rReloadSound)
        ZSoundObject::Destroy(module->SRefToPtr(m_rReloadSound));
    m_rReloadSound = PlaySound(kReloadSound, kReloadNoise);
    if (ZSoundObject* object = module && m_rReloadSound ? module->SRefToPtr(m_rReloadSound) : nullptr)
        object->m_fPlayPos = time;
}

// Marks the running reload sound as triggered by the animation, starting one first if the old
// reference no longer resolves. The result is true even when no sound could be made.
bool ZTK3ItemWeapon::ReloadSoundCallback(Animation::ActiveAnimation*, float, float, unsigned long)
{
    ZDllSound* module = SoundModule();
    ZSoundObject* object = module && m_rReloadSound ? module->SRefToPtr(m_rReloadSound) : nullptr;
    if (!object) {
        m_rReloadSound = PlaySound(kReloadSound, kReloadNoise);
        object = module && m_rReloadSound ? module->SRefToPtr(m_rReloadSound) : nullptr;
    }
    if (object)
        object->m_lFlags |= ZSoundObject::kSequenceTrigger;
    return true;
}

void ZTK3ItemWeapon::ReloadStart()
{
    ZItemWeapon::ReloadStart();
    if (m_lClipBoneNr && !IsPlayerOneHandReload())
        InitializeMetaKeyEvents(m_pReloadAnim);
    // Class call 16 runs for the length of the reload; ReloadEnd must switch it off again.
    EnableClassCall(16);
    StartReloadSound(0.0f);
    m_bReloadInProgress = true;
}

bool ZTK3ItemWeapon::IsPlayerOneHandReload()
{
    ZGEOM* holder = GetItemOwner();
    return holder && holder == PlayerGeom() && static_cast<ZTesker3*>(holder)->m_bOneHandReload;
}

void ZTK3ItemWeapon::ReloadEnd()
{
    ZItemWeapon::ReloadEnd();
    // Events still pending are dropped, so none carries over into the next reload.
    m_lPendingEvents = 0;
    DisableClassCall(16);
    m_bReloadInProgress = false;
}
