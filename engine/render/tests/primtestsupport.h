// Prim files built by the scene kit's prim writer (tests/fixtures/scenekit/primfile.py) and a
// render module with the desktop prim store that installs them as the scene load does.
#pragma once

#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/primcontrolsdl.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace kvntest {

// Runs primfile.py with the arguments; its standard output.
inline std::string PrimKit(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {FixturePath("scenekit/primfile.py")};
    all.insert(all.end(), args.begin(), args.end());
    SProcessResult r = RunPython(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// A prim file made by Python: `code` fills `p` (a fresh primfile.PrimFile) with the module's
// functions imported as P.
inline std::string PyPrims(const std::string& code)
{
    TempDir dir;
    const std::string program = "import sys\nsys.path.insert(0, sys.argv[1])\nimport primfile as P\np = P.PrimFile()\n" + code +
                                "\nopen(sys.argv[2], 'wb').write(p.build())\n";
    SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir / "out.prm"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ReadFile(dir / "out.prm", &data);
    return data;
}

// The model's compaction of `file` after releasing `queue`.
inline std::string ModelCompaction(const std::string& file, const std::vector<uint32_t>& queue)
{
    TempDir dir;
    WriteFile(dir / "in.prm", file);
    std::vector<std::string> args = {"compact", dir / "in.prm", dir / "out.prm"};
    for (uint32_t h : queue)
        args.push_back(std::to_string(h));
    PrimKit(args);
    std::string data;
    ReadFile(dir / "out.prm", &data);
    return data;
}

// The kit's sample prim file and its prims by name.
struct SKitPrims {
    std::string data;
    std::map<std::string, uint32_t> names;
};

inline const SKitPrims& KitSamplePrims()
{
    static SKitPrims kit = [] {
        SKitPrims k;
        TempDir dir;
        PrimKit({"sample", dir / "kit.prm"});
        ReadFile(dir / "kit.prm", &k.data);
        std::istringstream lines(PrimKit({"names"}));
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            k.names[name] = handle;
        return k;
    }();
    return kit;
}

// A desktop render module as the global one, torn down with the test.
class PrimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_lPrimToFreeCount = 0;
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = m_pStore = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
    }
    void TearDown() override
    {
        g_pRenderDll = nullptr;
        delete m_pModule;
        g_lPrimToFreeCount = 0;
    }

    // A copy of `file` in a block with the run-time area behind it.
    static unsigned char* Block(const std::string& file)
    {
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        return block;
    }

    // Compacts and installs as the scene load does; the compacted length.
    unsigned Install(const std::string& file)
    {
        unsigned char* block = Block(file);
        const unsigned used = m_pModule->CompactPrimBuffer(block, static_cast<unsigned>(file.size()));
        EXPECT_TRUE(m_pModule->InstallPrimBuffer(block, used + kPrimRunTimeArea));
        return used;
    }

    uint32_t Kit(const char* name) { return KitSamplePrims().names.at(name); }

    ZRenderBaseDll* m_pModule = nullptr;
    ZPrimControlSDL* m_pStore = nullptr;
};

}  // namespace kvntest
