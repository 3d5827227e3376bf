#include "engine/objects/soundobject.h"

#include "engine/animphys/roomquery.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/sound/audiocontrollermanager.h"
#include "engine/sound/controllers.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundticks.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FrameDelta()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

// Fade start in seconds: (now + offset + delay) in ticks, over 1024.
float FadeStart(float offset, float delay)
{
    return float(int64_t(Now()) + Audio::SecondsToTicks(offset) + Audio::SecondsToTicks(delay)) / 1024.0f;
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

ZSoundObject::ZSoundObject()
    : m_afSourceParams{}, m_vLocalPos{}, m_vLocalDir{}, m_vWorldPos{}, m_vWorldDir{0.0f, 0.0f, 1.0f},
      m_pSourceLink(nullptr), m_pAudioGroup(nullptr), m_rOwnerGeom(0), m_rParentGeom(0), m_rMasterSound(0),
      m_rSelf(0), m_cChildCount(0), m_lFlags(0), m_lCanPlayIn(0), m_lDontPlayIn(0), m_lNotifyTargets(0),
      m_lNotifyStarted(0), m_lSlaves(0), m_iPitchDelta(0), m_iPitch(0), m_iSourceValue(0), m_iSoundIdx(0),
      m_iOrigSoundIdx(0), m_fConeInside(0.0f), m_fConeOutside(360.0f), m_fConeValue(0.0f), m_fMinDist(0.0f),
      m_fDistScale(0.0f), m_fMaxDist(0.0f), m_fFadeStart(0.0f), m_fFadeRate(0.0f), m_fFadeTarget(0.0f), m_tStart(),
      m_fTimeLeft(0.0f), m_fStartDelay(0.0f), m_fTimeOffset(0.0f), m_fPlayPos(0.0f), m_fFadeVolume(0.0f),
      m_fVolumeScale(0.0f), m_fVolume(0.0f), m_cSourceFlag(0), m_lGroup(0), m_lOcclusion(0), m_lState(eStateReady),
      m_cPriorityClass(2), m_cRolloff(0), m_cDefParam(0), m_cRepeatCount(0), m_cVolumePercent(0), m_cSentMark(0),
      m_cStartMark(0), m_cMixLevel(0), m_fPriority(0.0f), m_cVoice(255), m_cSequencePos(0)
{
}

ZSoundObject::~ZSoundObject()
{
    m_bDestroying = 1;
    Stopped();
    if (m_pControllers)
        m_pControllers->Clear();
    Finalize();
    FreeHooks();
}

void ZSoundObject::Destroy(ZSoundObject* sound)
{
    if (!sound || sound->m_bDestroying)
        return;
    const uint32_t ref = sound->m_rSelf;
    sound->~ZSoundObject();
    if (ZDllSound* module = Audio::Module())
        module->DeleteSnd(ref);
}

void ZSoundObject::Initalize()
{
    m_iPitchDelta = -m_iPitch;
    m_iPitch = 0;
    m_iVolumeDelta = -m_iVolume;
    m_iVolume = 0;
    m_iSourceValue = 0;
    m_lFlags = (m_lFlags & ~0x30u) | 0x26u;
    m_cVolumePercent = 100;
    m_lCanPlayIn = m_lDontPlayIn = m_lNotifyTargets = m_lSlaves = 0;
    m_pAudioGroup = nullptr;
    m_rOwnerGeom = 0;
    m_fFadeStart = m_fFadeRate = m_fFadeTarget = 0.0f;
    m_lGroup = 0;
    m_fVolume = 1.0f;
    m_cDefParam = 0;
    m_cRepeatCount = 0;
    m_fConeValue = 0.0f;
    m_lOcclusion = 0;
    m_fTimeOffset = m_fPlayPos = 0.0f;
    m_fFadeVolume = m_fVolumeScale = 1.0f;
    m_fConeInside = m_fConeOutside = 360.0f;
}

void ZSoundObject::UpdateWorldTrans()
{
    ZGEOM* parent = m_rParentGeom ? ZGEOM::RefToPtr(m_rParentGeom) : nullptr;
    if (!parent)
        return;
    std::memcpy(m_vWorldPos, m_vLocalPos, sizeof m_vWorldPos);
    std::memcpy(m_vWorldDir, m_vLocalDir, sizeof m_vWorldDir);
    parent->m_pBaseGeom->GetRootPoint(m_vWorldPos);
    parent->m_pBaseGeom->GetRootVect(m_vWorldDir);
}

bool ZSoundObject::Start()
{
    if (IsPlaying())
        return false;
    ZDllSound* module = Audio::Module();
    m_tStart.secs = Now();
    m_lState = eStateReady;
    UpdateWorldTrans();
    m_lFlags &= ~(kFadingIn | kFadingOut);
    m_fFadeStart = m_fFadeRate = m_fFadeTarget = 0.0f;
    if (!module || !module->AddNewPlayBuffer(m_rSelf))
        return false;
    const uint32_t ref = m_rSelf;
    // Every step below may stop or destroy the sound.
    auto stillPlaying = [&]() {
        ZSoundObject* self = module->SRefToPtr(ref);
        return self == this && IsPlaying();
    };
    if (m_pControllers) {
        m_pControllers->CallEvent(&IAudioControllerType::ZUpdater::PreInit);
        if (!stillPlaying())
            return false;
        m_pControllers->CallEvent(&IAudioControllerType::ZUpdater::Init);
        if (!stillPlaying())
            return false;
    }
    if (m_lHookCount) {
        const uint32_t count = m_lHookCount > kMaxHooks ? uint32_t(kMaxHooks) : m_lHookCount;
        SSoundStartHook* hooks[kMaxHooks];
        std::memcpy(hooks, m_apHooks, sizeof(SSoundStartHook*) * count);
        m_lHookCount = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (module->SRefToPtr(ref) == this)
                hooks[i]->Call(*this);
            delete hooks[i];
        }
        if (!stillPlaying())
            return false;
    }
    if (!m_pAudioGroup) {
        ZAudioTypeBase::ZPackedBase* group = module->GetPackedObject(module->m_lDefaultGroup);
        if (group && group->GetType() == ZAudioTypes::eGroup)
            m_pAudioGroup = static_cast<ZAudioType<23>::ZPacked*>(group);
    }
    if (!m_pAudioGroup)
        return true;
    module->CalcPriority(*this);
    return m_pAudioGroup->RegisterSound(*this);
}

bool ZSoundObject::Stop()
{
    Stopped();
    if (ZDllSound* module = Audio::Module())
        module->RemovePlayBuffer(m_rSelf);
    return true;
}

void ZSoundObject::Stopped()
{
    ZDllSound* module = Audio::Module();
    if (module && m_lSlaves)
        module->DeleteRefChain(m_lSlaves);
    m_lSlaves = 0;
    if (m_pControllers) {
        m_pControllers->CallEvent(&IAudioControllerType::ZUpdater::End);
        if (ZAudioTypeBase::ZPackedBase* base = module ? module->GetPackedObject(m_iOrigSoundIdx) : nullptr)
            m_pControllers->RemoveAllExcept(*base);
        else
            m_pControllers->Clear();
        m_pControllers->_CleanUp();
    }
    m_iSoundIdx = m_iOrigSoundIdx;
    if (m_pAudioGroup)
        m_pAudioGroup->UnregisterSound(*this);
    m_pAudioGroup = nullptr;
    m_fTimeLeft = m_fFadeStart = m_fFadeRate = m_fFadeTarget = 0.0f;
    m_lFlags &= ~(kFadingIn | kFadingOut);
}

void ZSoundObject::Finalize()
{
    ZDllSound* module = Audio::Module();
    if (!module || module->m_bClosing)
        return;
    if (ZGEOM* owner = m_rOwnerGeom ? ZGEOM::RefToPtr(m_rOwnerGeom) : nullptr) {
        m_rOwnerGeom = 0;
        if (owner->IsA<ZSNDOBJ>()) {
            static_cast<ZSNDOBJ*>(owner)->m_rSoundObject = 0;
            owner->Delete();
        }
    }
    if (ZSoundObject* master = m_rMasterSound ? module->SRefToPtr(m_rMasterSound) : nullptr) {
        if (master->m_cChildCount)
            --master->m_cChildCount;
    }
    if (m_lNotifyTargets && m_iSoundIdx) {
        SSndMsg message = {m_rSelf, static_cast<uint32_t>(m_iSoundIdx), m_fTimeLeft >= 0.1f ? 1u : 0u};
        module->NotifyStopped(m_lNotifyTargets, &message);
    }
    module->FreeRefChain(m_lNotifyTargets);
    module->FreeRefChain(m_lCanPlayIn);
    module->FreeRefChain(m_lDontPlayIn);
    module->FreeRefChain(m_lNotifyStarted);
    const uint32_t slaves = m_lSlaves;
    m_lSlaves = 0;
    if (slaves)
        module->DeleteRefChain(slaves);
    if (m_lGroup) {
        uint32_t chain = 0;
        const uint32_t self = m_rSelf;
        uint32_t members[ZSoundObjectManager::kObjects];
        uint32_t count = 0;
        module->m_RefAlloc.Walk(m_lGroup, [&](uint64_t value) {
            if (count < ZSoundObjectManager::kObjects)
                members[count++] = static_cast<uint32_t>(value);
        });
        for (uint32_t i = 0; i < count; ++i) {
            if (members[i] == self)
                continue;
            chain = module->AddToRefChain(chain, members[i]);
            if (ZSoundObject* member = module->SRefToPtr(members[i]))
                member->m_lGroup = chain;
        }
        module->FreeRefChain(m_lGroup);
        m_lGroup = 0;
    }
    m_lCanPlayIn = m_lDontPlayIn = m_lNotifyTargets = m_lNotifyStarted = m_lSlaves = 0;
}

void ZSoundObject::Update()
{
    const uint32_t ref = m_rSelf;
    UpdateFade();
    ZDllSound* module = Audio::Module();
    if (!module || module->SRefToPtr(ref) != this)
        return;
    if (m_cRepeatCount > 1 && m_fTimeLeft < module->GetWaveDuration(m_iSoundIdx))
        m_lFlags &= ~kLooping;
}

void ZSoundObject::UpdateFade()
{
    if (!(m_lFlags & (kFadingIn | kFadingOut)))
        return;
    if (!(float(Now()) / 1024.0f > m_fFadeStart))
        return;
    const float step = m_fFadeRate * FrameDelta();
    bool ended = false;
    if (m_lFlags & kFadingIn) {
        m_fFadeVolume = Clamp01(m_fFadeVolume + step);
        ended = m_fFadeVolume >= m_fFadeTarget;
    } else {
        m_fFadeVolume = Clamp01(m_fFadeVolume - step);
        if (m_fFadeVolume > m_fFadeTarget)
            return;
        if (m_fFadeTarget == 0.0f) {
            m_lState = eStateFinished;
            Stopped();
            if (ZDllSound* module = Audio::Module())
                module->RemovePlayBuffer(m_rSelf);
            if ((m_lFlags & kFreeWhenStopped) && !(m_lFlags & kLooping)) {
                Destroy(this);
                return;
            }
        }
        ended = true;
    }
    if (ended) {
        m_fFadeStart = m_fFadeRate = m_fFadeTarget = 0.0f;
        m_lFlags &= ~(kFadingIn | kFadingOut);
    }
}

bool ZSoundObject::SetFadeIn(float time, float delay, float target)
{
    if (!(target > m_fFadeVolume) || !IsPlaying())
        return false;
    if (time == 0.0f)
        time = 0.001f;
    const float start = FadeStart(m_fTimeOffset, delay);
    if ((m_lFlags & kFadingIn) && (target == m_fFadeTarget || start - m_fFadeStart < FrameDelta()))
        return false;
    m_fFadeTarget = target;
    m_fFadeRate = (target - m_fFadeVolume) / time;
    m_fFadeStart = start;
    m_lFlags = (m_lFlags & ~kFadingOut) | kFadingIn;
    return true;
}

bool ZSoundObject::SetFadeOut(float time, float delay, float target)
{
    if (target > m_fFadeVolume)
        return false;
    if (!IsPlaying() || (time == 0.0f && delay == 0.0f && target == 0.0f)) {
        m_lState = eStateFinished;
        Stopped();
        if (ZDllSound* module = Audio::Module())
            module->RemovePlayBuffer(m_rSelf);
        if (m_lFlags & kFreeWhenStopped)
            Destroy(this);
        return true;
    }
    const float start = FadeStart(m_fTimeOffset, delay);
    if ((m_lFlags & kFadingOut) && (target == m_fFadeTarget || start - m_fFadeStart < FrameDelta()))
        return false;
    m_fFadeStart = start;
    m_fFadeTarget = target;
    m_fFadeRate = time == 0.0f ? (m_fFadeVolume - target) * 999.99994f : (m_fFadeVolume - target) / time;
    m_lFlags = (m_lFlags & ~kFadingIn) | kFadingOut;
    return true;
}

bool ZSoundObject::SetFadeTo(float time, float delay, float target)
{
    if (target > m_fFadeVolume + 0.02f)
        return SetFadeIn(time, delay, target);
    if (target < m_fFadeVolume - 0.02f)
        return SetFadeOut(time, delay, target);
    return false;
}

void ZSoundObject::PlayFrom(ZAudioType<1>::ZPacked& record)
{
    ZDllSound* module = Audio::Module();
    SetSoundIdx(static_cast<int>(record.AsIndex()));
    UpdateExistingSound();
    m_iPitchDelta = 0;
    m_tStart.secs = Now();
    // The group's offset is sound data: truncated, and the sum held inside int (no number adds
    // nothing).
    double cents = double(m_iPitch);
    if (m_pAudioGroup) {
        const double offset = std::trunc(double(m_pAudioGroup->PitchOffset()));
        if (offset == offset)
            cents += offset;
    }
    const int pitch = cents <= double(INT_MIN) ? INT_MIN : (cents >= double(INT_MAX) ? INT_MAX : int(cents));
    const float factor = ZDllSound::GetPitchChange(pitch);
    const float repeats = float(m_cRepeatCount > 1 ? m_cRepeatCount : 1);
    const float duration = module ? module->GetWaveDuration(m_iSoundIdx) : 0.0f;
    const float length = duration * repeats / factor;
    m_fTimeLeft = length > 0.3f ? length : 0.3f;
}

void ZSoundObject::SetSoundIdx(int index)
{
    if (index == m_iSoundIdx)
        return;
    m_iSoundIdx = index;
    if (ZAudioTypeBase::ZPackedBase* record = GetPacked(0))
        CopyControllersFrom(*record, false);
}

void ZSoundObject::SetOrigSoundIdx(int index)
{
    if (index == m_iOrigSoundIdx)
        return;
    Stopped();
    if (ZDllSound* module = Audio::Module())
        module->RemovePlayBuffer(m_rSelf);
    if (m_pControllers)
        m_pControllers->Clear();
    m_iSoundIdx = m_iOrigSoundIdx = index;
    if (ZAudioTypeBase::ZPackedBase* record = GetPacked(1))
        CopyControllersFrom(*record, true);
}

void ZSoundObject::ChangeSoundIndex(int index)
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    if (index == 0) {
        Stopped();
        module->RemovePlayBuffer(m_rSelf);
        return;
    }
    ZAudioTypeBase::ZPackedBase* record = module->GetPlayableSound(index, nullptr);
    if (!record || record->GetType() != ZAudioTypes::eSound)
        return;
    PlayFrom(*static_cast<ZAudioType<1>::ZPacked*>(record));
    if (m_fTimeLeft > 0.0f) {
        m_tStart.secs = Now();
        const float duration = module->GetWaveDuration(index);
        m_fTimeLeft = duration > 0.3f ? duration : 0.3f;
    }
}

void ZSoundObject::UpdateExistingSound()
{
    ZAudioType<1>::ZPacked* record = GetPackedSound(0);
    if (!record)
        return;
    if (record->Looping())
        m_lFlags |= kLooping;
    else
        m_lFlags &= ~kLooping;
    m_cRepeatCount = record->RepeatCount();
    if (m_cRepeatCount >= 2)
        m_lFlags |= kRepeats;
    const int volume = record->Volume();
    m_cVolumePercent = static_cast<int8_t>(volume < 0 ? 0 : (volume > 100 ? 100 : volume));
    m_fFadeVolume = 1.0f;
    if (volume < 1) {
        m_fMinDist = 1.0f;
        m_fMaxDist = 2.0f;
    } else {
        m_fMinDist = record->Distance() * 100.0f;
        m_fMaxDist = float(m_cVolumePercent) * 5.120065f * m_fMinDist;
    }
    m_cRolloff = record->Rolloff();
    const int pitch = record->Pitch();
    m_iPitchDelta = pitch - m_iPitch;
    m_iPitch = pitch;
    m_fDistScale = 1.0f;
    m_cDefParam = record->Parameter();
    m_fConeInside = float(record->ConeInside());
    m_fConeOutside = float(record->ConeOutside());
    m_fConeValue = float(record->ConeValue());
    m_lOcclusion = record->Occlusion();
}

void ZSoundObject::CopyControllersFrom(ZAudioTypeBase::ZPackedBase& record, bool replace)
{
    if (!m_pControllers)
        return;
    if (replace)
        m_pControllers->Clear();
    const uint8_t count = record.GetControllerCount();
    if (count == 0 || m_pControllers->Exists(record))
        return;
    ZAudioControllerManager* manager = ZAudioControllerManager::Instance();
    if (!manager)
        return;
    for (uint8_t i = 0; i < count; ++i) {
        IAudioControllerType::ZPacked* controller = record.GetControllerAtIndex(i);
        if (!controller || controller->GetType() == 0 || controller->GetType() > ZAudioControllerTypes::eLast)
            break;
        IAudioControllerType* type = manager->Type(controller->GetType());
        if (!type)
            continue;
        type->SetContext(&record, controller, this);
        IAudioControllerType::ZUpdater* updater = type->GetNewUpdater();
        if (updater && updater->m_lType == controller->GetType())
            m_pControllers->Add(record, updater);
        else
            delete updater;
    }
}

void ZSoundObject::NotifyStarted()
{
    ZDllSound* module = Audio::Module();
    if (!module || !m_lNotifyStarted || !m_iSoundIdx)
        return;
    SSourceStarted message = {static_cast<uint32_t>(m_iSoundIdx), m_rSelf};
    module->NotifyStarted(m_lNotifyStarted, &message);
}

void ZSoundObject::AddCanPlayIn(unsigned long room)
{
    if (ZDllSound* module = Audio::Module()) {
        m_lCanPlayIn = module->AddToRefChain(m_lCanPlayIn, room);
        m_lFlags |= kRoomLimited;
    }
}

void ZSoundObject::AddDontPlayIn(unsigned long room)
{
    if (ZDllSound* module = Audio::Module()) {
        m_lDontPlayIn = module->AddToRefChain(m_lDontPlayIn, room);
        m_lFlags |= kRoomLimited;
    }
}

void ZSoundObject::AddNotifyTarget(unsigned long geom)
{
    ZDllSound* module = Audio::Module();
    if (module && geom)
        m_lNotifyTargets = module->AddToRefChain(m_lNotifyTargets, geom);
}

void ZSoundObject::AddNotifyStarted(unsigned long geom)
{
    if (ZDllSound* module = Audio::Module())
        m_lNotifyStarted = module->AddToRefChain(m_lNotifyStarted, geom);
}

void ZSoundObject::AddSlave(unsigned long sound)
{
    if (ZDllSound* module = Audio::Module())
        m_lSlaves = module->AddToRefChain(m_lSlaves, sound);
}

void ZSoundObject::RemoveAllNotifyTargets()
{
    if (ZDllSound* module = Audio::Module()) {
        module->FreeRefChain(m_lNotifyTargets);
        module->FreeRefChain(m_lNotifyStarted);
    }
    m_lNotifyTargets = m_lNotifyStarted = 0;
}

void ZSoundObject::RemoveSlaves()
{
    const uint32_t slaves = m_lSlaves;
    m_lSlaves = 0;
    if (ZDllSound* module = Audio::Module())
        module->DeleteRefChain(slaves);
}

ZAudioTypeBase::ZPackedBase* ZSoundObject::GetPacked(int kind) const
{
    ZDllSound* module = Audio::Module();
    return module ? module->GetPackedObject(static_cast<uint32_t>(kind ? m_iOrigSoundIdx : m_iSoundIdx)) : nullptr;
}

ZAudioType<1>::ZPacked* ZSoundObject::GetPackedSound(int kind) const
{
    ZAudioTypeBase::ZPackedBase* record = GetPacked(kind);
    return record && record->GetType() == ZAudioTypes::eSound ? static_cast<ZAudioType<1>::ZPacked*>(record) : nullptr;
}

ZAudioType<4>::ZPacked* ZSoundObject::GetWave() const
{
    ZDllSound* module = Audio::Module();
    return module ? module->GetWave(GetPacked(0)) : nullptr;
}

bool ZSoundObject::IsStreamed() const
{
    ZAudioType<4>::ZPacked* wave = GetWave();
    return wave && wave->IsStreamed();
}

ZROOM* ZSoundObject::GetCurrentRoom() const
{
    float matrix[9];
    createmat(matrix, m_vWorldDir, nullptr);
    const float size[3] = {1.0f, 1.0f, 1.0f};
    ZROOM* rooms[4];
    const unsigned found = GetInnerRoomsLst(matrix, m_vWorldPos, size, rooms, 4);
    if (found == 0)
        return nullptr;
    if (found >= 2 && rooms[0]->IsA<ZBackdrop>())
        return rooms[1];
    return rooms[0];
}

bool ZSoundObject::AddStartHook(SSoundStartHook* hook)
{
    if (!hook || m_lHookCount >= kMaxHooks)
        return false;
    for (uint32_t i = 0; i < m_lHookCount; ++i) {
        if (m_apHooks[i] == hook)
            return false;
    }
    m_apHooks[m_lHookCount++] = hook;
    return true;
}

void ZSoundObject::FreeHooks()
{
    const uint32_t count = m_lHookCount > kMaxHooks ? uint32_t(kMaxHooks) : m_lHookCount;
    for (uint32_t i = 0; i < count; ++i) {
        delete m_apHooks[i];
        m_apHooks[i] = nullptr;
    }
    m_lHookCount = 0;
}

void ZSoundObject::Exchange(ISerializerStream& stream)
{
    const ZToken v = ZToken::Void;
    stream.Exchange(v, m_iSoundIdx);
    stream.Exchange(v, m_iOrigSoundIdx);
    stream.Exchange(v, m_afSourceParams);
    stream.Exchange(v, m_vLocalPos);
    stream.Exchange(v, m_vLocalDir);
    stream.Exchange(v, m_rOwnerGeom);
    stream.Exchange(v, m_rParentGeom);
    stream.Exchange(v, m_rMasterSound);
    stream.Exchange(v, m_rSelf);
    stream.Exchange(v, m_cChildCount);
    stream.Exchange(v, m_lFlags);
    stream.Exchange(v, m_iPitchDelta);
    stream.Exchange(v, m_iPitch);
    stream.Exchange(v, m_iSourceValue);
    stream.Exchange(v, m_fConeInside);
    stream.Exchange(v, m_fConeOutside);
    stream.Exchange(v, m_fConeValue);
    stream.Exchange(v, m_fMinDist);
    stream.Exchange(v, m_fDistScale);
    stream.Exchange(v, m_fMaxDist);
    stream.Exchange(v, m_fFadeStart);
    stream.Exchange(v, m_fFadeRate);
    stream.Exchange(v, m_fFadeTarget);
    stream.Exchange(v, m_fStartDelay);
    float volumes[2] = {m_fFadeVolume, m_fVolumeScale};
    stream.Exchange(v, volumes);
    m_fFadeVolume = volumes[0];
    m_fVolumeScale = volumes[1];
    stream.Exchange(v, m_fVolume);
    stream.Exchange(v, m_cSourceFlag);
    stream.Exchange(v, m_lGroup);
    unsigned char occlusion = static_cast<unsigned char>(m_lOcclusion);
    stream.Exchange(v, occlusion);
    m_lOcclusion = occlusion;
    stream.Exchange(v, m_cPriorityClass);
    stream.Exchange(v, m_cRolloff);
    char defParam = static_cast<char>(m_cDefParam);
    stream.Exchange(v, defParam);
    m_cDefParam = static_cast<int8_t>(defParam);
    stream.Exchange(v, m_cRepeatCount);
    char volumePercent = static_cast<char>(m_cVolumePercent);
    stream.Exchange(v, volumePercent);
    m_cVolumePercent = static_cast<int8_t>(volumePercent);
    char mix = static_cast<char>(m_cMixLevel);
    stream.Exchange(v, mix);
    m_cMixLevel = static_cast<int8_t>(mix);
    stream.Exchange(v, m_iPan);

    ZDllSound* module = Audio::Module();
    int group = m_pAudioGroup ? static_cast<int>(m_pAudioGroup->AsIndex()) : 0;
    stream.Exchange(v, group);
    float offset = m_fTimeOffset;
    int start = m_tStart.secs;
    float timeLeft = m_fTimeLeft;
    float position = m_fPlayPos;
    unsigned char state = static_cast<unsigned char>(m_lState);
    if (stream.IsSaving()) {
        ZAudioType<1>::ZPacked* sound = GetPackedSound(0);
        ZAudioType<4>::ZPacked* wave = sound && module ? module->GetWave(sound) : nullptr;
        const float duration = wave ? wave->Length() : 0.0f;
        if (m_lFlags & kClockPosition) {
            const int32_t base = (m_lFlags & kPaused) && module ? module->m_iPauseStamp : Now();
            const float p =
                m_fPlayPos + float(int64_t(base) - Audio::SecondsToTicks(m_fStartDelay) - m_tStart.secs) / 1024.0f;
            // A wave without length has no position to wrap into: it restarts from its beginning.
            const float wrapped = duration > 0.0f ? p - std::trunc(p / duration) * duration : 0.0f;
            offset = 0.0f;
            start = Now();
            timeLeft = duration - wrapped;
            position = wrapped;
            state = eStateStarting;
        } else if (m_lFlags & kSequenceStarted) {
            start = Now();
            timeLeft = module ? module->GetWaveDuration(m_iSoundIdx) : 0.0f;
            position = 0.0f;
            state = eStateStarting;
        } else {
            state = (m_lFlags & kLooping) ? eStateStarting : eStateFinished;
        }
    }
    stream.Exchange(v, offset);
    stream.Exchange(v, start);
    stream.Exchange(v, timeLeft);
    stream.Exchange(v, position);
    stream.Exchange(v, state);
    if (!stream.IsSaving()) {
        ZAudioTypeBase::ZPackedBase* record = module ? module->GetPackedObject(static_cast<uint32_t>(group)) : nullptr;
        m_pAudioGroup = record && record->GetType() == ZAudioTypes::eGroup ? static_cast<ZAudioType<23>::ZPacked*>(record)
                                                                           : nullptr;
        m_fTimeOffset = offset;
        m_tStart.secs = start;
        m_fTimeLeft = timeLeft;
        m_fPlayPos = position;
        m_lState = state;
        m_pSourceLink = nullptr;
        m_lFlags &= ~kPaused;
        m_cSentMark = 0;
        m_cStartMark = 255;
    }
    if (m_pControllers) {
        m_pControllers->Exchange(stream);
    } else {
        SoundObject::ZControllers none;
        none.Exchange(stream);
    }
}
