// ZWantedPoster: the viewing spot and the registration.
#include "game/objects/wantedposter.h"

#include "engine/actors/entitytracker.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"

KVN_GEOM_CLASS_DEFINE(ZWantedPoster, ZWantedPoster::kClass, "ZSTDOBJ")

namespace {

const bool s_bPosterRegistered = ZRegisterGeomClass<ZWantedPoster>();

PF4::ZInterface* PosterNavigation()
{
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    return tracker ? tracker->m_pInterface : nullptr;
}

}  // namespace

void ZWantedPoster::ClassInit2()
{
    ZSTDOBJ::ClassInit2();
    // Clears the spot first, so a poster that returns early below holds a default location.
    m_Location = PF4::ZLocation();
    PF4::ZInterface* navigation = PosterNavigation();
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!navigation || !game || !m_pBaseGeom)
        return;
    float m[9], at[3];
    GetRootTM(m, at);
    float p[3];
    // Rows 0 and 1 of m are the forward and up axes: with identity axes and the poster at (10, 0,
    // 0), p is (-90, 50, 0) and the retry tries (-140, 50, 0).
    for (int k = 0; k < 3; ++k)
        p[k] = at[k] + 50.0f * m[3 + k] - 100.0f * m[k];
    bool mapped = navigation->MapLocation(p, m_Location);
    if (!mapped) {
        for (int k = 0; k < 3; ++k)
            p[k] -= 50.0f * m[k];
        mapped = navigation->MapLocation(p, m_Location);
    }
    // Two misses leave the poster out of the list, so a poster listed here has a mapped
    // m_Location.
    if (mapped)
        game->AddPoster(GetRef());
}
