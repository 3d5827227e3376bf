// The movie start gate. The desktop sound module always reports the disc ready, so the ready and
// unlock requests of the console have nothing to do here.
#include "engine/sound/dvdsync.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/sound/dllsound.h"

#include <cctype>

const void* ZDVDSync::s_pPlayer = nullptr;
uint8_t ZDVDSync::s_bReady = 0;
int32_t ZDVDSync::s_iRequestTime = 0;
int32_t ZDVDSync::s_iAttractStart = 0;

namespace {

int32_t SystemClock()
{
    return g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
}

ZDllSound* SoundModule()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

bool InAttractScene()
{
    const char* name = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
    for (const char* p = name; p && *p; ++p) {
        const char* word = "attractm";
        size_t i = 0;
        while (word[i] && p[i] && std::tolower(static_cast<unsigned char>(p[i])) == word[i])
            ++i;
        if (!word[i])
            return true;
    }
    return false;
}

}  // namespace

bool ZDVDSync::Start(const void* player)
{
    if (s_pPlayer && s_pPlayer != player)
        return false;
    s_pPlayer = player;
    s_bReady = 0;
    s_iRequestTime = SystemClock() + 1;
    return true;
}

bool ZDVDSync::Ready(const void* player)
{
    if (player != s_pPlayer)
        return false;
    const int32_t now = SystemClock();
    // Without a sound module nothing needs to settle: a pending request is answered at once.
    // Only a pending request is answered, so a playing movie is never started again.
    if (!SoundModule()) {
        const bool pending = s_iRequestTime != 0 || s_bReady;
        s_iRequestTime = 0;
        s_bReady = 0;
        return pending;
    }
    if (s_iRequestTime != 0 && now >= s_iRequestTime) {
        s_iRequestTime = 0;
        if (InAttractScene())
            s_iAttractStart = now;
        if (ZDllSound* sound = SoundModule())
            sound->Pause(true, true);
        s_bReady = 1;
    }
    // The desktop module always reports the disc ready, so the attract scene's 4,000-tick
    // fallback is never needed.
    if (s_bReady) {
        s_iRequestTime = 0;
        s_bReady = 0;
        return true;
    }
    return false;
}

void ZDVDSync::Release()
{
    if (s_pPlayer) {
        if (ZDllSound* sound = SoundModule())
            sound->Pause(false, true);
    }
    s_pPlayer = nullptr;
    s_bReady = 0;
    s_iRequestTime = 0;
}

void ZDVDSync::Reset(bool /*flag*/)
{
    Release();
}
