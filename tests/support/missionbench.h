// The level modules' test bench: instances of a level module's classes (the module attached by
// its level name) on the boids' bench (animation ids per path with handles that end a frame
// later, lists answered from tables, the test LCG for random, the base functions' start
// answered), made from a property block and run by the scene's scheduler frame by frame.
#pragma once

#include "scripts/library/animals/tests/boidtestsupport.h"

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
};

}  // namespace kvntest
