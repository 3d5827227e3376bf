// Messages with random ids and payloads delivered to an Alllevels_Perceptionconverter instance of
// the KVLIB module, every native answered from the input: the first two bytes give the instance's
// perception flag bits 0-15, then each message is one byte choosing its id (one of the class's,
// or when the byte is 0xF0 or more any id the engine
// gives no payload layout, from four more bytes), 44 payload bytes, and the words
// the natives answer come from what follows.
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "fuzz/scriptanswerfuzz.h"
#include "fuzz/scriptinstancefuzz.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace scriptanswerfuzz;
using namespace scriptinstancefuzz;

constexpr unsigned short kIds[] = {2053, 2054, 2056, 2057, 2061, 2066, 2067, 2333, 2334, 2335, 2338};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool engine = ScriptFuzzEngine();
    (void)engine;
    if (size < 2)
        return 0;
    g_pScriptCallHook = &AnswerFromInput;
    ZScriptC* script = ScriptFuzzInstance("alllevels_perceptionconverter");
    s_pData = data + 2;
    s_lLeft = size - 2;
    script->Init2();
    script->SchedUpdate();
    if (script->m_pInfo && script->m_pInfo->m_pRoot && script->m_pInfo->m_pRoot->m_pInstanceVars) {
        // The first two bytes are flag bits 0-15: ignored containers and zones, armed, deaf...
        uint32_t& flags = PcVars(script->m_pInfo->m_pRoot)->m_lPerceptionFlags;
        flags = (flags & ~0xFFFFu) | data[0] | (static_cast<uint32_t>(data[1]) << 8);
    }
    for (int messages = 0; s_lLeft > 0 && messages < 64; ++messages) {
        const uint8_t pick = *s_pData++;
        --s_lLeft;
        unsigned short id = kIds[pick % (sizeof kIds / sizeof kIds[0])];
        // Any other id, unless its payload has an engine layout (the engine fills those).
        if (pick >= 0xF0) {
            const auto other = static_cast<unsigned short>(Take32());
            if (!FindScriptMessageLayout(other))
                id = other;
        }
        alignas(8) uint8_t payload[48] = {};
        const size_t n = s_lLeft < 44 ? s_lLeft : 44;
        std::memcpy(payload, s_pData, n);
        s_pData += n;
        s_lLeft -= n;
        script->Command(id, payload);
        script->SchedUpdate();
    }
    ScriptFuzzDelete(script);
    ScriptFuzzEnd();
    return 0;
}
