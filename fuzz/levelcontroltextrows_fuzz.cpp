// The level-control rows that take a text, called through their interface rows as a compiled
// mission script's import slot reaches them, with arbitrary texts and floats: the mission failed
// with a reason, an objective's text and path changed, the player's inventory item by template
// name, and the hideout's timed subtitle. The input's first four bytes are the float (and the
// objective index is its first byte), the rest is split at zero bytes into the texts (the last
// one need not end in a zero byte). The level has texts for its eight objectives. The reason,
// the changed objective texts and paths and the subtitle stay within their buffers.
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/textres.h"
#include "engine/script/scriptcall.h"
#include "fuzz/savefuzzscene.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolhideout.h"
#include "game/gui/hud/osd.h"
#include "game/objects/inventory.h"
#include "game/player/tesker3.h"
#include "tests/support/levelcontroltest.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void QuietLevelTextLog(void*, int, SDL_LogPriority, const char*) {}

// A level-text node of the .loc table: entries sorted by name; a leaf is a text, a branch a node.
struct SLevelTextEntry {
    std::string name;
    std::string text;
    std::vector<SLevelTextEntry> children;
};

std::string LevelTextNode(const std::vector<SLevelTextEntry>& entries)
{
    std::vector<std::string> bodies;
    for (const SLevelTextEntry& e : entries) {
        std::string out = e.name + '\0';
        if (!e.children.empty()) {
            out += char(0x10);
            out += LevelTextNode(e.children);
        } else {
            out += char(0x01);
            out += e.text + '\0';
        }
        bodies.push_back(out);
    }
    std::string node(1, char(entries.size()));
    uint32_t at = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (i > 0)
            node.append(reinterpret_cast<const char*>(&at), 4);
        at += uint32_t(bodies[i].size());
    }
    for (const std::string& b : bodies)
        node += b;
    return node;
}

// The texts: "KvGoal", and M01's objectives 1 to 8.
std::string LevelTextTable()
{
    std::vector<SLevelTextEntry> objectives;
    for (char n = '1'; n <= '8'; ++n)
        objectives.push_back({std::string(1, n), "", {{"Type", "T", {}}}});
    return LevelTextNode({{"KvGoal", "goal", {}}, {"M01", "", {{"MissionObjectives", "", objectives}}}});
}

const ScriptInterface& LevelTextRow(const char* name)
{
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i)
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0)
            return g_aScriptInterfaces[i];
    __builtin_trap();
}

struct SLevelTextScene : kvnfuzz::SSaveFuzzScene {
    SLevelTextScene()
    {
        g_pGameData = &m_Game;
        const std::string table = LevelTextTable();
        if (!m_pDb->m_pResources || !m_pDb->m_pResources->SetTable(table.data(), uint32_t(table.size())))
            __builtin_trap();
        m_Game.m_LevelLinking.Init(1, "Agent", true);
        m_Game.m_LevelLinking.SetCurrentLevel("M01");
        m_pOsd = static_cast<ZOSD*>(m_pDb->m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
        // Made the way a scene makes it: by its routine name, in event memory.
        m_pHome = std::make_unique<kvntest::STestLevelControl<ZTK3LevelControlHideout>>("LevelControlHideout");
        m_pLevel = m_pHome->get();
        ZGEOM* group = m_pDb->m_pRoot->CreateGeom("hero_group", ZGROUP::m_OldClassInfo.m_lKey, false);
        ZGEOM* hero = group && group->IsA<ZGROUP>()
                          ? static_cast<ZGROUP*>(group)->CreateGeom("hero", ZTesker3::kClass, false)
                          : nullptr;
        if (!m_pOsd || !hero || !hero->IsA<ZTesker3>() || m_Game.GetLevelControl() != m_pLevel ||
            !m_Game.m_BriefingControl.ObjectiveExists(8, true))
            __builtin_trap();
        m_Game.m_pTesker = static_cast<ZTesker3*>(hero);
        auto* inventory = static_cast<CInventory*>(hero->AddEvent("ZGEOM_Inventory"));
        auto* kind = static_cast<ZItemTemplate*>(m_pDb->m_pRoot->CreateGeom("Key", ZItemTemplate::m_OldClassInfo.m_lKey, false));
        if (!inventory || !kind)
            __builtin_trap();
        kind->m_pBaseGeom->MakeInactive();
        if (ZItem* item = kind->CreateItem(m_pDb->m_pRoot, CInventory::kItemTag, false, false))
            inventory->AddItem(item->GetRef());
    }
    ZTK3GameData m_Game;
    std::unique_ptr<kvntest::STestLevelControl<ZTK3LevelControlHideout>> m_pHome;
    ZOSD* m_pOsd = nullptr;
    ZTK3LevelControl* m_pLevel = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietLevelTextLog, nullptr), true);
    (void)quiet;
    static SLevelTextScene s_Scene;
    if (size < 4 || size > 4096)
        return 0;
    float real;
    std::memcpy(&real, data, sizeof real);
    const int index = data[0] % 12;
    const std::vector<std::string> texts = kvnfuzz::SplitAtZeroBytes(data, size, 4, 8);

    static const ScriptInterface& failed = LevelTextRow("Silevelcontrol__Missionfailed");
    static const ScriptInterface& text = LevelTextRow("Silevelcontrol__Changeobjectivetext");
    static const ScriptInterface& path = LevelTextRow("Silevelcontrol__Changeobjectivepath");
    static const ScriptInterface& item = LevelTextRow("Silevelcontrol__Gettkinventoryitem");
    static const ScriptInterface& subtitle = LevelTextRow("Holevelcontrol__Showhappysubtitle");
    for (const std::string& t : texts) {
        const uint64_t word = uint64_t(reinterpret_cast<uintptr_t>(t.c_str()));
        ScriptCall call{};
        call.m_aWords[0] = word;
        ScriptDispatch(&failed, &call);
        if (std::strlen(s_Scene.m_pLevel->m_szFailedReason) >= sizeof s_Scene.m_pLevel->m_szFailedReason)
            __builtin_trap();
        call = ScriptCall{};
        call.m_aWords[0] = uint64_t(index);
        call.m_aWords[1] = word;
        ScriptDispatch(&text, &call);
        ScriptDispatch(&path, &call);
        // A changeable objective of the level keeps its changed text and path within their
        // buffers; a key of the texts gives its text.
        if (index >= 1 && index <= ZTK3BriefingControl::kObjectives) {
            const ZTK3BriefingControl& briefing = s_Scene.m_Game.m_BriefingControl;
            const char* changed = briefing.GetChangedObjectiveText(index);
            const char* changedPath = briefing.GetChangedObjectivePath(index);
            if (!changed || !changedPath || std::strlen(changed) >= size_t(ZTK3BriefingControl::kTextSize) ||
                std::strlen(changedPath) >= size_t(ZTK3BriefingControl::kTextSize) ||
                (t == "KvGoal" && std::strcmp(changed, "goal") != 0))
                __builtin_trap();
        }
        call = ScriptCall{};
        call.m_aWords[0] = word;
        ScriptDispatch(&item, &call);
        if (t == "Key" && call.m_lWordResult == 0)
            __builtin_trap();
        call = ScriptCall{};
        call.m_aWords[0] = word;
        call.m_afFloats[0] = real;
        ScriptDispatch(&subtitle, &call);
    }
    return 0;
}
