// The mod frame's, scene unload's and shutdown's steps for model overrides, props and the
// immediate 3-D drawings.
#include "host/gpu/drawlist.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/skinmeshcache.h"
#include "host/mods/draw/draw3d.h"
#include "host/mods/draw/modprops.h"
#include "host/mods/draw/modtextures.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmodels.h"

void ModLuaPropsReleaseDeferred()
{
    ModGlbReleaseDeferred();
}

// There is no mod HUD pass or mod UI frame yet, so the change is never deferred here: the
// renderer's mesh caches are emptied at once and rebuilt with the overrides on the next draw.
void ModLuaModelsChanged()
{
    g_ModLua.m_bModelsChangeDeferred = 0;
    if (s_DrawList.m_pGpu && s_DrawList.m_pGpu->m_pDevice)
        MeshCacheClear(s_DrawList.m_pGpu->m_pDevice);
    SkinMeshCacheClear();
}

void ModLuaDraw3DClear()
{
    ModDraw3DClear();
}

void ModLuaModelOverridesClear()
{
    const bool any = ModModelsRegisteredCount() > 0;
    ModModelsClear();
    if (any)
        ModLuaModelsChanged();
}

void ModLuaPropsClear()
{
    ModPropsClear();
}

void ModLuaDraw3DReset()
{
    ModDraw3DClear();
}
