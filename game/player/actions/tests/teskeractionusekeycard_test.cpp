// The use-keycard action: the swipe's steps (the card's verdict to the reader at the third
// callback, the end at the fifth or at the swipe's end, the controls off meanwhile), and where the
// player stands to swipe beside readers thin along x or z, on either side, and which way he then
// faces.
#include "game/player/tests/teskertestsupport.h"

#include "game/player/actions/teskeractionusekeycard.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TeskerUseKeyCard : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
};

// A reader that keeps the messages it hears: "valid" with the sender's ref, "invalid" without.
class SListeningReader : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override
    {
        const auto message = [](const char* name) { return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); };
        const uint64_t ref = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
        if (id == message("ValidKCUsed"))
            m_Heard.push_back("valid " + std::to_string(ref));
        else if (id == message("InvalidKCUsed"))
            m_Heard.push_back(data ? "invalid with data" : "invalid");
        return 0;
    }
    std::vector<std::string> m_Heard;
};
const ZRoutineRegistration<SListeningReader> s_Reader("ZGEOM_TestListeningReader", "TestListeningReader", "ZGEOM", 32);

// The swipe played on a stand-in layer: the frames it was asked for and the meta values called back.
class SSwipe : public ZTeskerActionUseKeyCard {
public:
    using ZTeskerActionUseKeyCard::ZTeskerActionUseKeyCard;
    Animation::Header* SwipeAnimation() override { return &m_Header; }
    Animation::ActiveAnimation* PlayAnim(Animation::Header*, float start, float end) override
    {
        m_fStart = start;
        m_fEnd = end;
        m_pCurrentAnim = &m_Layer;
        return &m_Layer;
    }
    void AddCallBack(uint32_t metaValue, uint16_t) override { m_Metas.push_back(metaValue); }
    Animation::Header m_Header{};
    Animation::ActiveAnimation m_Layer{};
    float m_fStart = -1.0f, m_fEnd = -1.0f;
    std::vector<uint32_t> m_Metas;
};

TEST_F(TeskerUseKeyCard, TheSwipeTellsTheReaderAtItsThirdCallBackAndEndsWithItsAnimation)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestLevelControl<kvntest::SRecordingLevelControl> levelHolder;
    kvntest::SRecordingLevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    for (const bool valid : {true, false}) {
        ZGEOM* host = Object(m_pRoot, "Reader");
        auto* reader = static_cast<SListeningReader*>(host->AddEvent("TestListeningReader"));
        ASSERT_NE(reader, nullptr);
        SSwipe swipe(nullptr, host, valid);
        ASSERT_TRUE(swipe.Execute());
        EXPECT_EQ(swipe.m_fStart, 0.0f);
        EXPECT_EQ(swipe.m_fEnd, 45.0f);
        EXPECT_EQ(swipe.m_Metas, (std::vector<uint32_t>{0, 1, 5, 2}));
        EXPECT_NE(hero->m_lStatus & ZPlayer::kStatusControlsDisabled, 0u);
        EXPECT_TRUE(swipe.CallBack());
        EXPECT_TRUE(swipe.CallBack());
        EXPECT_TRUE(reader->m_Heard.empty());
        EXPECT_TRUE(swipe.CallBack());
        EXPECT_EQ(reader->m_Heard,
                  std::vector<std::string>{valid ? "valid " + std::to_string(hero->GetRef()) : "invalid"});
        // A valid card opens the door: the level hears of it with the reader.
        EXPECT_EQ(level.Take(), valid ? std::vector<std::string>{"OnOpenedDoorWithKeycard(Reader)"}
                                      : std::vector<std::string>{});
        EXPECT_TRUE(swipe.CallBack());
        EXPECT_FALSE(swipe.CallBack());
        EXPECT_FALSE(swipe.AnimEnd(nullptr));
        EXPECT_TRUE(swipe.AnimEnd(&swipe.m_Layer));
        swipe.Terminate();
        EXPECT_EQ(hero->m_lStatus & ZPlayer::kStatusControlsDisabled, 0u);
        EXPECT_EQ(reader->m_Heard.size(), 1u);
        host->Delete();
    }
}

TEST_F(TeskerUseKeyCard, ThePlayerStandsOnHisSideOfTheReaderFacingIt)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    struct SCase {
        float size[3];     // the reader's half size
        float reader[3];   // where the reader stands (unturned); the player stays at the origin
        float expect[3];   // where he stands to swipe
        float facing[3];   // the matrix's z row: from the reader towards him
    };
    const SCase cases[] = {
        // Thin along x: 40 out on the player's side.
        {{2, 10, 10}, {-100, 50, 0}, {-60, 0, 0}, {1, 0, 0}},
        {{2, 10, 10}, {100, 50, 0}, {60, 0, 0}, {-1, 0, 0}},
        // Thin along z: 40 out in front (-z), 5 to one side or the other by the side he is on.
        {{10, 10, 2}, {0, 50, -100}, {5, 0, -140}, {0.124035f, 0, -0.992278f}},
        {{10, 10, 2}, {0, 50, 100}, {-5, 0, 60}, {-0.124035f, 0, -0.992278f}},
    };
    int n = 0;
    for (const SCase& c : cases) {
        ZGEOM* reader = Object(m_pRoot, "Reader");
        reader->m_pBaseGeom->SetSize(c.size);
        reader->SetPos(c.reader);
        ZTeskerActionUseKeyCard action(nullptr, reader, true);
        float matrix[9], position[3];
        ASSERT_TRUE(action.CalculateDestPosAndOrientation(matrix, position));
        // The matrix is stored as every matrix here (z row at 0-2, x row at 6-8): it is the
        // engine's own upright frame along the facing.
        float want[9];
        const float up[3] = {0.0f, 1.0f, 0.0f};
        createmat(want, c.facing, up);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(position[k], c.expect[k], 1e-3f) << n << " position " << k;
            EXPECT_NEAR(matrix[k], c.facing[k], 1e-4f) << n << " z row " << k;
        }
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(matrix[k], want[k], 1e-4f) << n << " element " << k;
        EXPECT_FLOAT_EQ(matrix[4], 1.0f) << n;
        reader->Delete();
        ++n;
    }
    ZTeskerActionUseKeyCard none(nullptr, nullptr, true);
    float matrix[9], position[3];
    EXPECT_FALSE(none.CalculateDestPosAndOrientation(matrix, position));
}

}  // namespace
