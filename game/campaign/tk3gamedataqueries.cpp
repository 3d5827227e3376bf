// The scene-wide questions the game data answers: its statistics, whether a cut sequence runs,
// the elevator car an item rides in, the wanted poster nearest to a geom, the window manager.
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3gamestats.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/scene/zgroup.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/tesker3.h"

ZGameStats* ZTK3GameData::GetStats()
{
    if (!m_pStats)
        m_pStats = new ZTK3GameStats(this);
    return m_pStats;
}

bool ZTK3GameData::IsInCutsequence()
{
    // An open menu window is never a cut sequence, not even over a movie.
    if (const ZXMLGUISystem* gui = m_pMenuElements ? m_pMenuElements->m_pGUISystem : nullptr)
        if (gui->OpenWindowCount() > 0)
            return false;
    if (m_pTesker)
        return m_pTesker->IsInCutsequence() && m_pTesker->CurrentLnkActionId() != kPackUnpackSuitcaseAction;
    const ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    return render && render->m_lMoviesPlaying != 0;
}

unsigned long ZTK3GameData::IsItemInElevator(const ZGEOM* geom) const
{
    const ZBaseGeom* parent = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->m_pParent : nullptr;
    ZGEOM* group = parent ? parent->m_pGeom : nullptr;
    if (!group || !group->IsA<ZGROUP>() || !(static_cast<ZGROUP*>(group)->GroupControl() & kElevatorGroupFlag))
        return 0;
    const unsigned long ref = group->GetRef();
    return m_Elevators.Exists(ref) ? ref : 0;
}

void ZTK3GameData::GetClosestPoster(unsigned long geom, unsigned long& poster, float* position) const
{
    poster = 0;
    ZGEOM* object = geom ? ZGEOM::RefToPtr(geom) : nullptr;
    if (!object)
        return;
    float m[9], at[3];
    object->GetRootTM(m, at);
    float best = 1e38f;
    for (int i = 0; i < m_Posters.Count(); ++i) {
        const unsigned long ref = m_Posters.GetRefNr(i);
        ZGEOM* candidate = ZGEOM::RefToPtr(ref);
        if (!candidate)
            continue;
        float pm[9], p[3];
        candidate->GetRootTM(pm, p);
        const float dx = p[0] - at[0], dy = p[1] - at[1], dz = p[2] - at[2];
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Strictly nearer wins: of two at the same distance the first registered stays.
        if (d2 < best) {
            best = d2;
            poster = ref;
            if (position) {
                position[0] = p[0];
                position[1] = p[1];
                position[2] = p[2];
            }
        }
    }
}

ZGEOM* ZTK3GameData::GetZWindows() const
{
    return GuiSceneGeom("rWindows");
}
