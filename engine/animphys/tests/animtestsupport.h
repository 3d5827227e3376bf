// Animation test helpers: fixtures from tests/fixtures/anm.py, loaded into a manager.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/animphys/animmanager.h"
#include "engine/scene/chunkfile.h"
#include "host/modjson.h"
#include "tests/support/testsupport.h"

namespace kvntest {

// Runs anm.py with the arguments (the output directory last) and fails the test when it fails.
inline void MakeAnmFixture(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {FixturePath("anm.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    // A failed ASSERT returns from this helper alone. The calling test carries on unless it checks
    // for a fatal failure itself.
    SProcessResult r = RunPython(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// An .anm file in 4-byte aligned memory, loaded into a manager.
struct SLoadedAnm {
    std::vector<uint32_t> m_Words;
    uint32_t m_lSize = 0;
    Animation::Manager m_Manager;

    bool Load(const std::string& path)
    {
        std::string bytes;
        if (!ReadFile(path, &bytes))
            return false;
        return LoadBytes(bytes);
    }
    bool LoadBytes(const std::string& bytes)
    {
        // Rounds the size up to whole words and adds one zero word: 5 bytes take 2 + 1 = 3 words.
        // Even an empty string gets a valid buffer.
        m_Words.assign((bytes.size() + 3) / 4 + 1, 0);
        std::memcpy(m_Words.data(), bytes.data(), bytes.size());
        m_lSize = uint32_t(bytes.size());
        CHUNKFILE* file = CHUNKFILE::Bounded(m_Words.data(), m_lSize);
        CHUNKFILE* chunk = file ? file->FindChild(4) : nullptr;
        if (!chunk)
            return false;
        // Both pointers lead into m_Words, so another load into this object overwrites or moves
        // the memory they refer to.
        m_Manager.LoadDataBlock(chunk->Data(), int(chunk->DataSize()), file);
        return true;
    }
};

// Owns the parsed tree. Copying is deleted because two owners would free the same root twice.
struct SJson {
    SModJson* m_pRoot = nullptr;
    explicit SJson(const std::string& path) : m_pRoot(ModJsonLoadFile(path.c_str(), 64u << 20)) {}
    ~SJson() { ModJsonFree(m_pRoot); }
    SJson(const SJson&) = delete;
    SJson& operator=(const SJson&) = delete;
};

// A null array, another kind of node or an index past the end gives null, so lookups can be nested
// without checks between them.
inline const SModJson* JsonItem(const SModJson* array, unsigned i)
{
    return array && array->m_uKind == MODJSON_ARRAY && i < array->m_uCount ? array->m_ppItems[i] : nullptr;
}

inline unsigned JsonCount(const SModJson* node)
{
    return node ? node->m_uCount : 0;
}

inline std::vector<uint8_t> HexBytes(const char* hex)
{
    std::vector<uint8_t> out;
    // Takes two digits at a time and drops an odd last one: "0aff1" gives 0x0a, 0xff. Null gives
    // an empty vector.
    for (size_t i = 0; hex && hex[i] && hex[i + 1]; i += 2)
        out.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

}  // namespace kvntest
