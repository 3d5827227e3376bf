// A body's saved link action on arbitrary bytes; the first byte picks the road, the second an
// action id: the hand actions 3 to 15 on a body with hands, or the game actor's own actions on a
// game actor. Road 0: the rest is a saved-game stream read by the body's action dispatcher;
// road 1: the id's valid record, saved on a body holding an item in each hand, is patched by the
// rest (offset, value triples). Whatever comes back must update, call back and end cleanly and
// give its pool memory back.
#include "engine/actors/handactions.h"
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/actors/tk3actor.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void QuietHandLog(void*, int, SDL_LogPriority, const char*) {}

// The hand actions, then the game actor's punch, push, bite, chair move and stun gun, and its
// strangling in an elevator, the warden's sequence and the utility-box repair.
constexpr uint32_t kActionIds[] = {3,          4,          5,          6,          7,          8,
                                   9,          10,         11,         12,         13,         14,
                                   15,         0x20000009, 0x2000000A, 0x2000000D, 0x20000010, 0x20000011,
                                   0x2000000C, 0x2000000E, 0x2000000F};
constexpr size_t kActionCount = sizeof kActionIds / sizeof kActionIds[0];

std::string SavedAction(ZLNKWHANDS& body)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        body.m_ActionDispatcher.LoadSave(stream, true);
        stream.End();
    }
    return out.m_Data;
}

void LoadAndRun(ZLNKWHANDS& body, const uint8_t* data, size_t size)
{
    const uint32_t before = ZLnkAction::s_LinkActionPool.m_lUsed;
    {
        kvnfuzz::SBytesIn source(data, size);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        body.m_ActionDispatcher.LoadSave(stream, false);
    }
    body.UpdateCurrentLnkAction();
    body.CallBackLnkActionTarget();
    body.UpdateCurrentLnkAction();
    body.RemoveCurrentLnkAction();
    if (ZLnkAction::s_LinkActionPool.m_lUsed != before)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietHandLog, nullptr), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    if (size < 2)
        return 0;
    const int road = data[0] % 2;
    const uint32_t id = kActionIds[data[1] % kActionCount];
    data += 2, size -= 2;
    kvnfuzz::SFuzzScene scene;
    ZGEOM* geom = nullptr;
    if (id >= 0x20000000u) {
        ZGEOM* group = scene.m_pRoot->CreateGeom("guard_group", ZGROUP::m_OldClassInfo.m_lKey, false);
        geom = group && group->IsA<ZGROUP>()
                   ? static_cast<ZGROUP*>(group)->CreateGeom("guard", ZTK3Actor::kClass, false)
                   : nullptr;
        if (!geom || !geom->IsA<ZTK3Actor>())
            return 0;
    } else {
        geom = scene.m_pRoot->CreateGeom("hands", ZLNKWHANDS::kClass, false);
    }
    if (!geom || !geom->IsA<ZLNKWHANDS>())
        return 0;
    auto& body = *static_cast<ZLNKWHANDS*>(geom);
    body.CreateActionDispatcher();
    auto* t = static_cast<ZItemTemplate*>(
        scene.m_pRoot->CreateGeom("t", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    if (t) {
        t->m_eItemHands = IH_ONEHANDED;
        if (ZItem* left = t->CreateItem(scene.m_pRoot, 'ITEM', false, false))
            body.AttachLHandItem(left->GetRef());
        if (ZItem* right = t->CreateItem(scene.m_pRoot, 'ITEM', false, false))
            body.AttachRHandItem(right->GetRef());
    }
    if (road == 0) {
        LoadAndRun(body, data, size);
    } else {
        ZLnkAction* action = body.CreateLnkAction(id);
        if (!action)
            return 0;
        body.m_ActionDispatcher.m_pCurrent = action;
        std::string saved = SavedAction(body);
        body.m_ActionDispatcher.m_pCurrent = nullptr;
        delete action;
        for (size_t i = 0; i + 2 < size && !saved.empty(); i += 3) {
            const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % saved.size();
            saved[at] = char(data[i + 2]);
        }
        LoadAndRun(body, reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    }
    body.EmptyHands();
    return 0;
}
