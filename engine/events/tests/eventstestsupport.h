// Test scene for the standard events: the scene-object test scene with the message resolvers
// resolved, a game clock to set, and events added with their properties set before Init.
#pragma once

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cstring>
#include <functional>
#include <string>

namespace kvntest {

// `object` as the record `name` of a packed stream of `content` (with tags and names unless
// `type` says otherwise), and read back from one.
inline std::string SaveRecord(const char* name, ZSerializable& object,
                              ISerializerStream::EContent content = ISerializerStream::CONTENT_SAVEGAME,
                              ISerializerStream::EType type = ISerializerStream::EType(ISerializerStream::TYPE_TAGS |
                                                                                       ISerializerStream::TYPE_NAMES))
{
    StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, type, content, false);
        writer.Exchange(name, object);
        writer.End();
    }
    return out.data;
}
inline void LoadRecord(const char* name, const std::string& bytes, ZSerializable& object)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange(name, object);
    reader.End();
}

// A scene for saved records: the message resolvers resolved and the game clock at 8 s.
class SavedRecordTest : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pSys->SetTime(8192);
    }
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    static void Load(const std::string& bytes, ZSerializable& object) { LoadRecord("Event", bytes, object); }
};

class EventsTest : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        At(0);
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        if (m_pDb)
            m_pDb->m_pStaticBuffer = nullptr;
        GeomTest::TearDown();
    }
    // Game time and frame step.
    static void At(int32_t ticks, float step = 1.0f / 30.0f)
    {
        g_pSysInterface->m_FrameTime.secs = ticks;
        g_pSysInterface->m_fDeltaFrameTime = step;
    }
    // The event made by name on `geom`, its properties set by `setup` before it is raised;
    // null when it removed itself.
    template <class T>
    T* Add(ZGEOM* geom, const char* name, const std::function<void(T&)>& setup = {})
    {
        ZEventBase::m_DefaultStatus = 0;
        ZEventBase* made = geom->AddEvent(name);
        ZEventBase::m_DefaultStatus = 5;
        EXPECT_NE(made, nullptr) << name;
        if (!made)
            return nullptr;
        if (setup)
            setup(*static_cast<T*>(made));
        return static_cast<T*>(ZEventBase::DoInit(made));
    }
    // The geom's extra data becomes its own copy of `bytes` (the geom frees it).
    static void GiveExtraData(ZGEOM* geom, const std::string& bytes)
    {
        geom->CreateExData();
        auto* copy = new uint8_t[bytes.size()];
        std::memcpy(copy, bytes.data(), bytes.size());
        geom->m_pExData->m_pExtraInitData = reinterpret_cast<CHUNKFILE*>(copy);
    }
    // `object` written to a save game (or with `content` another kind of packed stream, with
    // names and tags) and read back from it.
    static std::string SaveGame(ZSerializable& object,
                                ISerializerStream::EContent content = ISerializerStream::CONTENT_SAVEGAME)
    {
        return SaveRecord("Event", object, content);
    }
    static void LoadGame(const std::string& bytes, ZSerializable& object) { LoadRecord("Event", bytes, object); }
    static bool Updating(const ZEventBase* event) { return (event->m_lEventFlags & ZEventBase::kFrameUpdate) != 0; }
    static unsigned short Msg(const char* name) { return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); }
    static bool Inactive(const ZGEOM* geom)
    {
        return (geom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive) != 0;
    }
};

}  // namespace kvntest
