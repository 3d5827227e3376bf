// The level control's player row through its adapter: the game data's player while he exists, 0
// before and after him and without the game's own game data; and the player killed by the
// "forcedie" message a script sends him, which the death row then answers.
#include "engine/scene/messageresolver.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "game/player/tests/teskertestsupport.h"
#include "script/scriptgameadaptersgen.h"
#include "script/scriptmsgids.h"

#include <gtest/gtest.h>

namespace {

using kvntest::TeskerTest;

// Game data of the engine alone, as a scene without the game's own makes it.
class SEngineGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

TEST_F(TeskerTest, TheLevelControlAnswersThePlayerWhileHeExists)
{
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Gettesker(), 0u) << "no player yet";
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const uint32_t ref = uint32_t(hero->GetRef());
    ASSERT_NE(ref, 0u);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Gettesker(), ref);
    // Game data that is not the game's own has no player to give.
    SEngineGameData plain;
    g_pGameData = &plain;
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Gettesker(), 0u);
    g_pGameData = nullptr;
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Gettesker(), 0u);
    g_pGameData = &m_Game;
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Gettesker(), ref);
    // A player that goes leaves the row without one.
    hero->Delete();
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Gettesker(), 0u);
}

TEST_F(TeskerTest, ForceDieSentByAScriptKillsThePlayer)
{
    // The player's messages by name, as a scene load resolves them with the script messages
    // installed: the player's id is the script's.
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    ZMessageResolver::GetResolvers()->ResolveAll();
    ScriptEngine::DestroyScriptMessages();
    ASSERT_EQ(ZTesker3::Message(ZTesker3::kMsgForceDie), kScriptMsg_forcedie);
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const uint32_t ref = ScriptAdapter_Silevelcontrol__Gettesker();
    ASSERT_EQ(ref, uint32_t(hero->GetRef()));
    // Another message leaves him alive.
    ScriptSF::SendCommand(ref, kScriptMsg_objectvisible, nullptr, 0);
    EXPECT_EQ(ScriptAdapter_Zactor__Isdead(ref), 0);
    ScriptSF::SendCommand(ref, kScriptMsg_forcedie, nullptr, 0);
    EXPECT_TRUE(hero->IsDead());
    EXPECT_EQ(ScriptAdapter_Zactor__Isdead(ref), 1);
    ZMessageResolver::GetResolvers()->ClearAll();
}

}  // namespace
