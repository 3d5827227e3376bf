// The player actions' meta-key frames on the kit's player animation set (tests/fixtures/anm.py
// player): every hit reaction carries the set's meta keys, and a cursor walks the keys of one
// value one after another, in the order the set's description gives them.
#include "engine/animphys/tests/animtestsupport.h"
#include "game/player/actions/teskeraction.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(TeskerActionMetaKeys, ACursorWalksTheFramesOfOneValueInEveryHitReaction)
{
    kvntest::TempDir dir;
    kvntest::MakeAnmFixture({"player", dir.path()});
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(dir / "tesker.anm"));
    kvntest::SJson desc(dir / "tesker.json");
    ASSERT_NE(desc.m_pRoot, nullptr);

    // The frames of each value key, in key order, from the set's description.
    std::map<unsigned, std::vector<int>> want;
    const SModJson* keys = ModJsonGet(desc.m_pRoot, "meta_keys");
    for (unsigned k = 0; k < kvntest::JsonCount(keys); ++k) {
        const SModJson* key = kvntest::JsonItem(keys, k);
        if (ModJsonGet(key, "id"))
            want[unsigned(ModJsonNumber(key, "id", 0))].push_back(int(ModJsonNumber(key, "frame", -1)));
    }
    ASSERT_EQ(want.size(), 2u);
    ASSERT_EQ(want.begin()->second.size(), 2u) << "one value has two keys";

    const SModJson* hits = ModJsonGet(desc.m_pRoot, "hits");
    ASSERT_EQ(kvntest::JsonCount(hits), 11u);
    ASSERT_EQ(anm.m_Manager.m_iCount, 11);
    for (unsigned h = 0; h < kvntest::JsonCount(hits); ++h) {
        const SModJson* hit = kvntest::JsonItem(hits, h);
        Animation::Header* header = &anm.m_Manager.m_pEntries[int(ModJsonNumber(hit, "index", -1))];
        EXPECT_STREQ(header->m_pName, ModJsonString(hit, "entry", ""));
        for (const auto& [value, frames] : want) {
            int cursor = 0;
            std::vector<int> got;
            for (int frame; (frame = ZTeskerAction::GetMetaKeyFrameNr(value, header, &cursor)) != -1;)
                got.push_back(frame);
            EXPECT_EQ(got, frames) << header->m_pName << " value " << value;
            EXPECT_EQ(cursor, -1);
            EXPECT_EQ(ZTeskerAction::GetMetaKeyFrameNr(value, header, &cursor), -1) << "a spent cursor finds nothing";
            // Without a cursor the search starts at the first key every time.
            EXPECT_EQ(ZTeskerAction::GetMetaKeyFrameNr(value, header, nullptr), frames.front());
        }
        int cursor = 0;
        EXPECT_EQ(ZTeskerAction::GetMetaKeyFrameNr(99, header, &cursor), -1) << "a value no key has";
        EXPECT_EQ(cursor, -1);
    }
    int cursor = 0;
    EXPECT_EQ(ZTeskerAction::GetMetaKeyFrameNr(7, nullptr, &cursor), -1);
    EXPECT_EQ(cursor, -1);
}

}  // namespace
