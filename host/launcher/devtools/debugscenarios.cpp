// The overlay's Scenarios tab: any scene of the disc, the player's hit points and god mode,
// infinite ammunition, items to give, and the engine's pause and freeze flags.
#include "host/launcher/devtools/debugoverlay.h"

#include "engine/actors/player.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"
#include "host/disc.h"
#include "host/mods/modcheats.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <imgui.h>

namespace {

// Fixed capacity of the list; CollectScenes silently drops whatever it meets after this many
// names.
constexpr uint32_t kMaxScenes = 192;

// Static storage zeroes everything but the selection, so m_bLoaded starts false and the first draw
// of the Scene section reads the disc.
struct SSceneList {
    char m_aszScenes[kMaxScenes][96];
    uint32_t m_lCount;
    bool m_bLoaded;
    // Index into m_aszScenes, or -1 while nothing has been picked.
    int m_iSelected = -1;
    char m_szFilter[64];
    char m_szLevel[32];   // the level folder being listed, empty for SCENES itself
};

SSceneList s_Scenes;
float s_fHitPointSlider = 0.0f;
// Whether the slider was held when last drawn; while it is, PlayerSection leaves s_fHitPointSlider
// alone.
bool s_bHitPointEditing = false;
char s_szItemFilter[64];

// Substring search that ignores case, by comparing the filter at each position of the text. An
// empty filter matches everything; an empty text matches no other filter.
bool ScenarioContains(const char* text, const char* filter)
{
    if (!filter[0])
        return true;
    const size_t n = SDL_strlen(filter);
    for (const char* p = text; *p; ++p)
        if (SDL_strncasecmp(p, filter, n) == 0)
            return true;
    return false;
}

// Directory callback for both SCENES itself and one level folder; m_szLevel tells which, so it
// must be set before the listing starts. An entry passes if it is an archive, yields a scene name,
// is not one of two excluded scenes and is not listed yet.
void CollectScenes(void* user, const char* entry, bool isFolder)
{
    auto* list = static_cast<SSceneList*>(user);
    const size_t length = SDL_strlen(entry);
    // The lower bound of 5 demands a character before ".zip" and keeps entry + length - 4 inside
    // the string.
    if (isFolder || length < 5 || length > 99 || SDL_strcasecmp(entry + length - 4, ".zip") != 0)
        return;
    // With level "M01" and entry "A.zip" this gives "SCENES/M01/A.zip"; without a level,
    // "SCENES/A.zip". A path that does not fit is skipped below, not used cut short.
    char archive[192];
    const int n = list->m_szLevel[0] ? SDL_snprintf(archive, sizeof(archive), "SCENES/%s/%s", list->m_szLevel, entry)
                                     : SDL_snprintf(archive, sizeof(archive), "SCENES/%s", entry);
    char scene[96];
    if (n < 0 || size_t(n) >= sizeof(archive) || !DiscArchiveSceneName(archive, scene, sizeof(scene)) || !scene[0])
        return;
    if (SDL_strcasecmp(scene, "Loader_Sequence") == 0 || SDL_strcasecmp(scene, "errormessages") == 0)
        return;
    // The listed name takes the level as prefix but uses the scene name read from the archive, not
    // the archive's file name.
    char text[96];
    if (list->m_szLevel[0])
        SDL_snprintf(text, sizeof(text), "%s/%s", list->m_szLevel, scene);
    else
        SDL_strlcpy(text, scene, sizeof(text));
    if (list->m_lCount >= kMaxScenes || !text[0])
        return;
    // Names that differ only in case count as one scene, and the first one found stays.
    for (uint32_t i = 0; i < list->m_lCount; ++i)
        if (SDL_strcasecmp(list->m_aszScenes[i], text) == 0)
            return;
    SDL_strlcpy(list->m_aszScenes[list->m_lCount++], text, sizeof(list->m_aszScenes[0]));
}

// Runs a nested listing for each folder under SCENES except ALLLEVEL, handing the level to
// CollectScenes through the shared list.
void CollectLevels(void* user, const char* entry, bool isFolder)
{
    auto* list = static_cast<SSceneList*>(user);
    if (!isFolder || SDL_strcasecmp(entry, "ALLLEVEL") == 0)
        return;
    SDL_strlcpy(list->m_szLevel, entry, sizeof(list->m_szLevel));
    char folder[64];
    SDL_snprintf(folder, sizeof(folder), "SCENES/%s", list->m_szLevel);
    DiscListDirectory(folder, CollectScenes, list);
    // Back to the root meaning, so that a later listing of SCENES does not get this level as
    // prefix.
    list->m_szLevel[0] = '\0';
}

// Rebuilds the list in two passes over SCENES, loose archives first and level folders second, then
// sorts it. Names are overwritten in place, so a pointer from DebugScenarioScene shows different
// text afterwards.
void RefreshSceneList()
{
    SSceneList& list = s_Scenes;
    list.m_lCount = 0;
    list.m_szLevel[0] = '\0';
    DiscListDirectory("SCENES", CollectScenes, &list);
    DiscListDirectory("SCENES", CollectLevels, &list);
    // Insertion sort without regard to case: each name is lifted out, larger ones shift up a slot,
    // and it drops into the gap. For B, C, A the last step moves C and B up and puts A first.
    for (uint32_t i = 1; i < list.m_lCount; ++i) {
        char moving[96];
        SDL_strlcpy(moving, list.m_aszScenes[i], sizeof(moving));
        uint32_t j = i;
        while (j > 0 && SDL_strcasecmp(list.m_aszScenes[j - 1], moving) > 0) {
            SDL_memcpy(list.m_aszScenes[j], list.m_aszScenes[j - 1], sizeof(list.m_aszScenes[0]));
            --j;
        }
        SDL_strlcpy(list.m_aszScenes[j], moving, sizeof(list.m_aszScenes[0]));
    }
    if (SDL_getenv("KELVANE_DEBUG_UI_TRACE"))
        for (uint32_t i = 0; i < list.m_lCount; ++i)
            SDL_Log("debug ui scene %u: %s", i, list.m_aszScenes[i]);
    // Set even when nothing was found, so an empty listing is not repeated on every frame.
    list.m_bLoaded = true;
}

void SceneSection()
{
    SSceneList& list = s_Scenes;
    if (!list.m_bLoaded)
        RefreshSceneList();
    // "-" stands for no engine data, an empty text for an engine without a scene name.
    const char* current = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
    ImGui::Text("Current scene: %s", g_pEngineData ? (current ? current : "") : "-");
    if (ImGui::Button("Refresh scene list"))
        RefreshSceneList();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputTextWithHint("##scenefilter", "filter scenes", list.m_szFilter, sizeof(list.m_szFilter));
    ImGui::BeginChild("##scenelist", ImVec2(0.0f, 170.0f), ImGuiChildFlags_Borders);
    for (uint32_t i = 0; i < list.m_lCount; ++i) {
        if (!ScenarioContains(list.m_aszScenes[i], list.m_szFilter))
            continue;
        // The list index is the id, so a row keeps its identity while the filter hides its
        // neighbours.
        ImGui::PushID(int(i));
        if (ImGui::Selectable(list.m_aszScenes[i], list.m_iSelected == int(i)))
            list.m_iSelected = int(i);
        ImGui::PopID();
    }
    ImGui::EndChild();
    // A refresh can shrink the list below the remembered index, so the index is checked before
    // each use.
    if (list.m_iSelected >= 0 && uint32_t(list.m_iSelected) < list.m_lCount) {
        if (ImGui::Button("Load selected scene"))
            DebugUiQueueLoadScene(list.m_aszScenes[list.m_iSelected]);
        ImGui::SameLine();
        ImGui::TextDisabled("%s", list.m_aszScenes[list.m_iSelected]);
    }
    ImGui::TextDisabled("%u scenes on the disc", list.m_lCount);
}

void PlayerSection(ZTesker3* player)
{
    if (!player) {
        ImGui::TextDisabled("No player: load a mission scene to use these controls.");
        return;
    }
    // A maximum of zero or less falls back to 100, which keeps the slider's range and the Full
    // button usable.
    const float maximum = player->m_fMaxHealth > 0.0f ? player->m_fMaxHealth : 100.0f;
    // The slider follows the player's health except during a drag, when copying it back would undo
    // the user's movement.
    if (!s_bHitPointEditing)
        s_fHitPointSlider = player->m_fHealth;
    ImGui::Text("Hitpoints: %.0f of %.0f", double(player->m_fHealth), double(maximum));
    ImGui::SetNextItemWidth(220.0f);
    ImGui::SliderFloat("##hitpoints", &s_fHitPointSlider, 0.0f, maximum, "%.0f");
    // ImGui's item queries refer to the last widget drawn, so both must come before the Full
    // button.
    s_bHitPointEditing = ImGui::IsItemActive();
    // Health is written once, on release, so dragging through zero does not set it to zero on the
    // way.
    if (ImGui::IsItemDeactivatedAfterEdit())
        player->m_fHealth = s_fHitPointSlider;
    ImGui::SameLine();
    if (ImGui::Button("Full"))
        player->m_fHealth = maximum;
    bool god = player->GodMode();
    if (ImGui::Checkbox("God mode", &god))
        player->SetGodMode(god);
    ImGui::SameLine();
    bool ammo = g_pEngineData && g_bInfiniteAmmo;
    if (ImGui::Checkbox("Infinite ammo", &ammo) && g_pEngineData)
        g_bInfiniteAmmo = ammo;
}

// The filter, the row's label and the queued give all take the name from here, so they agree, also
// for a template without one.
const char* ScenarioTemplateName(ZGEOM* geom)
{
    const char* name = geom->m_pBaseGeom ? geom->m_pBaseGeom->GetName() : nullptr;
    return name ? name : "<NONAME>";
}

void ItemSection(ZTK3GameData* game)
{
    if (!game) {
        ImGui::TextDisabled("No game data yet.");
        return;
    }
    if (ImGui::Button("Give default weapons"))
        DebugUiQueueAction(eDebugActionGiveDefaultWeapons, "");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputTextWithHint("##itemfilter", "filter items", s_szItemFilter, sizeof(s_szItemFilter));
    const REFTAB& templates = game->GetItemTemplates();
    ImGui::TextDisabled("%d item templates in this scene", templates.Count());
    ImGui::BeginChild("##itemlist", ImVec2(0.0f, 180.0f), ImGuiChildFlags_Borders);
    bool shown = false;
    for (int i = 0; i < templates.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(templates.GetRefNr(i));
        if (!geom || !ScenarioContains(ScenarioTemplateName(geom), s_szItemFilter))
            continue;
        shown = true;
        // All rows have a button labelled "Give"; the pushed index keeps their ids apart.
        ImGui::PushID(i);
        if (ImGui::Button("Give"))
            DebugUiQueueGiveItem(ScenarioTemplateName(geom));
        ImGui::SameLine();
        ImGui::TextUnformatted(ScenarioTemplateName(geom));
        ImGui::PopID();
    }
    if (!shown)
        ImGui::TextDisabled("nothing matches");
    ImGui::EndChild();
}

// Unlike scene loads and gives, these checkboxes write straight into the engine's flags.
void EngineSection()
{
    if (!g_pEngineData) {
        ImGui::TextDisabled("No engine data yet.");
        return;
    }
    ImGui::Checkbox("Pause scene", &g_pEngineData->m_bPaused);
    ImGui::SameLine();
    ImGui::Checkbox("Freeze updates", &g_pEngineData->m_bFreezeUpdates);
}

}  // namespace

// Reads the disc again whether or not a list exists, and returns the new count, the bound for
// DebugScenarioScene.
uint32_t DebugScenarioRefreshScenes()
{
    RefreshSceneList();
    return s_Scenes.m_lCount;
}

const char* DebugScenarioScene(uint32_t index)
{
    return index < s_Scenes.m_lCount ? s_Scenes.m_aszScenes[index] : nullptr;
}

void DebugPanelScenario()
{
    // Null game data or data of another class both give null, and the sections below then show a
    // notice.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZPlayer* player = game ? game->GetPlayer(0) : nullptr;
    // The cast is made only after IsA has confirmed the class; another kind of player is treated
    // as none.
    ZTesker3* tesker = player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
    if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen))
        SceneSection();
    if (ImGui::CollapsingHeader("Player", ImGuiTreeNodeFlags_DefaultOpen))
        PlayerSection(tesker);
    if (ImGui::CollapsingHeader("Items and weapons", ImGuiTreeNodeFlags_DefaultOpen))
        ItemSection(game);
    if (ImGui::CollapsingHeader("Engine"))
        EngineSection();
}
