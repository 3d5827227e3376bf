// The game's statics between engine runs: what an ended run leaves is forgotten.
#include "engine/animphys/shatter.h"
#include "engine/events/checkvisible.h"
#include "game/campaign/saveprofile.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/guiwindows.h"

#include <gtest/gtest.h>

namespace {

TEST(GameStaticNukes, TheEndedRunsStaticsAreForgotten)
{
    alignas(ZCheckVisible) static unsigned char s_Checker[sizeof(ZCheckVisible)];
    ZCheckVisible::m_pCheckVisible = reinterpret_cast<ZCheckVisible*>(s_Checker);
    ZShatter::m_lNumShatter = 5;
    g_lShow2D = 0;
    GameStaticNukes();
    // The text objects of the ended run went with its memory (the front end's scene change
    // shows it: FrontEndPlay).
    EXPECT_EQ(ZCHAROBJ::First(), nullptr);
    EXPECT_EQ(ZCheckVisible::m_pCheckVisible, nullptr);
    EXPECT_EQ(ZShatter::m_lNumShatter, 0u);
    EXPECT_EQ(g_lShow2D, 1);
    // A second call (the session's end after a restart) finds nothing left to do.
    GameStaticNukes();
    EXPECT_EQ(ZCheckVisible::m_pCheckVisible, nullptr);
}

}  // namespace
