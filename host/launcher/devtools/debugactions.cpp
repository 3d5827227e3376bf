// The overlay's action queue and the main loop's safe point: actions queued by the panels, the
// mods and the automatic tests are carried out at the start of the next main-loop iteration.
#include "host/launcher/devtools/debugoverlay.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"
#include "host/crashreport.h"
#include "host/launcher/devtools/savestates.h"
#include "host/launcher/selftests/selftestharness.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

constexpr int kQueueSize = 16;

struct SDebugAction {
    int m_iType;
    char m_szText[256];
};

// One static instance holds the queue, the status line and the tests' progress, and
// DebugUiActionsReset wipes them as a whole.
struct SDebugActions {
    bool m_bLive;            // between the host's initialisation and its shutdown
    bool m_bTrace;
    uint32_t m_lSerial;
    uint32_t m_lFrame;       // safe-point steps since initialisation
    int m_iQueued;
    SDebugAction m_aQueue[kQueueSize];
    char m_szStatus[256];
    // The automatic tests (only while tracing).
    bool m_bSceneListRead;
    char m_szSceneList[4096];
    int m_iSceneNext;        // index of the list entry taken next
    uint32_t m_lSceneFrame;
    int m_iItemLast;         // the template tried last, -1 none
};

SDebugActions s_Actions;

// The format must hold exactly one %s, which name fills; results over 255 characters are cut.
void SetStatusf(const char* format, const char* name)
{
    char text[256];
    SDL_snprintf(text, sizeof(text), format, name);
    DebugUiSetStatus(text);
}

ZTesker3* ActionPlayer(ZTK3GameData* game)
{
    ZPlayer* player = game ? game->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

const char* ActionTemplateName(ZGEOM* geom)
{
    const char* name = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->GetName() : nullptr;
    return name ? name : "<NONAME>";
}

// The cursor starts at the root's own base geom and RecurGetNext moves it on until it returns
// null; the first item template whose name matches, ignoring case, wins.
ZItemTemplate* ActionInScene(const char* name)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root || !root->m_pBaseGeom)
        return nullptr;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        ZGEOM* geom = record->m_pGeom;
        if (geom && geom->IsA<ZItemTemplate>() && SDL_strcasecmp(ActionTemplateName(geom), name) == 0)
            return static_cast<ZItemTemplate*>(geom);
    }
    return nullptr;
}

// The scene is walked only when the game's own template table has no match.
ZItemTemplate* ActionFindTemplate(ZTK3GameData* game, const char* name)
{
    const REFTAB& templates = game->GetItemTemplates();
    for (int i = 0; i < templates.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(templates.GetRefNr(i));
        if (geom && geom->IsA<ZItemTemplate>() && SDL_strcasecmp(ActionTemplateName(geom), name) == 0)
            return static_cast<ZItemTemplate*>(geom);
    }
    return ActionInScene(name);
}

void ActionGiveItem(const char* name)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTesker3* tesker = ActionPlayer(game);
    if (!tesker) {
        DebugUiSetStatus("no player in this scene");
        return;
    }
    // A player was found, so game cannot be null here: ActionPlayer returns null without it. An
    // empty name skips the search and ends in the not-found status.
    ZItemTemplate* itemTemplate = name[0] ? ActionFindTemplate(game, name) : nullptr;
    if (!itemTemplate) {
        SetStatusf("no item template named %s in this scene", name);
        return;
    }
    if (tesker->AddItemToInventory(itemTemplate))
        SetStatusf("gave %s", name);
    else
        SetStatusf("the inventory refused %s", name);
}

void ActionLoadScene(const char* scene)
{
    if (!g_pEngineData) {
        DebugUiSetStatus("no engine to load a scene into");
        return;
    }
    g_pEngineData->LoadScene(scene);
    SetStatusf("loading scene %s", scene);
}

void ActionLoadState(const char* name)
{
    char scene[256];
    char message[256];
    // Gives the scene to load and a message shown on success and refusal alike; the load ends
    // later, when DebugStatePollLoad returns true in DebugUiApplyPending.
    const bool ready = DebugStateBeginLoad(name, scene, sizeof(scene), message, sizeof(message));
    // A load already begun is cancelled when no engine can take the scene, so it does not stay
    // pending.
    if (ready && !g_pEngineData) {
        DebugStateCancelLoad();
        DebugUiSetStatus("no engine to load the state into");
        return;
    }
    if (ready)
        g_pEngineData->LoadScene(scene);
    DebugUiSetStatus(message);
}

void ActionCarryOut(const SDebugAction& action)
{
    char message[256];
    switch (action.m_iType) {
    case eDebugActionLoadScene:
        ActionLoadScene(action.m_szText);
        break;
    case eDebugActionSaveState:
        DebugStateSave(action.m_szText, message, sizeof(message));
        DebugUiSetStatus(message);
        break;
    case eDebugActionLoadState:
        ActionLoadState(action.m_szText);
        break;
    case eDebugActionDeleteState:
        DebugStateDelete(action.m_szText, message, sizeof(message));
        DebugUiSetStatus(message);
        break;
    case eDebugActionGiveItem:
        ActionGiveItem(action.m_szText);
        break;
    case eDebugActionGiveDefaultWeapons:
        if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData)) {
            game->GiveDefaultWeapons();
            DebugUiSetStatus("gave the default weapons");
        } else {
            DebugUiSetStatus("no game data yet");
        }
        break;
    // An unknown type is dropped and leaves the status as it was.
    default:
        break;
    }
}

// The scene test: the comma-separated KELVANE_DEBUG_SCENE_TEST loaded in turn from step 60, one
// every KELVANE_DEBUG_SCENE_TEST_FRAMES steps (600 when unset, empty or 0).
void SceneTestStep(uint32_t n)
{
    SDebugActions& a = s_Actions;
    if (!a.m_bSceneListRead) {
        // The list is read once per reset; an unset or empty one turns the test off until the next
        // reset.
        a.m_bSceneListRead = true;
        const char* list = SDL_getenv("KELVANE_DEBUG_SCENE_TEST");
        SDL_strlcpy(a.m_szSceneList, list ? list : "", sizeof(a.m_szSceneList));
        a.m_lSceneFrame = 60;
    }
    if (!a.m_szSceneList[0] || n < a.m_lSceneFrame)
        return;
    // Entries are commas plus one, so "a,b,c" gives 3; after index 2 the next turn starts again at
    // 0.
    int entries = 1;
    for (const char* p = a.m_szSceneList; *p; ++p)
        entries += *p == ',';
    if (a.m_iSceneNext >= entries)
        a.m_iSceneNext = 0;
    const char* start = a.m_szSceneList;
    // The search cannot come back null: m_iSceneNext is below entries, so at least that many
    // commas exist.
    for (int i = 0; i < a.m_iSceneNext; ++i)
        start = SDL_strchr(start, ',') + 1;
    const char* end = SDL_strchr(start, ',');
    size_t length = end ? size_t(end - start) : SDL_strlen(start);
    char name[256];
    length = length < sizeof(name) - 1 ? length : sizeof(name) - 1;
    SDL_memcpy(name, start, length);
    name[length] = '\0';
    ++a.m_iSceneNext;
    DebugUiQueueLoadScene(name);
    const char* frames = SDL_getenv("KELVANE_DEBUG_SCENE_TEST_FRAMES");
    const long step = frames && frames[0] ? SDL_strtol(frames, nullptr, 10) : 0;
    // Text that is not a number, a negative value or one of 0x10000000 and above also falls back
    // to 600. With 120, loads are queued at steps 60, 180 and 300.
    a.m_lSceneFrame = n + uint32_t(step > 0 && step < 0x10000000 ? step : 600);
}

bool ActionInInventory(ZTesker3* player, const char* name)
{
    REFTAB* list = player->InventoryList();
    for (int i = 0; list && i < list->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list->GetRefNr(i));
        // The inventory holds items, so the name compared is that of the item's template, not the
        // item's own.
        ZItemTemplate* itemTemplate = geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom)->GetItemTemplate() : nullptr;
        if (itemTemplate && SDL_strcasecmp(ActionTemplateName(itemTemplate), name) == 0)
            return true;
    }
    return false;
}

// The item test: one template of the scene not yet carried, in turn.
void ItemTestStep()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTesker3* player = ActionPlayer(game);
    if (!player)
        return;
    const REFTAB& templates = game->GetItemTemplates();
    const int count = templates.Count();
    // Tries each template at most once, starting after the last one tried: with 4 templates and 2
    // last, the order is 3, 0, 1, 2. An empty table never reaches the modulo.
    for (int k = 1; k <= count; ++k) {
        const int i = (s_Actions.m_iItemLast + k + count) % count;
        ZGEOM* geom = ZGEOM::RefToPtr(templates.GetRefNr(i));
        if (!geom)
            continue;
        // Recorded before the item is given, so a template the inventory refuses does not hold up
        // the test; the next call starts with the one after it.
        s_Actions.m_iItemLast = i;
        if (!ActionInInventory(player, ActionTemplateName(geom))) {
            DebugUiQueueGiveItem(ActionTemplateName(geom));
            return;
        }
    }
}

bool ActionEnvSet(const char* name)
{
    const char* value = SDL_getenv(name);
    return value && value[0];
}

// The save-state test: "load:<name>" loads at step 60; "cycle" saves "cycle" every 600 steps from
// 60 and loads it 120 steps after each save; any other name is saved at 60 and loaded at 180.
void StateTestStep(uint32_t n)
{
    const char* value = SDL_getenv("KELVANE_DEBUG_STATE_TEST");
    if (!value || !value[0])
        return;
    if (SDL_strncmp(value, "load:", 5) == 0) {
        if (n == 60)
            DebugUiQueueLoadState(value + 5);
    } else if (SDL_strncmp(value, "cycle", 5) == 0) {
        // With n counted from 0, saves are queued at 60, 660 and 1260 and loads at 180, 780 and
        // 1380.
        if (n >= 60 && (n - 60) % 600 == 0)
            DebugUiQueueSaveState("cycle");
        if (n >= 180 && (n - 180) % 600 == 0)
            DebugUiQueueLoadState("cycle");
    } else if (n == 60) {
        DebugUiQueueSaveState(value);
    } else if (n == 180) {
        DebugUiQueueLoadState(value);
    }
}

void AutomaticTests(uint32_t n)
{
    SceneTestStep(n);
    // Items are queued at steps 300, 900 and 1500, weapons at 300, 1200 and 2100; where both fall
    // on one step the item goes first.
    if (ActionEnvSet("KELVANE_DEBUG_ITEM_TEST") && n >= 300 && (n - 300) % 600 == 0)
        ItemTestStep();
    if (ActionEnvSet("KELVANE_DEBUG_WEAPON_TEST") && n >= 300 && (n - 300) % 900 == 0)
        DebugUiQueueAction(eDebugActionGiveDefaultWeapons, "");
    StateTestStep(n);
}

}  // namespace

void DebugUiActionsReset(bool trace)
{
    // Also drops actions still waiting, the old status and the step count, so the automatic tests
    // start over from step 0.
    s_Actions = SDebugActions{};
    s_Actions.m_bLive = true;
    s_Actions.m_bTrace = trace;
    // Must follow the wipe: -1 makes the item test begin at template 0, where a zero would begin
    // at 1.
    s_Actions.m_iItemLast = -1;
    SelfTestsReset();
}

void DebugUiActionsEnd()
{
    // Only the flag falls: the status stays readable, and waiting actions are not run, as the next
    // reset clears them.
    s_Actions.m_bLive = false;
}

void DebugUiSetStatus(const char* text)
{
    // Null or empty text clears the line and is reported nowhere.
    SDL_strlcpy(s_Actions.m_szStatus, text ? text : "", sizeof(s_Actions.m_szStatus));
    if (!s_Actions.m_szStatus[0])
        return;
    CrashContextAdd("debug ui: %s", s_Actions.m_szStatus);
    if (s_Actions.m_bTrace)
        SDL_Log("debug ui: %s", s_Actions.m_szStatus);
}

const char* DebugUiStatus()
{
    return s_Actions.m_szStatus;
}

// Raised before a step's waiting actions run, so a changed value means a batch was started, not
// that an action succeeded.
uint32_t DebugUiActionSerial()
{
    return s_Actions.m_lSerial;
}

void DebugUiQueueAction(int type, const char* text)
{
    SDebugActions& a = s_Actions;
    if (a.m_iQueued == kQueueSize) {
        // With 16 waiting, entries 1 to 15 move down one slot and the new action takes slot 15;
        // the ranges overlap, hence memmove.
        SDL_memmove(&a.m_aQueue[0], &a.m_aQueue[1], sizeof(a.m_aQueue[0]) * (kQueueSize - 1));
        --a.m_iQueued;
    }
    SDebugAction& action = a.m_aQueue[a.m_iQueued++];
    action.m_iType = type;
    // The text is copied, cut to 255 characters, so the caller's buffer may go away; null becomes
    // empty.
    SDL_strlcpy(action.m_szText, text ? text : "", sizeof(action.m_szText));
}

void DebugUiQueueLoadScene(const char* scene)
{
    DebugUiQueueAction(eDebugActionLoadScene, scene);
}

void DebugUiQueueSaveState(const char* name)
{
    DebugUiQueueAction(eDebugActionSaveState, name);
}

void DebugUiQueueLoadState(const char* name)
{
    DebugUiQueueAction(eDebugActionLoadState, name);
}

void DebugUiQueueDeleteState(const char* name)
{
    DebugUiQueueAction(eDebugActionDeleteState, name);
}

void DebugUiQueueGiveItem(const char* name)
{
    DebugUiQueueAction(eDebugActionGiveItem, name);
}

void DebugUiApplyPending()
{
    SDebugActions& a = s_Actions;
    if (!a.m_bLive)
        return;
    SelfTestsFrame();
    const uint32_t n = a.m_lFrame++;
    if (DebugStatePollLoad())
        DebugUiSetStatus("save state loaded");
    // Runs before the queue check, so actions the tests queue are carried out in this same step.
    if (a.m_bTrace)
        AutomaticTests(n);
    if (a.m_iQueued == 0)
        return;
    ++a.m_lSerial;
    // An action carried out may queue more (each entry is taken out before it runs; a full
    // queue drops the oldest still waiting).
    while (a.m_iQueued > 0) {
        // A copy, because the shift below overwrites slot 0 and the action may queue more into the
        // array while it runs.
        const SDebugAction action = a.m_aQueue[0];
        SDL_memmove(&a.m_aQueue[0], &a.m_aQueue[1], sizeof(a.m_aQueue[0]) * size_t(a.m_iQueued - 1));
        --a.m_iQueued;
        ActionCarryOut(action);
    }
}
