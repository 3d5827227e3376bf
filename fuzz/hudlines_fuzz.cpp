// The script rows that join text keys, called through their interface rows as a compiled
// script's import slot reaches them, with texts of any length and any number: an info line from
// a path and a name, and the next line an actor says from a prefix, a number and a suffix. The
// input's first four bytes are the number, the rest is split at zero bytes into path, name,
// prefix and suffix. The resources are a small fixed table with keys near the 199-character
// bound of the info line and the 263-character bound of the next line (one of exactly 263, the
// start of a longer name); every key the table is asked for, by any lookup, must be the whole
// joined key (a key cut to fit is never looked up), and the info line is the resource's text or
// the name itself.
#include "engine/scene/textres.h"
#include "engine/script/scriptcall.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/actors/tk3actor.h"
#include "game/gui/hud/osd.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void QuietHudLineLog(void*, int, SDL_LogPriority, const char*) {}

struct SHudLineEntry {
    std::string name;
    std::string text;
    std::vector<SHudLineEntry> children;
};

// A .loc node: a count byte, the later entries' offsets, then each entry's zero-ended name and
// flags byte with its text or child node.
std::string HudLineNode(const std::vector<SHudLineEntry>& entries)
{
    std::vector<std::string> bodies;
    for (const SHudLineEntry& e : entries) {
        std::string out = e.name + '\0';
        if (!e.children.empty()) {
            out += char(0x10);
            out += HudLineNode(e.children);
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

// The text table that checks every key it is asked for against the one the call must ask. All
// lookups (texts, HasResource, GetResource) pass through Find.
class SCheckedTexts : public ResourceCollection {
public:
    char* Find(const char* key) override
    {
        if (m_pExpected && (!key || std::strcmp(key, m_pExpected->c_str()) != 0))
            __builtin_trap();
        return ResourceCollection::Find(key);
    }
    const std::string* m_pExpected = nullptr;
};

const ScriptInterface* HudLineRow(const char* name)
{
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i)
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0)
            return &g_aScriptInterfaces[i];
    __builtin_trap();
}

uint64_t HudLineText(const std::string& text)
{
    return uint64_t(reinterpret_cast<uintptr_t>(text.c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietHudLineLog, nullptr), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    static const std::string s_Long(190, 'P');
    // Exactly 263 characters: prefix "KvD" and 255 more D's, the number 07, suffix "End".
    static const std::string s_Line263 = "KvD" + std::string(255, 'D') + "07End";
    static SCheckedTexts* s_pTexts = [] {
        auto* texts = new SCheckedTexts();
        const std::string table = HudLineNode({{s_Line263, "edge", {}},
                                               {"KvHud", "", {{"Title", "path title", {}}}},
                                               {"KvP03S", "three", {}},
                                               {"KvP123S", "many", {}},
                                               {"KvP3S", "short", {}},
                                               {s_Long, "", {{"KvCutNam", "cut key", {}}, {"KvCutName", "whole", {}}}},
                                               {"Title", "bare title", {}}});
        texts->SetTable(table.data(), uint32_t(table.size()));
        return texts;
    }();
    static const ScriptInterface* s_pAddInfo = HudLineRow("Osd__Addinfo");
    static const ScriptInterface* s_pNextLine = HudLineRow("Dialog__Actorplaynextdialog");
    if (size < 4 || size > 4096)
        return 0;
    int32_t number;
    std::memcpy(&number, data, sizeof number);
    // Path, name, prefix, suffix; a zero byte ends each, the input's end the last. An input
    // starting with 'L' puts the long path of the table in front of the path.
    std::vector<std::string> texts(4);
    size_t n = 0;
    for (size_t i = 4; i < size && n < 4; ++i) {
        if (data[i] == 0)
            ++n;
        else
            texts[n] += char(data[i]);
    }
    if (!texts[0].empty() && texts[0][0] == 'L')
        texts[0] = s_Long + texts[0].substr(1);

    kvnfuzz::SFuzzScene scene;
    ResourceCollection* before = g_pEngineData->m_pResources;
    g_pEngineData->m_pResources = s_pTexts;
    ZOSD* osd = new ZOSD();
    ZGEOM* group = scene.m_pRoot->CreateGeom("speaker_group", ZGROUP::m_OldClassInfo.m_lKey, false);
    ZGEOM* actor = group && group->IsA<ZGROUP>() ? static_cast<ZGROUP*>(group)->CreateGeom("speaker", ZTK3Actor::kClass, false)
                                                  : nullptr;
    if (!actor || ZOSD::Instance() != osd)
        __builtin_trap();

    // The info line: the whole joined key or nothing is looked up.
    const std::string& path = texts[0];
    const std::string& name = texts[1];
    const std::string joined = !path.empty() && !name.empty() ? path + "/" + name : !name.empty() ? name : path;
    s_pTexts->m_pExpected = joined.size() <= 199 ? &joined : nullptr;
    const bool fits = joined.size() <= 199;
    static const std::string s_Nothing = std::string(1, '\x01') + "never";
    if (!fits)
        s_pTexts->m_pExpected = &s_Nothing;  // any lookup traps
    ScriptCall call{};
    call.m_aWords[0] = HudLineText(path);
    call.m_aWords[1] = HudLineText(name);
    ScriptDispatch(s_pAddInfo, &call);
    s_pTexts->m_pExpected = nullptr;
    const char* found = fits && !joined.empty() ? s_pTexts->ResourceCollection::GetResourceText(joined.c_str()) : nullptr;
    const std::string shown = found ? found : name;
    if (std::strncmp(osd->LastInfo(), shown.c_str(), sizeof osd->m_szInfo - 1) != 0)
        __builtin_trap();

    // The next line: 1 exactly when the key, at most 263 characters, names a resource.
    char key[16];
    std::snprintf(key, sizeof key, "%.2d", number);
    const std::string line = texts[2] + key + texts[3];
    const uint32_t want = line.size() <= 263 && s_pTexts->HasResource(line.c_str()) ? 1u : 0u;
    s_pTexts->m_pExpected = line.size() <= 263 ? &line : &s_Nothing;
    for (uint64_t who : {uint64_t(actor->GetRef()), uint64_t(0), uint64_t(0x7FFFFFF0)}) {
        ScriptCall next{};
        next.m_aWords[0] = who;
        next.m_aWords[1] = HudLineText(texts[2]);
        next.m_aWords[2] = uint64_t(int64_t(number));
        next.m_aWords[3] = HudLineText(texts[3]);
        ScriptDispatch(s_pNextLine, &next);
        if (uint32_t(next.m_lWordResult) != want)
            __builtin_trap();
    }
    s_pTexts->m_pExpected = nullptr;

    delete osd;
    g_pEngineData->m_pResources = before;
    (void)s_pSys;
    return 0;
}
