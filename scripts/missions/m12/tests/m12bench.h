// The M12 tests' bench: the module's classes on the mission bench, with named geoms made once,
// the trace's sends without their payload hash, property blocks of words, and the hash the trace
// writes of the bytes Python's struct packs.
#pragma once

#include "engine/script/scriptservices.h"
#include "tests/support/missionbench.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

class M12Bench : public MissionBench {
protected:
    M12Bench() : MissionBench("M12.ps2") {}
    // A geom of the bench by name, made at the first asking (an instance's geom is named with
    // Named after NewScript).
    uint32_t N(const std::string& name)
    {
        auto it = m_Named.find(name);
        if (it == m_Named.end())
            it = m_Named.emplace(name, Ref(name.c_str())).first;
        return it->second;
    }
    std::string S(const std::string& name) { return std::to_string(N(name)); }
    void Named(const std::string& name, ZScriptC* s) { m_Named[name] = Root(s)->m_rGeom; }
    static std::string Send(const char* how, unsigned short id, const std::string& to)
    {
        return std::string("send ") + how + " " + std::to_string(id) + " to " + to;
    }
    // The sends traced from `from` on, with their payload hash or without.
    std::vector<std::string> Sends(size_t from, bool hashes = false)
    {
        std::vector<std::string> out;
        for (const std::string& l : From("send ", from))
            out.push_back(hashes ? l : l.substr(0, l.find(" #")));
        return out;
    }
    static std::vector<uint8_t> Bytes(std::initializer_list<uint32_t> words)
    {
        std::vector<uint8_t> b;
        for (uint32_t w : words)
            Put(b, w);
        return b;
    }
    // A message of up to four words.
    static void Words(ZScriptC* s, unsigned short id, std::initializer_list<uint32_t> words)
    {
        uint32_t payload[4] = {};
        size_t i = 0;
        for (uint32_t w : words)
            payload[i++] = w;
        s->Command(id, payload);
    }
    // The hash the trace writes (" #xxxxxxxx") of the bytes Python's struct packs from `format`
    // and `values`.
    static std::string Packed(const std::string& format, const std::string& values)
    {
        const SProcessResult r = RunPython(
            {"-c", "import struct,sys; sys.stdout.write(struct.pack('" + format + "', " + values + ").hex())"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < r.out.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoul(r.out.substr(i, 2), nullptr, 16)));
        char hash[16];
        std::snprintf(hash, sizeof hash, " #%08x", ScriptPayloadHash(bytes.data(), static_cast<int>(bytes.size())));
        return hash;
    }
    std::map<std::string, uint32_t> m_Named;
};

}  // namespace kvntest
