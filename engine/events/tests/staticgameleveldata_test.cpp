// The static game-level data holder: one instance at a time, owning the block it was given.
// Under the sanitizer build a second Create or Load that dropped its predecessor shows as a leak.
#include "engine/events/staticgameleveldata.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

unsigned char* Block(const char* text)
{
    auto* block = new unsigned char[std::strlen(text) + 1];
    std::memcpy(block, text, std::strlen(text) + 1);
    return block;
}

TEST(EventsStaticGameLevelData, CreateAndLoadReplaceWhatWasThereBefore)
{
    EXPECT_EQ(ZStaticGameLevelData::Instance(), nullptr);
    ZStaticGameLevelData* first = ZStaticGameLevelData::Create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZStaticGameLevelData::m_Instance, first);
    first->Load(Block("one"));
    first->Load(Block("two"));   // the first block is freed
    EXPECT_STREQ(reinterpret_cast<char*>(first->m_pData), "two");
    first->Load(first->m_pData);   // the same block again stays
    EXPECT_STREQ(reinterpret_cast<char*>(first->m_pData), "two");

    ZStaticGameLevelData* second = ZStaticGameLevelData::Create();   // the first goes with its data
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZStaticGameLevelData::Instance(), second);
    EXPECT_EQ(second->m_pData, nullptr);   // a fresh instance holds nothing
    second->Load(nullptr);                 // a scene without its file
    EXPECT_EQ(second->m_pData, nullptr);

    ZStaticGameLevelData::Destroy();
    EXPECT_EQ(ZStaticGameLevelData::Instance(), nullptr);
    ZStaticGameLevelData::Destroy();   // nothing left: no effect
    EXPECT_EQ(ZStaticGameLevelData::Instance(), nullptr);
}

}  // namespace
