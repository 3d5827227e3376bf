// Navigation blocks from the fixture writer (tests/fixtures/navblock.py) and runtimes over them.
#pragma once

#include "engine/actors/pf4data.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace kvntest {

// The bytes of one kind of block (written once per test run).
inline const std::string& NavBlock(const std::string& kind)
{
    static std::map<std::string, std::string> cache;
    auto it = cache.find(kind);
    if (it != cache.end())
        return it->second;
    TempDir dir;
    const std::string out = dir / "block.bin";
    SProcessResult r = RunPython({FixturePath("navblock.py"), "write", kind, out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    EXPECT_TRUE(ReadFile(out, &data));
    return cache[kind] = data;
}

inline std::unique_ptr<PF4RunTime::ZData> NavRuntime(const std::string& bytes)
{
    auto data = std::make_unique<PF4RunTime::ZData>();
    data->LoadDataBlock(bytes.data(), static_cast<unsigned>(bytes.size()));
    return data;
}

inline std::unique_ptr<PF4RunTime::ZData> NavRuntimeOf(const std::string& kind)
{
    return NavRuntime(NavBlock(kind));
}

inline PF4::ZLocation NavAt(PF4RunTime::ZData& data, float x, float y, float z)
{
    PF4::ZLocation l;
    const float p[3] = {x, y, z};
    data.MapLocation(p, l);
    return l;
}

}  // namespace kvntest
