#include "game/campaign/tk3levelcontrolm12.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/gui/hud/osd.h"

#include <SDL3/SDL_stdinc.h>

namespace {

const ZLevelControlRegistration<ZTK3LevelControlM12> s_M12Registration("ZBoxPrimitive_LevelControlM12", "LevelControlM12");

}  // namespace

void ZTK3LevelControlM12::Init()
{
    m_rMoveObject = 0;
    m_bHighNoonActive = m_bHighNoonSilenced = false;
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M12");
}

bool ZTK3LevelControlM12::IsWeaponRemoteBomb(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    auto* weapon = geom && geom->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(geom) : nullptr;
    ZItemTemplateWeapon* weaponTemplate = weapon ? weapon->GetWeaponTemplate() : nullptr;
    return weaponTemplate && weaponTemplate->GetWeaponType() == kRemoteBombType;
}

void ZTK3LevelControlM12::DisplayBombHint()
{
    // The display looks the key's text up itself.
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddInfo("M12/Info/AlbinoDisarmBomb", 1);
}

void ZTK3LevelControlM12::MoveObject(unsigned long object, unsigned long from, unsigned long to, float speed,
                                     float delay)
{
    ZGEOM* geom = object ? ZGEOM::RefToPtr(object) : nullptr;
    ZGEOM* start = from ? ZGEOM::RefToPtr(from) : nullptr;
    ZGEOM* end = to ? ZGEOM::RefToPtr(to) : nullptr;
    if (m_bMoving || !geom || !start || !end)
        return;
    m_bMoving = true;
    m_rMoveObject = object;
    start->GetRootPoint(m_vMoveFrom);
    end->GetRootPoint(m_vMoveTo);
    m_fMoveSpeed = speed;
    m_fMoveStart = (g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f) + delay;
    const char* name = geom->GetName();
    if (name && SDL_strcasestr(name, "suitcase"))
        m_eSuitcaseState = kSuitcaseMoved;
}
