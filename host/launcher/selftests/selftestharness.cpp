// What the self-tests share: the switch read once, the in-play gate, the scene walk, the
// placement of the player and capture requests.
#include "host/launcher/selftests/selftestharness.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tesker3.h"
#include "host/launcher/devtools/debugoverlay.h"

#include <SDL3/SDL_stdinc.h>

// Tests start from two things kept by their callers: a switch read once from the environment, and
// a frame counter driven by SelfTestGate. The switch text is cut to its buffer, an unset variable
// becomes an empty string, and later changes go unnoticed until m_bRead is cleared. The other
// helpers look up the game, scene root and player anew on each call, so they hold no pointers
// across a level change.
const char* SelfTestSwitchRead(SSelfTestSwitch& sw, const char* variable)
{
    if (!sw.m_bRead) {
        sw.m_bRead = true;
        const char* text = SDL_getenv(variable);
        SDL_strlcpy(sw.m_szValue, text ? text : "", sizeof(sw.m_szValue));
        sw.m_bIdle = sw.m_szValue[0] == '\0';
    }
    return sw.m_szValue;
}

ZTesker3* SelfTestPlayerInPlay()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game || !game->GetLevelControl())
        return nullptr;
    ZPlayer* player = game->GetPlayer(0);
    if (!player || !player->IsA<ZTesker3>() || !player->ControlsEnabled())
        return nullptr;
    return static_cast<ZTesker3*>(player);
}

// The first frame in play counts as 1. One frame out of play puts the counter back to 0, so a
// test's steps tied to frame numbers run again from the start.
ZTesker3* SelfTestGate(uint32_t& frame)
{
    ZTesker3* player = SelfTestPlayerInPlay();
    frame = player ? frame + 1 : 0;
    return player;
}

const char* SelfTestName(ZGEOM* geom)
{
    const char* name = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->GetName() : nullptr;
    return name ? name : "<NONAME>";
}

// The visitor ends the walk by returning false; records without an object are skipped, so it never
// receives null.
void SelfTestWalkScene(PfnSelfTestVisit visit, void* context)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root || !root->m_pBaseGeom)
        return;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        if (record->m_pGeom && !visit(record->m_pGeom, context))
            return;
    }
}

// Sets both the override position and the root, the override at centre height. For at y 100 and a
// centre height of 90 the override y is 190; if the second reading is 80, the root goes to 110.
// matrix must fill m_OverrideMatrix.
void SelfTestPlacePlayer(ZTesker3* player, const float* at, const float* matrix)
{
    const float c = player->GetCenterHeight();
    player->m_bPositionOverride = true;
    SDL_memcpy(player->m_OverrideMatrix, matrix, sizeof(player->m_OverrideMatrix));
    player->m_vOverridePosition[0] = at[0];
    player->m_vOverridePosition[1] = at[1] + c;
    player->m_vOverridePosition[2] = at[2];
    // The root goes where the centre lands less a second reading of the centre height.
    const float c2 = player->GetCenterHeight();
    const float root[3] = {at[0], at[1] + c - c2, at[2]};
    player->SetRootTMParent(matrix, root);
}

ZItemTemplate* SelfTestTemplateOfKind(ETK3ItemType kind)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game)
        return nullptr;
    const REFTAB& templates = game->GetItemTemplates();
    for (int i = 0; i < templates.Count(); ++i) {
        const unsigned long ref = templates.GetRefNr(i);
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        if (!geom || !geom->IsA<ZItemTemplate>() || !geom->m_pBaseGeom)
            continue;
        const char* name = geom->m_pBaseGeom->GetName();
        // The kind is derived from the template's name, so unnamed templates cannot match, and the
        // first match in table order wins.
        if (name && ZTK3ItemTool::GetTK3Type(name) == kind)
            return static_cast<ZItemTemplate*>(geom);
    }
    return nullptr;
}

ZItem* SelfTestCreateNextToPlayer(ZItemTemplate* itemTemplate, ZTesker3* player)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    ZItem* item = itemTemplate && root ? itemTemplate->CreateItem(root, kSelfTestItemId, true, true) : nullptr;
    if (!item)
        return nullptr;
    float m[9], p[3];
    player->GetRootTM(m, p);
    // The offset is along the world's x axis, whichever way the player faces.
    p[0] += 100.0f;
    item->SetWorldPosition(p);
    item->MakeActive();
    return item;
}

const char* SelfTestLevelName()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    const char* name = game ? game->m_LevelLinking.GetCurrentLevelName() : nullptr;
    return name ? name : "";
}

// Replaces the pending count instead of adding to it: asking for 1 while 12 are pending leaves 1.
void SelfTestRequestCaptures(int32_t count)
{
    g_lCaptureBurst = count;
}

void SelfTestsFrame()
{
    PcFixesTestFrame();
    ModelsTestFrame();
    PcTextTestFrame();
    PcAnimationsTestFrame();
    PcLayoutTestFrame();
    PcTuningTestFrame();
    ScenefxTestFrame();
}

// Each test run by SelfTestsFrame has its reset here; a test added there needs one too, or its
// state would carry over.
void SelfTestsReset()
{
    PcFixesTestReset();
    ModelsTestReset();
    PcAnimationsTestReset();
    PcTextTestReset();
    PcLayoutTestReset();
    PcTuningTestReset();
    ScenefxTestReset();
}
