// The scene's dynamics-extension block ("FDX"), written by the scene kit's writer from the byte
// layout: empty blocks, entry kinds, mapper filler, bounds on every read and descriptions that do
// not hold together.
#include "engine/animphys/boneextend.h"
#include "engine/animphys/dynamicsextendruntime.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_log.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Every case of the kit's writer by name, written once for a suite: the tests only read them.
std::map<std::string, std::string>& Blocks()
{
    static std::map<std::string, std::string> s_Blocks;
    return s_Blocks;
}

void WriteBlocks()
{
    if (!Blocks().empty())
        return;
    kvntest::TempDir dir;
    const auto r = kvntest::RunPython({kvntest::FixturePath("scenekit/fdx.py"), "--all", dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const std::string& file : kvntest::ListDir(dir.path())) {
        std::string bytes;
        EXPECT_TRUE(kvntest::ReadFile(dir / file, &bytes)) << file;
        Blocks()[file.substr(0, file.size() - 4)] = bytes;
    }
}

std::string Block(const std::string& name)
{
    const auto it = Blocks().find(name);
    EXPECT_TRUE(it != Blocks().end()) << name;
    return it != Blocks().end() ? it->second : std::string();
}

bool Read(const std::string& bytes, size_t size)
{
    return ZDynamicsExtendRuntime::ReadDataBuffer(reinterpret_cast<const unsigned char*>(bytes.data()), size);
}

// Counts the log lines written while it lives.
class LogCount {
public:
    LogCount()
    {
        SDL_GetLogOutputFunction(&m_pPrevious, &m_pPreviousData);
        SDL_SetLogOutputFunction(&LogCount::Output, this);
    }
    ~LogCount() { SDL_SetLogOutputFunction(m_pPrevious, m_pPreviousData); }
    int Lines() const { return m_iLines; }

private:
    static void Output(void* self, int, SDL_LogPriority, const char*) { ++static_cast<LogCount*>(self)->m_iLines; }
    SDL_LogOutputFunction m_pPrevious = nullptr;
    void* m_pPreviousData = nullptr;
    int m_iLines = 0;
};

class DynamicsBlocks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WriteBlocks(); }
};

class DynamicsRead : public DynamicsBlocks {
protected:
    ZBoneExtendPoolSingleton m_Pool;
};

using DynamicsReadNoPool = DynamicsBlocks;

TEST_F(DynamicsRead, EmptyBlockMakesAnEmptyPool)
{
    m_Pool.Create(3);
    const std::string bytes = Block("empty");
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_TRUE(Read(bytes, bytes.size()));
    EXPECT_EQ(m_Pool.m_nCount, 0);
}

TEST_F(DynamicsRead, ExtensionsAreBuiltFromTheirEntries)
{
    const std::string bytes = Block("two");
    ASSERT_TRUE(Read(bytes, bytes.size()));
    ASSERT_EQ(m_Pool.m_nCount, 2);
    ZBoneExtend* first = m_Pool.Get(0);
    EXPECT_EQ(first->m_nMapper, 9);
    EXPECT_EQ(first->m_System.m_nBodies, 2);
    EXPECT_EQ(first->m_System.m_nParticlesPerBody, 9);
    EXPECT_FLOAT_EQ(first->m_fRestEnergy, 1.0f);
    float p[3];
    first->Body(1)->GetParticlePos(p, 2);
    EXPECT_FLOAT_EQ(p[0], 100.0f);
    EXPECT_FLOAT_EQ(p[1], -20.0f);
    EXPECT_TRUE(first->Body(0)->IsLocked(0));
    EXPECT_EQ(first->m_pMapper[3].m_nParent, 2);
    EXPECT_EQ(first->m_pMapper[3].m_pChildren[0], 4);
    EXPECT_EQ(m_Pool.Get(1)->m_nMapper, 4);
    EXPECT_EQ(m_Pool.Get(2), nullptr);
}

TEST_F(DynamicsRead, FillerFollowsAnOddChildTotal)
{
    for (const char* name : {"odd", "even"}) {
        const std::string bytes = Block(name);
        ASSERT_TRUE(Read(bytes, bytes.size())) << name;
        ZBoneExtend* ext = m_Pool.Get(0);
        ASSERT_NE(ext, nullptr);
        EXPECT_EQ(ext->m_nMapper, 2);
        EXPECT_EQ(ext->m_System.m_nParticlesPerBody, 2) << name << ": the description is found after the filler";
        EXPECT_FLOAT_EQ(ext->m_fRestEnergy, 1.0f) << name;
        EXPECT_EQ(ext->m_pMapper[1].m_nChildren, std::string(name) == "odd" ? 2 : 1);
    }
}

TEST_F(DynamicsRead, BadBlocksFailWithOneLogLine)
{
    // Entry kinds other than 0, a kind-0 entry beyond the extension count, indices out of
    // range, unsorted constraints, slot counts beyond 16 bits, counts beyond the data.
    for (const char* name : {"kind1", "kind1first", "beyond", "badparticle", "unsorted", "badchild", "wide", "counts"}) {
        const std::string bytes = Block(name);
        LogCount log;
        EXPECT_FALSE(Read(bytes, bytes.size())) << name;
        EXPECT_EQ(log.Lines(), 1) << name;
    }
    // The extension read before a failing entry stays.
    const std::string kind1 = Block("kind1");
    EXPECT_FALSE(Read(kind1, kind1.size()));
    ASSERT_EQ(m_Pool.m_nCount, 1);
    EXPECT_EQ(m_Pool.Get(0)->m_nMapper, 9);

    // Every truncation of a good block fails, with one line, and reads nothing past its end.
    const std::string good = Block("two");
    for (size_t size = 0; size < good.size(); ++size) {
        std::vector<unsigned char> copy(good.begin(), good.begin() + static_cast<long>(size));
        LogCount log;
        EXPECT_FALSE(ZDynamicsExtendRuntime::ReadDataBuffer(copy.data(), copy.size())) << size;
        EXPECT_EQ(log.Lines(), 1) << size;
    }
    // Wrong magic and version.
    std::string wrong = good;
    wrong[3] = 5;
    EXPECT_FALSE(Read(wrong, wrong.size()));
    wrong = good;
    wrong[0] = 'G';
    EXPECT_FALSE(Read(wrong, wrong.size()));
}

TEST_F(DynamicsReadNoPool, FailsWithoutThePool)
{
    const std::string bytes = Block("empty");
    EXPECT_EQ(ZBoneExtendPool::Instance(), nullptr);
    EXPECT_FALSE(Read(bytes, bytes.size()));
}

}  // namespace
