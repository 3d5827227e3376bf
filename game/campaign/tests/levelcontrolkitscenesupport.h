// The fixture of the level controls' kit scenes: a mission's scene written by its kit script
// ("LevelControl<code>" with the level control on "Mission\\Control"), loaded with the game data
// in place, run frame by frame at 1/30 s from the same clocks each time, and saved; the scene
// references a class takes, checked against the objects the kit names after the members; and the
// save blocks' content for telling where two saves part.
#pragma once

#include "engine/foundation/crcframe.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/frametiming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace kvntest {

// One scene reference of a level control: the member's name, how to read it (a single reference,
// or a list) and how many objects the kit names for a list.
struct SLevelControlSceneRef {
    const char* m_pMember;
    unsigned long (*m_pRef)(ZTK3LevelControl&);
    const REFTAB* (*m_pList)(ZTK3LevelControl&);
    int m_iCount;
};
#define KV_LEVEL_SCENE_REF(C, m)                                                                                      \
    ::kvntest::SLevelControlSceneRef{                                                                                 \
        #m, [](ZTK3LevelControl& l) -> unsigned long { return static_cast<C&>(l).m; }, nullptr, 1}
#define KV_LEVEL_SCENE_LIST(C, m, n)                                                                                  \
    ::kvntest::SLevelControlSceneRef{                                                                                 \
        #m, nullptr, [](ZTK3LevelControl& l) -> const REFTAB* { return &static_cast<C&>(l).m; }, n}

// The references every level control takes from its scene, at their place in each class's list
// (the start items and the security device stay empty in the kit scenes).
inline std::vector<SLevelControlSceneRef> LevelControlBaseSceneRefs()
{
    return {
        KV_LEVEL_SCENE_LIST(ZTK3LevelControl, m_ExtraItems, 2),
        KV_LEVEL_SCENE_LIST(ZTK3LevelControl, m_ContainerAllowedBoxes, 2),
        KV_LEVEL_SCENE_REF(ZTK3LevelControl, m_rWaterSplashParticleSystem),
    };
}

class LevelControlKitSceneTest : public RenderKitSceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    // `script`: the kit script that writes the scenes ("levelcontrolbasescene.py").
    explicit LevelControlKitSceneTest(const char* script) : m_pScript(script) {}

    void SetUp() override
    {
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        ZMessageResolver::GetResolvers()->ResolveAll();
        ASSERT_TRUE(Open(GetParam()));
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        g_pGameData = m_pBefore;
    }
    static std::string Scene(const char* code) { return std::string("LevelControl") + code; }
    // Writes and loads the kit scene of a mission (the scene before it ends first); with `pending`,
    // the load restores that save as the game's load does.
    bool Open(const char* code, const SImage* pending = nullptr)
    {
        if (m_pDb) {
            RenderKitSceneTest::TearDown();
            delete m_Module.m_pPrimControl;
            m_Module.m_pPrimControl = nullptr;
        }
        m_iTicks = 0;
        // Each run starts from the same system clocks and time-stamp counter.
        m_System.m_lFrameCount = 0;
        m_System.m_lCycles = 0;
        m_System.SetTime(0);
        if (!OpenKitScene(std::string(m_pScript) + "' " + code, Scene(code).c_str()))
            return false;
        if (pending) {
            // The load ends the provider; nothing frees its storage.
            alignas(SImageProvider) static unsigned char s_Storage[sizeof(SImageProvider)];
            (::new (s_Storage) SImageProvider(*pending))->SetFilenames("control", "data");
        }
        return m_pDb->AllocSequence(nullptr);
    }
    ZTK3LevelControl* Level(const char* code)
    {
        ZGEOM* control = m_pDb->m_pRoot->FindGeom("Mission\\Control");
        return control ? dynamic_cast<ZTK3LevelControl*>(control->FindEvent(Scene(code).c_str())) : nullptr;
    }
    unsigned long Ref(const std::string& name)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(("Mission\\" + name).c_str());
        return geom ? geom->GetRef() : 0;
    }
    // Engine frames of 1/30 s; with m_bSettleMoved, what the frames moved is settled after them, as
    // the drawing of a frame does.
    void Frames(int n) { FramesAt(n, 30, false); }
    // Engine frames at `fps` (1024 / fps ticks of 1/1024 s each); with `console`, each frame is also
    // recorded for the console-rate helpers, as the program's frame loop does.
    void FramesAt(int n, int fps, bool console)
    {
        const int ticks = 1024 / fps;
        for (int f = 0; f < n; ++f) {
            m_iTicks += ticks;
            m_System.SetTime(m_iTicks);
            m_System.m_fDeltaFrameTime = float(ticks) / 1024.0f;
            m_System.m_lFrameCount += 1;
            if (console)
                FrameRecord(kCyclesPerSecond / uint64_t(fps));
            m_pDb->FrameUpdate();
        }
        if (m_bSettleMoved)
            EngineGeomControl.UpdateMovedGeoms();
    }
    void Send(ZTK3LevelControl& level, const char* msg, void* data = nullptr)
    {
        level.m_pGeom->SendCommand(g_pEngineData->RegisterZMsg(msg, 0, nullptr, 0), data, nullptr);
    }
    // The mission's level control is the scene's running event and the game's level control, of
    // its class, in its level, with every reference at its member, and still there after frames.
    void ExpectMissionLevelOfScene(const char* code, const std::vector<SLevelControlSceneRef>& refs)
    {
        ZTK3LevelControl* level = Level(code);
        ASSERT_NE(level, nullptr);
        EXPECT_STREQ(level->GetProperties().m_pClassName, (std::string("ZTK3Level") + "Control" + code).c_str());
        EXPECT_EQ(m_Game.m_pLevelControl, level);
        EXPECT_EQ(level->m_eStatus, ZEventBase::eStatusRunning);
        EXPECT_STREQ(m_Game.m_LevelLinking.GetCurrentLevelName(), code);
        ExpectSceneReferences(*level, refs);
        Frames(40);
        EXPECT_EQ(Level(code), level) << "still in the scene after its frames";
    }


    // Each reference reaches the member of its name: the kit names each object after the member
    // (without "m_lst", "m_r", "m_p" or "m_"); a list of n names "<name>1" to "<name>n".
    void ExpectSceneReferences(ZTK3LevelControl& level, const std::vector<SLevelControlSceneRef>& refs)
    {
        for (const SLevelControlSceneRef& r : refs) {
            std::string name = r.m_pMember;
            for (const char* prefix : {"m_lst", "m_r", "m_p", "m_"}) {
                if (name.rfind(prefix, 0) == 0) {
                    name.erase(0, std::strlen(prefix));
                    break;
                }
            }
            if (r.m_pRef) {
                ASSERT_NE(Ref(name), 0u) << name;
                EXPECT_EQ(r.m_pRef(level), Ref(name)) << r.m_pMember;
                continue;
            }
            const REFTAB* list = r.m_pList(level);
            EXPECT_EQ(list->Count(), r.m_iCount) << r.m_pMember;
            for (int i = 1; i <= r.m_iCount; ++i) {
                ASSERT_NE(Ref(name + std::to_string(i)), 0u) << name << i;
                EXPECT_TRUE(list->Exists(Ref(name + std::to_string(i)))) << r.m_pMember << " " << i;
            }
        }
    }
    // A save of the running scene, restored into it, leaves `level` the game's level control, and
    // a save after that holds the same bytes.
    void ExpectRestoreSavesAgain(const ZTK3LevelControl* level)
    {
        const SImage first = Save();
        ASSERT_FALSE(first.data.empty());
        ASSERT_TRUE(RestoreImage(*m_pDb, first));
        EXPECT_EQ(m_Game.m_pLevelControl, level);
        ExpectSameImage(first, Save());
    }
    // A save taken after `frames` frames, then the scene loaded anew with it as the game's load
    // does: the loaded level control runs and a save of it holds the same bytes. Answers the
    // loaded level control, null (with a test failure) when there is none.
    ZTK3LevelControl* ExpectReloadSavesAgain(const char* code, int frames)
    {
        Frames(frames);
        EXPECT_NE(Level(code), nullptr);
        const SImage first = Save();
        EXPECT_FALSE(first.data.empty());
        if (!Level(code) || first.data.empty() || !Open(code, &first) || !Level(code)) {
            ADD_FAILURE() << "no level control after the load of " << code;
            return nullptr;
        }
        ZTK3LevelControl* level = Level(code);
        EXPECT_EQ(level->m_eStatus, ZEventBase::eStatusRunning);
        ExpectSameImage(first, Save());
        return level;
    }
    // Two save images hold the same bytes, block for block.
    static void ExpectSameImage(const SImage& first, const SImage& again)
    {
        EXPECT_TRUE(again.data == first.data) << Difference(Data(first.data), Data(again.data));
        EXPECT_TRUE(again.control == first.control) << Difference(Control(first.control), Control(again.control));
    }

    // The content of a save block: the control block's packed stream in CRC frames, the data
    // block's zlib stream in them.
    static std::string ReadAll(IInputStream& from)
    {
        std::string out;
        char chunk[4096];
        for (long n; (n = from.Read(chunk, sizeof chunk)) > 0;)
            out.append(chunk, size_t(n));
        return out;
    }
    static std::string Control(const std::string& block)
    {
        StringInput in(block);
        ZCRCInputStream frames(in);
        return ReadAll(frames);
    }
    static std::string Data(const std::string& block)
    {
        StringInput in(block);
        ZCRCInputStream frames(in);
        ZCompressedInputStream content(frames);
        return ReadAll(content);
    }
    // Where two saves part, and their bytes from a little before (printable ones as they are).
    static std::string Difference(const std::string& a, const std::string& b)
    {
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        const size_t from = at < 24 ? 0 : at - 24;
        auto text = [from](const std::string& s) {
            std::string out;
            char two[4];
            for (size_t i = from; i < s.size() && i < from + 64; ++i) {
                const unsigned char c = static_cast<unsigned char>(s[i]);
                if (c >= 32 && c < 127) {
                    out += char(c);
                } else {
                    std::snprintf(two, sizeof two, "%02x", unsigned(c));
                    out += std::string("\\") + two;
                }
            }
            return out;
        };
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
               std::to_string(at) + ": " + text(a) + " / " + text(b);
    }

    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
    int32_t m_iTicks = 0;
    bool m_bSettleMoved = false;

private:
    const char* m_pScript;
};

}  // namespace kvntest
