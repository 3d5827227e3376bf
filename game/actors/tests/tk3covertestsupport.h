// Cover tests: the geom test scene with the game's game data, the script messages the covers
// send caught from their trace, and geoms placed where a test wants them.
#pragma once

#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptmsgtrace.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/campaign/tk3gamedata.h"

#include <string>
#include <vector>

namespace kvntest {

class CoverTest : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        ScriptTracingMessagesForTests(1);
        m_pCapture = new ScriptLogCapture();
        m_pSys->SetTime(1024);
    }
    void TearDown() override
    {
        delete m_pCapture;
        m_pCapture = nullptr;
        ScriptTracingMessagesForTests(-1);
        DeleteScene();
        g_pGameData = m_pBefore;
        GeomTest::TearDown();
    }
    // A plain geom under the root at a position.
    ZGEOM* Placed(const char* name, float x, float y, float z)
    {
        ZGEOM* geom = Object(m_pRoot, name);
        Move(geom, x, y, z);
        return geom;
    }
    static void Move(ZGEOM* geom, float x, float y, float z)
    {
        const float upright[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        const float pos[3] = {x, y, z};
        geom->SetMatPos(upright, pos);
    }
    // The script messages traced since the last call: "receiver name bytes(hex)".
    std::vector<std::string> Messages() { return TracedScriptMessages(*m_pCapture); }
    // The log lines other than the message trace since the last call.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> out;
        for (const auto& [priority, text] : m_pCapture->m_Lines)
            if (text.rfind("script message:", 0) != 0)
                out.push_back(text);
        m_pCapture->m_Lines.clear();
        return out;
    }

    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
    ScriptLogCapture* m_pCapture = nullptr;
};

}  // namespace kvntest
