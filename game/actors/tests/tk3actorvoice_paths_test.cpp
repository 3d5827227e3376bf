// Speech lines named by a resource path without its leading "/" (as the level scripts' one-liners
// name theirs, "M00/Oneliners/...") are the lines of the same path with it: the locale sound
// look-up and the speech row find them, give the same sound and say it.
#include "game/actors/tests/tk3actorspeechtestsupport.h"

#include "game/natives/ztk3actorspeech.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class TK3ActorVoicePaths : public kvntest::TK3SpeechTest {
protected:
    // The level's texts: two one-liner groups under "M00", each line with its own sound.
    void LoadLevelTexts()
    {
        const uint32_t a = m_Block.at.at("sound_a"), c = m_Block.at.at("sound_c");
        std::ostringstream tree;
        tree << "{'M00': {'Oneliners': {'SwingKingBegLife': {'M00_SKBL_01SK': {'text': 'one', 'sound': " << a
             << "}, 'M00_SKBL_02SK': {'text': 'two', 'sound': " << c
             << "}}, 'GangBangerElevatorIdles': {'M00_GBEI_01GB': {'text': 'idle', 'sound': " << c << "}}}}}";
        const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(" +
                                   tree.str() + "))";
        kvntest::SProcessResult r =
            kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), m_Dir / "m00.loc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "m00.loc", &data));
        ASSERT_TRUE(m_Texts.SetTable(data.data(), static_cast<uint32_t>(data.size())));
    }
};

TEST_F(TK3ActorVoicePaths, ALinesPathWithoutItsLeadingSlashFindsTheSameLine)
{
    LoadLevelTexts();
    const uint32_t a = m_Block.at.at("sound_a"), c = m_Block.at.at("sound_c");
    const struct {
        const char* m_pPath;
        uint32_t m_lSound;
    } lines[] = {{"M00/Oneliners/SwingKingBegLife/M00_SKBL_01SK", a},
                 {"M00/Oneliners/SwingKingBegLife/M00_SKBL_02SK", c},
                 {"M00/Oneliners/GangBangerElevatorIdles/M00_GBEI_01GB", c}};
    float at = 100.0f;
    for (const auto& line : lines) {
        SCOPED_TRACE(line.m_pPath);
        const std::string rooted = std::string("/") + line.m_pPath;
        EXPECT_EQ(uint32_t(Ztk3Actor__Getlocalesoundresource(0, line.m_pPath)), line.m_lSound);
        EXPECT_EQ(uint32_t(Ztk3Actor__Getlocalesoundresource(0, rooted.c_str())), line.m_lSound);
        // Said by a speaker that has been quiet for long.
        m_pA->StopSpeech(false);
        At(at += 1000.0f);
        EXPECT_NE(Ztk3Actor__Playlocaleresourceasspeech(m_pA->GetRef(), line.m_pPath), 0);
        EXPECT_TRUE(m_pA->IsSpeechPlaying());
    }
    // A path that is not one (its first separator lost) and a line not in the group find nothing.
    EXPECT_EQ(Ztk3Actor__Getlocalesoundresource(0, "M00Oneliners/SwingKingBegLife/M00_SKBL_01SK"), 0);
    EXPECT_EQ(Ztk3Actor__Getlocalesoundresource(0, "M00/Oneliners/SwingKingBegLife/M00_SKBL_03SK"), 0);
}

}  // namespace
