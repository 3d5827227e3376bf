// The level modules' test bench: instances of a level module's classes (the module attached by
// its level name) on the boids' bench (animation ids per path with handles that end a frame
// later, lists answered from tables, the test LCG for random, the base functions' start
// answered), made from a property block and run by the scene's scheduler frame by frame.
#pragma once

#include "engine/script/scriptheap.h"
#include "scripts/library/animals/tests/boidtestsupport.h"
#include "scripts/missions/missionframe.h"
#include "tests/support/scripthandlerqueue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

class MissionBench : public BoidBench {
protected:
    explicit MissionBench(const char* level) { m_pLevel = level; }

    // An instance of `cls` on a new geom with the property bytes `props`, run to its first wait.
    ZScriptC* NewScript(const char* geomName, const char* cls, const std::vector<uint8_t>& props, int settle = 2)
    {
        return NewBoid(cls, props.empty() ? std::vector<uint8_t>(4, 0) : props, geomName, settle);
    }
    static void Put(std::vector<uint8_t>& b, uint32_t word)
    {
        const size_t at = b.size();
        b.resize(at + 4);
        std::memcpy(b.data() + at, &word, 4);
    }
    // A message in the engine's layout whose first word is `ref` (long enough for a REF pair).
    static void SendRef(ZScriptC* s, unsigned short id, uint32_t ref)
    {
        uint64_t payload[2] = {ref, 0};
        s->Command(id, payload);
    }
    // The trace lines from `from` on that start with `prefix`.
    std::vector<std::string> From(const std::string& prefix, size_t from = 0) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            if (m_pWorld->m_Trace[i].rfind(prefix, 0) == 0)
                out.push_back(m_pWorld->m_Trace[i]);
        return out;
    }
    uint32_t Ref(const char* name) { return static_cast<uint32_t>(Object(m_pRoot, name)->GetRef()); }
    // Zero bytes for every property `c` reads.
    static std::vector<uint8_t> ZeroProperties(const _SCRIPTCREATOR* c)
    {
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
    }
    // `fn` with its record `locals` queued in `s`'s thread as a handler queues a call, the thread
    // woken for it (a sleeper keeps the rest of its sleep after the call).
    template <class L>
    void QueueCall(ZScriptC* s, _FUNCTIONCONTROLLER* fn, const L& locals)
    {
        _ScriptState* root = Root(s);
        ScriptQueueAsHandler(root, [root, fn, &locals] {
            KvHandlerArgs<L> call(KvFunctionOf<L>{fn});
            call.Locals() = locals;
            call.Queue(root);
        });
    }
    // One instance of each class of a module's list (`classes` from its header word) that reads
    // its properties, with zero bytes for them, run ten frames; the heap's peak use.
    uint64_t OneOfEachClassPeak(const uint64_t* classes, size_t* made)
    {
        const uint32_t heap = ScriptHeapBytes();
        const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(classes + 1);
        uint64_t peak = 0;
        *made = 0;
        for (size_t i = 0; c[i]; ++i) {
            if (!c[i]->m_pfnImports)
                continue;  // the library's level control reads no properties: the bench needs Imports
            std::string name = c[i]->m_pName;
            for (char& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            ZScriptC* s = NewScript(("Each" + std::to_string(i)).c_str(), name.c_str(), ZeroProperties(c[i]), 0);
            EXPECT_NE(s->m_pInfo, nullptr) << c[i]->m_pName;
            ++*made;
            peak = std::max<uint64_t>(peak, heap - ScriptHeapFreeBytes());
        }
        for (int frame = 0; frame < 10; ++frame) {
            Step({});
            peak = std::max<uint64_t>(peak, heap - ScriptHeapFreeBytes());
        }
        return peak;
    }
};

}  // namespace kvntest
