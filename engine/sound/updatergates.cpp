// The updaters that let a sound play only where or when their test passes: room gate, distance
// and intensity switches, actor count and intensity gates, group assignment, music-mode gate.
#include "engine/actors/actor.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/updaters.h"

namespace AudioUpdaters {

namespace {

ZGEOM* SoundRoom(const ZSoundObject& sound)
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return nullptr;
    return module->GetCurrentRoom(sound.m_rParentGeom ? ZGEOM::RefToPtr(sound.m_rParentGeom) : nullptr);
}

// The container entry's sound index, 0 when the owner is no container or the entry is missing.
uint32_t ContainerEntry(ZAudioTypeBase::ZPackedBase* owner, unsigned entry)
{
    if (!owner || owner->GetType() != ZAudioTypes::eContainer || entry > 255)
        return 0;
    ZAudioTypeBase::ZPackedBase* record =
        static_cast<ZAudioType<2>::ZPacked*>(owner)->Entries().GetEntry(static_cast<uint8_t>(entry));
    return record ? record->AsIndex() : 0;
}

}  // namespace

void ZRoomGate::Init()
{
    ZSoundObject& sound = *m_pSound;
    if (sound.m_lFlags & ZSoundObject::kLooping)
        sound.m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
    ZDllSound* module = Audio::Module();
    sound.m_lFlags &= ~ZSoundObject::kGraphTested;
    if (module && SoundRoom(sound) != module->GetListenerRoom())
        sound.Stop();
}

void ZRoomGate::Update()
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    ZSoundObject& sound = *m_pSound;
    if (SoundRoom(sound) == module->GetListenerRoom()) {
        const bool looping = (sound.m_lFlags & ZSoundObject::kLooping) != 0;
        if ((looping && !sound.IsPlaying()) || (sound.m_lFlags & ZSoundObject::kFadingOut)) {
            if (sound.Start()) {
                sound.m_fFadeVolume = 0.0f;
                sound.SetFadeIn(3.2f, 0.0f, 1.0f);
            }
        }
    } else if (sound.IsPlaying()) {
        sound.SetFadeOut(3.2f, 0.0f, 0.0f);
    }
}

void ZDistanceSwitch::Init()
{
    ZDllSound* module = Audio::Module();
    if (!module || !m_pRecord || m_pRecord->GetType() != ZAudioTypes::eContainer)
        return;
    ZSoundObject& sound = *m_pSound;
    const float* listener = module->m_vListener;
    const float* position = sound.m_vWorldPos;
    const bool listenerZero = listener[0] == 0.0f && listener[1] == 0.0f && listener[2] == 0.0f;
    const bool soundZero = position[0] == 0.0f && position[1] == 0.0f && position[2] == 0.0f;
    if (listenerZero || soundZero) {
        sound.ChangeSoundIndex(0);
        return;
    }
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i)
        squared += (listener[i] - position[i]) * (listener[i] - position[i]);
    const float radius = m_pController->FieldF(8) * 100.0f;
    const unsigned far = m_pController->Field16(4);
    const unsigned count = static_cast<ZAudioType<2>::ZPacked*>(m_pRecord)->Entries().Count();
    const unsigned entry = squared > radius * radius ? (far & 0xFF) : (count < 2 ? 1u : (far + 1) % count);
    sound.ChangeSoundIndex(static_cast<int>(ContainerEntry(m_pRecord, entry)));
}

void ZIntensitySwitch::Init()
{
    if (!m_pRecord || m_pRecord->GetType() != ZAudioTypes::eContainer)
        return;
    const unsigned entry = m_pController->Field8(4 + uint32_t(IntensityLevel()));
    m_pSound->ChangeSoundIndex(static_cast<int>(ContainerEntry(m_pRecord, entry)));
}

bool ZActorCountGate::IsActivatable() const
{
    ZGEOM* room = SoundRoom(*m_pSound);
    if (!room || !room->IsA<ZROOM>())
        return false;
    const unsigned what = m_pController->Field8(6);
    int count = 0;
    // Rooms and groups are trees of data: the walks are bounded.
    unsigned visited = 0;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(room)->m_pFirstChild; child && visited < 65536;
         child = child->Next(), ++visited) {
        ZGEOM* group = child->m_pGeom;
        if (!group || !group->IsA<ZGROUP>())
            continue;
        ZActor* actor = nullptr;
        unsigned inner = 0;
        for (ZBaseGeom* member = static_cast<ZGROUP*>(group)->m_pFirstChild; member && inner < 65536;
             member = member->Next(), ++inner) {
            if (member->m_pGeom && member->m_pGeom->IsA<ZActor>()) {
                actor = static_cast<ZActor*>(member->m_pGeom);
                break;
            }
        }
        if (!actor)
            continue;
        const int state = actor->GetActorState();
        const bool calm = state == 0 || state == 2;
        const bool bit28 = (actor->m_Mask1 & 0x10000000u) != 0;
        if ((what == 0 && calm) || (what == 1 && !calm && !bit28) || (what == 2 && !calm && bit28))
            ++count;
    }
    const int number = m_pController->Field8(5);
    switch (m_pController->Field8(4)) {
    case 0: return count < number;
    case 1: return count == number;
    case 2: return count > number;
    default: return false;
    }
}

void ZActorCountGate::PreInit()
{
    m_pSound->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
    if (!IsActivatable())
        m_pSound->Stop();
}

void ZActorCountGate::Update()
{
    if (IsActivatable())
        m_pSound->Start();
    else
        m_pSound->SetFadeOut(2.2f, 0.0f, 0.0f);
}

bool ZIntensityGate::Check()
{
    const int current = IntensityLevel();
    const int level = m_pController->Field8(4);
    const bool active = m_pController->Field8(5) != 0 ? current == level : current <= level;
    // The active flag lives in the shared record (byte 6).
    const uint16_t word = m_pController->Field16(6);
    m_pController->SetField16(6, static_cast<uint16_t>((word & 0xFF00u) | (active ? 1u : 0u)));
    return active;
}

void ZIntensityGate::Init()
{
    m_pSound->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
    if (!Check())
        m_pSound->ChangeSoundIndex(0);
}

void ZIntensityGate::Update()
{
    if (!Check())
        m_pSound->SetFadeOut(2.2f, 0.0f, 0.0f);
}

void ZGroupAssignment::PreInit()
{
    ZDllSound* module = Audio::Module();
    ZAudioTypeBase::ZPackedBase* record = module ? module->GetPackedObject(m_pController->Field32(4)) : nullptr;
    if (!record || record->GetType() != ZAudioTypes::eGroup)
        return;
    auto* group = static_cast<ZAudioType<23>::ZPacked*>(record);
    ZSoundObject& sound = *m_pSound;
    if (group == sound.m_pAudioGroup)
        return;
    if (sound.IsPlaying() && sound.m_pAudioGroup)
        sound.m_pAudioGroup->UnregisterSound(sound);
    if (sound.m_lState == ZSoundObject::eStatePlaying)
        group->RegisterSound(sound);
    sound.m_pAudioGroup = group;
}

bool ZMusicModeGate::IsPlayable() const
{
    ZMusicController* music = Audio::GetLevelMusicController();
    if (!music)
        return true;
    switch (music->GetMode()) {
    case ZMusicController::eLocation: return m_pController->Field8(4) != 0;
    case ZMusicController::eEvent: return m_pController->Field8(5) != 0;
    case ZMusicController::eAction: return m_pController->Field8(6) != 0;
    default: return true;
    }
}

void ZMusicModeGate::Init()
{
    ZSoundObject& sound = *m_pSound;
    sound.m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
    if (!IsPlayable()) {
        sound.ChangeSoundIndex(0);
        return;
    }
    const float length = WaveLength(sound);
    const float a = (length - 25.0f) * Rand() + length;
    sound.m_fPlayPos = WrapStart(a, length);
    sound.m_fTimeLeft -= a;
}

void ZMusicModeGate::Update()
{
    if (!IsPlayable())
        m_pSound->SetFadeOut(2.2f, 0.0f, 0.0f);
}

}  // namespace AudioUpdaters
