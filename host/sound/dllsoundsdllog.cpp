// The desktop module's listener and source dump for KELVANE_SOUND_LOG: the listener's room, the
// scene root and the listener position, then one line per sound of the module's source list.
#include "host/sound/dllsoundsdl.h"

#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_log.h>

#include <climits>
#include <cmath>

namespace {

// The maximum distance comes from the scene's sound records: truncate it towards zero, held to
// the range of int (NaN gives 0), since converting a float outside that range is undefined.
int TruncatedInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

void ZDllSoundSDL::LogSources()
{
    const void* root = g_pEngineData ? static_cast<const void*>(g_pEngineData->m_pRoot) : nullptr;
    SDL_Log("sound: listener room=%p root=%p pos=%.0f,%.0f,%.0f", static_cast<const void*>(GetListenerRoom()), root,
            double(m_vListener[0]), double(m_vListener[1]), double(m_vListener[2]));
    RefRun run;
    m_Sources.RunInitNxtRef(run);
    while (const REF* entry = m_Sources.RunNxtRefPtr(run)) {
        const ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry));
        if (!sound)
            continue;
        const ZAudioType<4>::ZPacked* wave = sound->GetWave();
        const float* at = sound->m_vWorldPos;
        SDL_Log("sound: src ref=%x state=%d wave=%06x type=%d vol=%.1f len=%.2f con=%x dist=%.0f "
                "pos=%.0f,%.0f,%.0f max=%d min=%.0f",
                sound->m_rSelf, int(sound->m_lState), wave ? wave->WaveWord() & ~1u : 0u, sound->m_iSourceValue,
                double(VolumeTerm(*sound)), double(sound->m_fTimeLeft), sound->m_lCanPlayIn,
                double(std::sqrt(vdist2(at, m_vListener))), double(at[0]), double(at[1]), double(at[2]),
                TruncatedInt(sound->m_fMaxDist), double(sound->m_fMinDist));
    }
}
