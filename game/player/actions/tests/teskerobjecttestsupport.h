// Object-action tests: a player with named animations (the test database's entries under the
// player's animation names, with meta keys where a test gives them), a probe routine that keeps
// the names of the messages a geom hears and answers the few that ask, and a level control that
// notes the object hooks it is told.
#pragma once

#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/classregistry.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/cameras/tk3camera.h"
#include "tests/support/levelcontroltest.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

// Keeps "<message name>" for every message it hears whose id a test registered; an answer hook
// may fill the message's data.
class SObjectProbe : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override
    {
        for (const auto& [name, known] : Names())
            if (known == id) {
                m_Heard.push_back(name);
                if (m_Answer)
                    m_Answer(name, data);
                return 0;
            }
        return 0;
    }
    // Registers the names the probes listen for.
    static void Listen(const std::vector<std::string>& names)
    {
        Names().clear();
        for (const auto& n : names)
            Names().emplace_back(n, g_pEngineData->RegisterZMsg(n.c_str(), 0, nullptr, 0));
    }
    static std::vector<std::pair<std::string, unsigned short>>& Names()
    {
        static std::vector<std::pair<std::string, unsigned short>> s_Names;
        return s_Names;
    }
    int Count(const char* name) const
    {
        int n = 0;
        for (const auto& h : m_Heard)
            n += h == name;
        return n;
    }
    std::vector<std::string> m_Heard;
    std::function<void(const std::string&, void*)> m_Answer;
};

class SObjectLevel : public ZTK3LevelControl, public SGameCallLog {
public:
    void OnPickLockOpenDoor(ZGEOM*) override { Note("OnPickLockOpenDoor"); }
    void OnOpenedDoorWithKeycard(ZGEOM*) override { Note("OnOpenedDoorWithKeycard"); }
    void OnTeskerBreakUtilBox(ZGEOM*) override { Note("OnTeskerBreakUtilBox"); }
    void OnBombPlaced(ZItem*) override { Note("OnBombPlaced"); }
    void OnTeskerPlacedBomb() override { Note("OnTeskerPlacedBomb"); }
    void OnTeskerUnpackSniper() override { Note("OnTeskerUnpackSniper"); }
};

// A player that keeps the last destination an animation was asked to reach.
class STeskerObjectHero : public STestTesker {
public:
    using STestTesker::STestTesker;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008D2;  // a class number no other test uses
    bool SetActiveAnimDestination(const float* matrix, const float* position, float frames) override
    {
        std::memcpy(m_mDest, matrix, sizeof m_mDest);
        std::memcpy(m_vDest, position, sizeof m_vDest);
        m_fDestFrames = frames;
        return STestTesker::SetActiveAnimDestination(matrix, position, frames);
    }
    float m_mDest[9] = {};
    float m_vDest[3] = {};
    float m_fDestFrames = -1.0f;
};

class TeskerObjectTest : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero<STeskerObjectHero>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        m_Game.m_pLevelControl = &m_Level;
        // A camera controller, so the actions' camera modes are pushed and popped.
        m_pCamera.emplace();
        m_pHero->m_pCameraController = &*m_pCamera;
        m_pSys->m_FrameTime.secs = 0;
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        if (m_pHero)
            m_pHero->m_pCameraController = nullptr;
        m_pCamera.reset();
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    struct SNamedAnim {
        const char* m_pName;
        int m_iFrames;
        std::vector<std::pair<uint32_t, uint32_t>> m_Meta;  // (frame, value)
    };
    // Builds the animations and puts each into the player's table under its name.
    void Anims(const std::vector<SNamedAnim>& anims)
    {
        std::vector<SAnimEntry> entries;
        for (const auto& a : anims) {
            SAnimEntry e;
            e.m_iFrames = a.m_iFrames;
            entries.push_back(e);
        }
        m_Db.Build(entries);
        m_MetaWords.clear();
        for (size_t i = 0; i < anims.size(); ++i) {
            Animation::Header* h = m_Db.At(int(i));
            if (const int slot = ZTesker3::AnimSlot(anims[i].m_pName); slot >= 0)
                m_pHero->m_apAnims[slot] = h;
            if (anims[i].m_Meta.empty())
                continue;
            h->m_lMetaKeyOffset = int32_t(m_MetaWords.size() * 4);
            m_MetaWords.insert(m_MetaWords.end(), {uint32_t(anims[i].m_Meta.size()), 0u, 0u, 0u});
            for (const auto& [frame, value] : anims[i].m_Meta)
                m_MetaWords.insert(m_MetaWords.end(), {frame, value, 0u, 0u});
        }
        m_MetaWords.push_back(0);
        m_Db.m_Manager.m_pMetaKeys = reinterpret_cast<const uint8_t*>(m_MetaWords.data());
        m_Db.m_Manager.m_lMetaKeysSize = uint32_t(m_MetaWords.size() * 4);
    }
    Animation::Header* Named(const char* name) { return m_pHero->Anim(name); }
    // The player's layer that plays `anim`, or null.
    Animation::ActiveAnimation* Playing(const Animation::Header* anim)
    {
        for (auto& layer : m_pHero->m_AnimModel.m_aLayers)
            if (anim && layer.header == anim)
                return &layer;
        return nullptr;
    }
    // Moves a layer on to a frame and fires the callbacks up to it.
    static void Reach(Animation::ActiveAnimation* layer, float frame)
    {
        layer->Frame = frame;
        layer->UpdateCallBacks();
    }
    // A geom with a probe routine.
    SObjectProbe* Probe(ZGEOM* geom)
    {
        return static_cast<SObjectProbe*>(geom->AddEvent("TestObjectProbe"));
    }
    void Step(float seconds = 1.0f / 30.0f)
    {
        m_pSys->m_FrameTime.secs += int32_t(seconds * 1024.0f + 0.5f);
        m_pSys->m_fDeltaFrameTime = seconds;
    }

    // The camera's mode stack: how many modes, and the top one.
    int CameraDepth() const
    {
        int n = 0;
        while (n < ZTK3Camera::kModes && m_pCamera->m_eCameraModeStack[n] != ZTK3Camera::eKeep)
            ++n;
        return n;
    }

    STeskerObjectHero* m_pHero = nullptr;
    // Made in place (the routine classes have no plain `new`).
    std::optional<ZTK3Camera> m_pCamera;
    SAnimDatabase m_Db;
    std::vector<uint32_t> m_MetaWords;
    kvntest::STestLevelControl<SObjectLevel> m_LevelHolder;
    SObjectLevel& m_Level = *m_LevelHolder;
};

}  // namespace kvntest
