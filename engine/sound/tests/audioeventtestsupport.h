// Shared set-up of the audio event tests: a scene root with a sound module over the kit's packed
// sounds, game data, a listener geom whose room the test chooses, sound emitters and events
// attached with their properties set before they initialise, and game frames.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zspline.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

// A sound module whose listener room is chosen by the test and whose synthesizer replies are a
// buffer the test fills.
class AudioEventSound : public TestSynthSound {
public:
    ZGEOM* GetListenerRoom() const override { return m_pRoom; }
    char* GetSynthCmdArray() override { return m_bReplies ? m_aReplies : nullptr; }
    // One reply record {opcode, 12, ref} followed by the end mark.
    void Reply(uint32_t opcode, uint32_t ref)
    {
        const uint32_t words[4] = {opcode, 12, ref, kCmdEnd};
        std::memcpy(m_aReplies, words, sizeof words);
        m_bReplies = true;
    }
    void NoReplies() { m_bReplies = false; }

    ZGEOM* m_pRoom = nullptr;
    bool m_bReplies = false;
    alignas(4) char m_aReplies[4096] = {};
};

// Editor-spline point data: header, 24-byte records, one text per point, then the explicit
// tangents.
inline std::vector<unsigned char> SplineData(const std::vector<std::array<float, 3>>& points, uint32_t type,
                                             const std::vector<std::array<float, 3>>& tangents = {})
{
    std::vector<unsigned char> out;
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    };
    const uint32_t header[3] = {7, static_cast<uint32_t>(points.size()), type};
    put(header, sizeof header);
    for (size_t i = 0; i < points.size(); ++i) {
        const uint32_t extra[3] = {static_cast<uint32_t>(i), 0x55, 0};
        put(points[i].data(), 12);
        put(extra, sizeof extra);
    }
    for (size_t i = 0; i < points.size(); ++i) {
        const std::string text = "P" + std::to_string(i);
        put(text.c_str(), text.size() + 1);
    }
    for (const auto& t : tangents)
        put(t.data(), 12);
    return out;
}

inline bool SetSplineData(ZEditorSpline& spline, const std::vector<unsigned char>& bytes)
{
    ZRawData raw;
    raw.m_pData = const_cast<unsigned char*>(bytes.data());
    raw.m_lSize = static_cast<uint32_t>(bytes.size());
    return spline.SetPointData(raw);
}

class AudioEventGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class AudioEventTest : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pSound = new AudioEventSound;
        m_pSys->m_pSoundModule = m_pSound;
        m_pSound->Initialize();
        m_pSound->PushScene("test");
        static SKitBlock s_Kit = MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        m_pSound->InstallSounds(CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        ZMessageResolver::GetResolvers()->ResolveAll();
        g_pGameData = &m_GameData;
        m_pListener = Object(m_pRoot, "Listener");
        m_pSound->SetPlayerListener(*m_pListener);
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        DeleteScene();
        g_pGameData = nullptr;
        m_pSound->PopScene();
        m_pSys->m_pSoundModule = nullptr;
        delete m_pSound;
        GeomTest::TearDown();
    }

    ZSNDOBJ* Emitter(const char* sound, ZGEOM* parent = nullptr)
    {
        ZGEOM* group = parent ? parent : m_pRoot;
        auto* emitter = static_cast<ZSNDOBJ*>(static_cast<ZGROUP*>(group)->CreateGeom(
            "snd", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
        emitter->m_Sound = sound ? m_Kit.at.at(sound) : 0;
        emitter->ClassInit();
        return emitter;
    }

    // The event created by name, its properties set by `setup` before it initialises.
    template <class T, class F>
    T* Attach(ZGEOM* geom, const char* name, F setup)
    {
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = 0;
        ZEventBase* event = geom->AddEvent(name);
        ZEventBase::m_DefaultStatus = status;
        auto* typed = dynamic_cast<T*>(event);
        if (!typed)
            return nullptr;
        setup(*typed);
        return static_cast<T*>(ZEventBase::DoInit(typed));
    }
    template <class T>
    T* Attach(ZGEOM* geom, const char* name)
    {
        return Attach<T>(geom, name, [](T&) {});
    }

    // Advances the game clock by `seconds` (in whole ticks) with that frame length.
    void Advance(float seconds)
    {
        m_pSys->m_fDeltaFrameTime = seconds;
        m_pSys->m_FrameTime.secs += static_cast<int32_t>(seconds * 1024.0f + 0.5f);
    }
    ZEditorSpline* Spline(const char* name, const std::vector<std::array<float, 3>>& points, uint32_t type = 1)
    {
        auto* spline =
            static_cast<ZEditorSpline*>(m_pRoot->CreateGeom(name, ZEditorSpline::m_OldClassInfo.m_lKey, false));
        SetSplineData(*spline, SplineData(points, type));
        return spline;
    }
    unsigned short Msg(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }
    void Place(ZGEOM* geom, float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        geom->SetPos(p);
    }

    TempDir m_Dir;
    SKitBlock m_Kit;
    AudioEventSound* m_pSound = nullptr;
    AudioEventGameData m_GameData;
    STestGeom* m_pListener = nullptr;
};

}  // namespace kvntest
