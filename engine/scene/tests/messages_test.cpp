// The message registry: names to ids in lower case, the slot table's limit, release, and the
// static resolvers.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/scene/messageresolver.h"

#include <string>

namespace {

using kvntest::SceneTest;

ZMessageResolver s_Activate("Activate");
ZMessageResolver s_Sound("Msg_SoundEvent");

class SceneMessages : public SceneTest {};

TEST_F(SceneMessages, NamesRegisterOnceWhateverTheirCase)
{
    unsigned short id = m_pDb->RegisterZMsg("Activate", 0, nullptr, 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(m_pDb->RegisterZMsg("activate", 0, nullptr, 0), id);
    EXPECT_EQ(m_pDb->RegisterZMsg("ACTIVATE", 0, nullptr, 0), id);
    EXPECT_EQ(m_pDb->RegisterZMsg("Deactivate", 0, nullptr, 0), 2);
    EXPECT_STREQ(m_pDb->GetZMsgName(id), "activate");
    EXPECT_EQ(m_pDb->GetZMsgName(0), nullptr);
    EXPECT_STREQ(m_pDb->GetZMsgName(1024), "");
    EXPECT_EQ(m_pDb->GetZMsgName(3), nullptr);  // no name stored

    m_pDb->FreeMsgValues();
    EXPECT_EQ(m_pDb->GetZMsgName(id), nullptr);
    EXPECT_EQ(m_pDb->RegisterZMsg("Other", 0, nullptr, 0), 1);  // the count starts again
}

TEST_F(SceneMessages, TheTableHoldsIds1To1023AndRefusesMore)
{
    for (int i = 1; i <= 1023; ++i)
        ASSERT_EQ(m_pDb->RegisterZMsg(std::string("msg").append(std::to_string(i)).c_str(), 0, nullptr, 0), i);
    // The 1,024th name has no slot: it is refused (id 0) and logged, and nothing is overrun.
    EXPECT_EQ(m_pDb->RegisterZMsg("one too many", 0, nullptr, 0), 0);
    EXPECT_EQ(m_pDb->RegisterZMsg("one too many", 0, nullptr, 0), 0);
    EXPECT_EQ(m_pDb->m_iMsgCount, 1023);
    EXPECT_STREQ(m_pDb->GetZMsgName(1023), "msg1023");
    EXPECT_EQ(m_pDb->RegisterZMsg("MSG77", 0, nullptr, 0), 77);  // known names still resolve
}

// A name given its id explicitly keeps it: the engine's own counter passes over taken slots, so
// no two names share an id and no name loses its slot.
TEST_F(SceneMessages, CountedIdsPassOverIdsTakenExplicitly)
{
    EXPECT_EQ(m_pDb->RegisterZMsg("Fixed2", 2, nullptr, 0), 2);
    EXPECT_EQ(m_pDb->RegisterZMsg("Fixed3", 3, nullptr, 0), 3);
    EXPECT_EQ(m_pDb->RegisterZMsg("first", 0, nullptr, 0), 1);
    EXPECT_EQ(m_pDb->RegisterZMsg("second", 0, nullptr, 0), 4);
    EXPECT_EQ(m_pDb->RegisterZMsg("fixed2", 0, nullptr, 0), 2);
    EXPECT_STREQ(m_pDb->GetZMsgName(2), "fixed2");
    EXPECT_STREQ(m_pDb->GetZMsgName(3), "fixed3");
    EXPECT_STREQ(m_pDb->GetZMsgName(4), "second");

    // The last free slot is found past the taken ones; after it the table is full.
    EXPECT_EQ(m_pDb->RegisterZMsg("top", 1023, nullptr, 0), 1023);
    for (int i = 5; i <= 1022; ++i)
        ASSERT_EQ(m_pDb->RegisterZMsg(std::string("msg").append(std::to_string(i)).c_str(), 0, nullptr, 0), i);
    EXPECT_EQ(m_pDb->RegisterZMsg("one too many", 0, nullptr, 0), 0);
    EXPECT_STREQ(m_pDb->GetZMsgName(1023), "top");
}

TEST_F(SceneMessages, ResolversFollowTheSceneAndAreClearedWithIt)
{
    m_pDb->RegisterZMsg("first", 0, nullptr, 0);
    ZMessageResolver::GetResolvers()->ResolveAll();
    EXPECT_EQ(s_Activate.m_nId, m_pDb->RegisterZMsg("activate", 0, nullptr, 0));
    EXPECT_EQ(s_Sound.Id(), m_pDb->RegisterZMsg("msg_soundevent", 0, nullptr, 0));
    EXPECT_NE(s_Activate.m_nId, 0u);
    EXPECT_NE(s_Activate.m_nId, s_Sound.m_nId);
    m_pDb->FreeMsgValues();
    EXPECT_EQ(s_Activate.m_nId, 0u);
    EXPECT_EQ(s_Sound.m_nId, 0u);
}

}  // namespace
