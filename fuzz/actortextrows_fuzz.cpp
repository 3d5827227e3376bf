// The script rows that take a name, called through their interface rows as a compiled script's
// import slot reaches them, with arbitrary names: an actor's inventory by template name, speech
// resources, a random element of a resource list, and a container's item by template name. The
// input is split at zero bytes into the names (the last one need not end in a zero byte); the
// resources are a small fixed table of texts, a sound and a list.
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/textres.h"
#include "engine/script/scriptcall.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/actors/tk3actor.h"
#include "game/objects/inventory.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void QuietTextRowLog(void*, int, SDL_LogPriority, const char*) {}

// A .loc node: a count byte, the later entries' offsets, then each entry's zero-ended name and
// flags byte with its texts, sound id or child node.
struct STextRowEntry {
    std::string name;
    std::string text;
    uint32_t sound;
    std::vector<STextRowEntry> children;
};

std::string TextRowNode(const std::vector<STextRowEntry>& entries)
{
    std::vector<std::string> bodies;
    for (const STextRowEntry& e : entries) {
        std::string out = e.name + '\0';
        if (!e.children.empty()) {
            out += char(0x10);
            out += TextRowNode(e.children);
        } else {
            out += char(0x01 | (e.sound ? 0x20 : 0));
            out += e.text + '\0';
            if (e.sound)
                out.append(reinterpret_cast<const char*>(&e.sound), 4);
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

uint32_t TextRowCall(const char* row, uint64_t first, const char* name)
{
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, row) == 0) {
            ScriptCall call{};
            call.m_aWords[0] = first;
            call.m_aWords[1] = uint64_t(reinterpret_cast<uintptr_t>(name));
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return uint32_t(call.m_lWordResult);
        }
    }
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietTextRowLog, nullptr), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    static ResourceCollection* s_pTexts = [] {
        auto* texts = new ResourceCollection();
        const std::string table = TextRowNode({{"KvA", "alpha", 7, {}},
                                               {"KvList", "", 0, {{"00", "one", 5, {}}, {"01", "two", 0, {}}}},
                                               {"KvText", "plain", 0, {}}});
        texts->SetTable(table.data(), uint32_t(table.size()));
        return texts;
    }();
    if (size > 4096)
        return 0;
    // The names, each zero-ended (the input's end ends the last).
    std::vector<std::string> names;
    std::string current;
    for (size_t i = 0; i < size && names.size() < 8; ++i) {
        if (data[i] == 0) {
            names.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    names.push_back(current);

    kvnfuzz::SFuzzScene scene;
    ResourceCollection* before = g_pEngineData->m_pResources;
    g_pEngineData->m_pResources = s_pTexts;
    ZGEOM* group = scene.m_pRoot->CreateGeom("guard_group", ZGROUP::m_OldClassInfo.m_lKey, false);
    ZGEOM* geom = group && group->IsA<ZGROUP>() ? static_cast<ZGROUP*>(group)->CreateGeom("guard", ZTK3Actor::kClass, false)
                                                 : nullptr;
    if (!geom || !geom->IsA<ZTK3Actor>())
        __builtin_trap();
    auto* inventory = static_cast<CInventory*>(geom->AddEvent("ZGEOM_Inventory"));
    auto* kind = static_cast<ZItemTemplate*>(scene.m_pRoot->CreateGeom("Key", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    auto* box = static_cast<ZItemContainer*>(scene.m_pRoot->CreateGeom("Box", ZItemContainer::kClass, false));
    if (!inventory || !kind || !box || !box->IsA<ZItemContainer>())
        __builtin_trap();
    kind->m_pBaseGeom->MakeInactive();
    if (!box->m_pItems)
        box->m_pItems = new REFTAB(32, 0);
    for (int i = 0; i < 3; ++i)
        if (ZItem* item = kind->CreateItem(scene.m_pRoot, CInventory::kItemTag, false, false)) {
            inventory->AddItem(item->GetRef());
            box->m_pItems->Add(REF(item->GetRef()));
        }
    // A contained REF that names nothing is passed over.
    box->m_pItems->Add(REF(0x7FFFFFF0));

    const uint64_t actor = geom->GetRef();
    for (const std::string& name : names) {
        const char* n = name.c_str();
        TextRowCall("Ztk3Actor__Isitemininventory", actor, n);
        TextRowCall("Ztk3Actor__Playlocaleresourceasspeech", actor, n);
        const uint32_t sound = TextRowCall("Ztk3Actor__Getlocalesoundresource", 0, n);
        if (name == "KvA" && sound != 7)
            __builtin_trap();
        TextRowCall("Ztk3Actor__Playrandomlocaleresourceasspeech", actor, n);
        TextRowCall("Item__Getitemincontainer", box->GetRef(), n);
        TextRowCall("Item__Getanim", box->GetRef(), n);
    }
    g_pEngineData->m_pResources = before;
    (void)s_pSys;
    return 0;
}
