// A body's saved hand action on arbitrary bytes; the first byte picks the road. 0: the rest is a
// saved-game stream read by the body's action dispatcher; 1: the second byte picks an action id
// (3 to 15) whose valid record, saved on a body holding an item in each hand, is patched by the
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
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void QuietHandLog(void*, int, SDL_LogPriority, const char*) {}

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
    const uint32_t id = 3 + data[1] % 13;
    data += 2, size -= 2;
    kvnfuzz::SFuzzScene scene;
    ZGEOM* geom = scene.m_pRoot->CreateGeom("hands", ZLNKWHANDS::kClass, false);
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
