// The scene's tracking list of link objects, published in the game data by the bodies that join
// it: the kit's BodyScene loaded with a game data in place, saved and restored, and the list
// deleted under it.
#include "engine/actors/lnkwhands.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"

#include <gtest/gtest.h>

namespace tracklistgamedata {

class STrackGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class TrackListGameData : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ZLNKWHANDS::StaticReset();
        m_pBefore = g_pGameData;
        g_pGameData = &m_GameData;
        ASSERT_TRUE(OpenKitScene("scenekit.py' bodies", "BodyScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        g_pGameData = m_pBefore;
        ZLNKWHANDS::StaticReset();
    }

    STrackGameData m_GameData;
    ZGameData* m_pBefore = nullptr;
};

TEST_F(TrackListGameData, TheGameDataNamesTheLiveListUntilItIsGone)
{
    ZLIST* list = ZLIST::m_TrackLinkObjectsInstance;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(m_GameData.m_pTrackLinkObjects, list);
    EXPECT_EQ(list->Script_GetCount(), 3);
    // A saved game brings the list and its bodies back; the game data names the new list.
    const kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    ASSERT_NE(ZLIST::m_TrackLinkObjectsInstance, nullptr);
    EXPECT_EQ(m_GameData.m_pTrackLinkObjects, ZLIST::m_TrackLinkObjectsInstance);
    // Deleting the list leaves the game data with nothing rather than a dead list.
    ZLIST::m_TrackLinkObjectsInstance->Delete();
    EXPECT_EQ(ZLIST::m_TrackLinkObjectsInstance, nullptr);
    EXPECT_EQ(m_GameData.m_pTrackLinkObjects, nullptr);
}

}  // namespace tracklistgamedata
