// Speech and dialogue tests: two game actors on the actor tests' small skeleton, the sound kit's
// block installed in a test sound module, the scene kit's texts as the speech resources and a
// dialogue control on the root.
#pragma once

#include "engine/actors/actorturn.h"
#include "engine/animphys/animmodel.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathvector.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/particleemitter.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3dialogcontrol.h"
#include "game/player/cameras/tk3camera.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

// The seed whose next draw of the system's generator is `value` (0 .. 32767).
inline uint32_t SeedBefore(uint32_t value)
{
    // 69069 * 2783094533 = 1 modulo 2^32.
    const uint32_t next = (value << 8) | 0x80u;
    return (next - 1u) * 2783094533u;
}

// Counts the ground rays and answers them with no hit, or a hit on a chosen material.
class SFootRays : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& info, int tree, const float* start, const float* dir, bool twoSided,
                     unsigned mask, bool staticRooms, bool dynamic) override
    {
        ++m_nCasts;
        m_iTree = tree;
        m_bTwoSided = twoSided;
        m_lMask = mask;
        m_bStatic = staticRooms;
        m_bDynamic = dynamic;
        for (int k = 0; k < 3; ++k) {
            m_vStart[k] = start[k];
            m_vDir[k] = dir[k];
        }
        if (!m_bHit)
            return 0;
        info.m_lMaterial = m_lHitMaterial;
        return 1;
    }
    // Answer a hit on this material descriptor.
    bool m_bHit = false;
    uint32_t m_lHitMaterial = 0;
    int m_nCasts = 0;
    // The last query's values.
    int m_iTree = -1;
    bool m_bTwoSided = false;
    unsigned m_lMask = 0;
    bool m_bStatic = false;
    bool m_bDynamic = true;
    float m_vStart[3] = {};
    float m_vDir[3] = {};
};

// A 3-D sound or audio event a group started: its sound (0 for an event alone), the event's
// kind (0 for a sound alone), source, geom and point.
struct SStarted3d {
    int sound = 0;
    int kind = 0;
    unsigned long source = 0;
    ZGEOM* geom = nullptr;
    float position[3] = {};
};

// A sound module that notes the mappings asked of it and the 3-D sounds and events started.
class SSpeechSounds : public TestSynthSound {
public:
    uint32_t AddSound3d(ZGEOM* geom, int soundIndex, const float* dir, const float* pos) override
    {
        SStarted3d s;
        s.sound = soundIndex;
        s.geom = geom;
        for (int k = 0; k < 3; ++k)
            s.position[k] = pos ? pos[k] : 0.0f;
        m_Started.push_back(s);
        return TestSynthSound::AddSound3d(geom, soundIndex, dir, pos);
    }
    bool AddEvent(ZGEOM* source, const float* position, int kind, uint64_t ignored, uint64_t firstRef,
                  uint64_t secondRef) override
    {
        SStarted3d s;
        s.kind = kind;
        s.source = static_cast<unsigned long>(firstRef);
        s.geom = source;
        for (int k = 0; k < 3; ++k)
            s.position[k] = position ? position[k] : 0.0f;
        m_Events.push_back(s);
        return TestSynthSound::AddEvent(source, position, kind, ignored, firstRef, secondRef);
    }
    std::vector<SStarted3d> m_Started;
    std::vector<SStarted3d> m_Events;
    uint32_t GetMapping(uint32_t a, uint32_t b) const override
    {
        m_Pairs.push_back({a, b});
        return a;
    }
    mutable std::vector<std::pair<uint32_t, uint32_t>> m_Pairs;
};

class TK3SpeechTest : public TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pA = Actor<ZTK3Actor>("alpha");
        m_pB = Actor<ZTK3Actor>("bravo");
        ASSERT_TRUE(m_pA && m_pB);
        m_Block = MakeBlock(m_Dir, {"kit"});
        ASSERT_FALSE(m_Block.data.empty());
        m_Sound.Initialize();
        m_Sound.PushScene("test");
        m_Sound.InstallSounds(CopyBlock(m_Block.data), unsigned(m_Block.data.size()));
        m_pSys->m_pSoundModule = &m_Sound;
        m_pDialog = static_cast<ZTK3DialogControl*>(Object(m_pRoot, "Dialog")->AddEvent("DialogControl"));
        ASSERT_TRUE(m_pDialog);
        m_pDialog->Init();
        ASSERT_EQ(m_Game.m_pDialogControl, m_pDialog);
        LoadTexts();
        m_pResourcesBefore = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
    }
    void TearDown() override
    {
        g_pEngineData->m_pResources = m_pResourcesBefore;
        m_pSys->m_pSoundModule = nullptr;
        m_Sound.PopScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    void LoadTexts()
    {
        const uint32_t a = m_Block.at.at("sound_a"), c = m_Block.at.at("sound_c");
        std::ostringstream tree;
        tree << "{'KvDlg01A': {'text': 'one', 'sound': " << a << "}, 'KvDlg02B': {'text': 'two'}, "
             << "'KvDlg03B': {'text': 'three', 'sound': " << c << "}, 'KvOne': {'text': 'once', 'sound': " << a
             << "}, 'KvLone01B': {'text': 'b first', 'sound': " << c << "}}";
        const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(" +
                                   tree.str() + "))";
        SProcessResult r =
            RunPython({"-c", script, FixturePath("scenekit"), m_Dir / "t.loc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(ReadFile(m_Dir / "t.loc", &data));
        ASSERT_TRUE(m_Texts.SetTable(data.data(), static_cast<uint32_t>(data.size())));
    }
    void At(float seconds) { m_pSys->SetTime(int32_t(seconds * 1024.0f)); }
    void Frames(int n, float dt)
    {
        m_pSys->m_fDeltaFrameTime = dt;
        for (int i = 0; i < n; ++i) {
            m_pSys->SetTime(m_pSys->m_FrameTime.secs + int32_t(dt * 1024.0f));
            m_pDialog->FrameUpdate();
        }
    }
    void SoundStopped() { m_pDialog->Command(ZLNKWHANDS::m_msgSoundStopped.Id(), nullptr); }

    TempDir m_Dir;
    SKitBlock m_Block;
    SSpeechSounds m_Sound;
    ResourceCollection m_Texts;
    ResourceCollection* m_pResourcesBefore = nullptr;
    ZTK3Actor* m_pA = nullptr;
    ZTK3Actor* m_pB = nullptr;
    ZTK3DialogControl* m_pDialog = nullptr;
};

}  // namespace kvntest
