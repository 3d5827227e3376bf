/*
 * Starts sounds for scripts and then reads or changes them through the REF that starting them
 * returned. Starting goes through a scene group, the root for 2D and the geom's parent for 3D,
 * while later calls turn the REF back into a sound object through the sound module. That lookup is
 * repeated on each call and no pointer is kept, so a REF that resolves to nothing gives 0 or
 * leaves things unchanged.
 */
#include "engine/script/natives/audio.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptrefs.h"
#include "engine/sound/dllsound.h"

#include <cmath>

namespace {

ZDllSound* Module() { return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr; }

ZSoundObject* Sound(REF ref)
{
    ZDllSound* module = Module();
    // A REF above 0xFFFFFFFF is refused before the cast, which would otherwise cut 0x100000001
    // down to 1 and look up a different sound.
    return module && ref && ref <= 0xFFFFFFFFul ? module->SRefToPtr(uint32_t(ref)) : nullptr;
}

}  // namespace

REF Audio__Playsound2D(int soundId)
{
    if (!Module() || !g_pEngineData || !g_pEngineData->m_pRoot)
        return 0;
    return REF(g_pEngineData->m_pRoot->AddSound2d(soundId));
}

REF Audio__Playsound3D(int soundId, long geom)
{
    // Without a sound module the geom is not even looked up; g stays null and the call ends at the
    // parent test.
    ZGEOM* g = Module() ? ZGEOM::RefToPtr(static_cast<unsigned long>(geom)) : nullptr;
    ZGROUP* parent = g ? geom_cast<ZGROUP>(g->ParentGroup()) : nullptr;
    if (!parent)
        return 0;
    float matrix[9], position[3];
    g->m_pBaseGeom->GetMatPos(matrix, position);
    return REF(parent->AddSound3d(matrix, position, soundId, 0, 0, 0));
}

int Audio__Getlocaleresource(const char* key)
{
    if (!key || !g_pEngineData || !g_pEngineData->m_pResources)
        return 0;
    Resource resource;
    if (!g_pEngineData->m_pResources->GetResource(key, &resource))
        return 0;
    return int(resource.GetSoundResourceId());
}

REF Audio__Playlocaleresource2D(const char* key)
{
    const int id = Audio__Getlocaleresource(key);
    // Id 0 stands for a failed lookup, so it must not reach Audio__Playsound2D, which would pass
    // it on to the root group.
    return id ? Audio__Playsound2D(id) : 0;
}

void Audio__Setnotifytarget(REF target, REF sound)
{
    ZSoundObject* s = Sound(sound);
    if (s && target)
        s->AddNotifyTarget(static_cast<unsigned long>(target));
}

float Audio__Getplayposition(REF sound)
{
    ZSoundObject* s = Sound(sound);
    if (!s)
        return 0.0f;
    ZAudioType<4>::ZPacked* wave = s->GetWave();
    const float length = wave ? wave->Length() : 0.0f;
    // A sound without a wave (or of no length) has no position in it: 0 rather than the NaN
    // of a remainder by 0.
    if (!(length > 0.0f))
        return 0.0f;
    // g_pSysInterface needs no test here, since Sound only finds an object when Module has already
    // gone through it.
    const int32_t now = g_pSysInterface->m_FrameTime.secs;
    // Times count 1024 ticks to the second, and the subtraction is done in 64 bits so that it
    // cannot overflow before narrowing. With now 5120, start 1024 and a delay of 0.5 s (512
    // ticks), 3584 ticks remain, or 3.5 s; an offset of 0.25 makes 3.75, which in a wave of 2 s is
    // position 1.75.
    const int32_t ticks = int32_t(int64_t(now) - s->m_tStart.secs - int64_t(s->m_fStartDelay * 1024.0f));
    const float t = float(ticks) * (1.0f / 1024.0f) + s->m_fTimeOffset;
    return fast_mod(t, length);
}

float Audio__Gettimeleft(REF sound)
{
    ZSoundObject* s = Sound(sound);
    return s ? s->m_fTimeLeft : 0.0f;
}

void Audio__Stopsound(REF sound)
{
    // The destructor stops the sound and tells its notify targets; then the REF is freed.
    ZSoundObject::Destroy(Sound(sound));
}

void Audio__Setvolume(REF sound, float volume)
{
    ZSoundObject* s = Sound(sound);
    if (!s)
        return;
    // Truncation toward zero, then the range; a NaN counts as 0.
    const float t = std::trunc(volume);
    // The range is tested on the float, because converting an out-of-range float to int is
    // undefined. 99.9 gives 99, 150 gives 100 and -3 gives 0.
    s->m_cVolumePercent = int8_t(t >= 100.0f ? 100 : t > 0.0f ? int(t) : 0);
}

REF Audio__Getsndobjsoundobjectref(REF geom)
{
    ZSNDOBJ* emitter = ref_cast<ZSNDOBJ>(geom);
    return emitter ? REF(emitter->m_rSoundObject) : 0;
}

void Audio__Setsoundobjectautodelete(REF sound, uint8_t flag)
{
    ZSoundObject* s = Sound(sound);
    if (!s)
        return;
    if (flag)
        s->m_lFlags |= ZSoundObject::kFreeWhenStopped;
    else
        s->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
}
