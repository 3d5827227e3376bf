// An actor's saved path on arbitrary bytes: a 16-bit length and a navigation block of that
// length for the runtime the actor stands on, then patches (offset high, offset low, value) of
// the saved game of a small scene whose actor walks a path found on that block. The patched save
// is loaded over a fresh scene and the actor steps on: its program queue, queue entry, next path
// vertex and pending path result must stay within their bounds.
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"
#include "engine/actors/actor.h"
#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/locomotionstate.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void QuietPathLog(void*, int, SDL_LogPriority, const char*) {}

// The small scene with one actor standing at (100, 0, 100) of the runtime, its nodes placed.
struct SPathScene : kvnfuzz::SFuzzScene {
    explicit SPathScene(PF4::ZInterface* navigation)
    {
        m_pDb->m_pPathFinder = navigation;
        m_pDb->m_pEntityTracker = m_pTracker = new ZEntityTracker(navigation);
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Walk", ZGROUP::m_OldClassInfo.m_lKey, false));
        ZGEOM* geom = group ? group->CreateGeom("Walker", ZActor::kClass, false) : nullptr;
        if (!geom || !geom->IsA<ZActor>())
            return;
        m_rGroup = group->GetRef();
        m_rActor = geom->GetRef();
        auto* actor = static_cast<ZActor*>(geom);
        const float at[3] = {100.0f, 0.0f, 100.0f};
        PF4::ZLocation location;
        navigation->MapLocation(at, location);
        actor->m_EntityNode.m_lType = m_pTracker->m_alMetaIds[0];
        navigation->AddNode(&actor->m_EntityNode, location);
        actor->m_ReservationNode.m_lType = m_pTracker->m_alMetaIds[2];
        navigation->AddNode(&actor->m_ReservationNode, location);
        if (actor->m_pBoid)
            actor->m_pBoid->TeleportPosition(at);
    }
    ~SPathScene()
    {
        // The actor leaves the runtime and the tracker before they go.
        if (ZGEOM* group = ZGEOM::RefToPtr(m_rGroup))
            group->Delete();
        m_pDb->m_pEntityTracker = nullptr;
        m_pDb->m_pPathFinder = nullptr;
        delete m_pTracker;
    }
    ZActor* Actor() const
    {
        ZGEOM* geom = ZGEOM::RefToPtr(m_rActor);
        return geom && geom->IsA<ZActor>() ? static_cast<ZActor*>(geom) : nullptr;
    }
    std::string Save()
    {
        kvnfuzz::SStringOut out;
        {
            ZPackedOutput stream(out, nullptr,
                                 ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES),
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            stream.Exchange("GeomBuffer", *m_pBuffer);
            stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            stream.End();
        }
        return out.m_Data;
    }
    void Load(const std::string& saved)
    {
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pDb->m_bRestoringGame = true;
        stream.Exchange("GeomBuffer", *m_pBuffer);
        stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
        m_pDb->m_bRestoringGame = false;
    }

    ZEntityTracker* m_pTracker = nullptr;
    unsigned long m_rGroup = 0;
    unsigned long m_rActor = 0;
};

void Check(const ZActor& actor)
{
    const int size = actor.m_iProgramQueSize;
    if (size < 0 || size > ZActor::kProgramQueue)
        std::abort();
    if (actor.m_iQuePos < -1 || (size > 0 && actor.m_iQuePos >= size))
        std::abort();
    if (actor.HasPath() && (actor.m_iNextPathTarget < 0 || actor.m_iNextPathTarget >= actor.m_Path.Size()))
        std::abort();
    const int flag = actor.m_lPathDoneFlag;
    if (flag != 0 && flag != 1 && flag != 2 && flag != 4)
        std::abort();
}

// A few frames of the actor's position step, its tracker walking after the boid.
void Walk(ZActor& actor, kvntest::TestSysInterface& system)
{
    for (int frame = 0; frame < 4; ++frame) {
        ++system.m_lFrameCount;
        actor.UpdatePosition();
        if (actor.m_pBoid)
            actor.m_pBoid->MoveTracker(170.0f, 0.0f, 0.0f, system.m_fDeltaFrameTime);
        Check(actor);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietPathLog, nullptr), true);
    (void)quiet;
    static auto* s_pSys = new kvntest::TestSysInterface();
    s_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    if (size < 2)
        return 0;
    const size_t length = size_t(data[0]) | size_t(data[1]) << 8;
    data += 2, size -= 2;
    if (length > size)
        return 0;
    std::unique_ptr<PF4::ZInterface> navigation(PF4::CreatePathFinder(data, unsigned(length)));
    data += length, size -= length;
    ZActor::StaticReset();
    Locomotion::ZStates::StaticReset();
    ZActor::g_PerformFullUpdate = false;

    std::string saved;
    {
        SPathScene scene(navigation.get());
        ZActor* actor = scene.Actor();
        if (!actor)
            return 0;
        const float goal[3] = {700.0f, 0.0f, 500.0f};
        actor->SetEndAction(Locomotion::ZStates::kWounded);
        actor->MoveToPosition(goal, nullptr);
        Walk(*actor, *s_pSys);
        saved = scene.Save();
    }
    for (size_t i = 0; i + 2 < size && !saved.empty(); i += 3) {
        const size_t at = (size_t(data[i]) << 8 | size_t(data[i + 1])) % saved.size();
        saved[at] = char(data[i + 2]);
    }
    {
        SPathScene scene(navigation.get());
        scene.Load(saved);
        if (ZActor* actor = scene.Actor()) {
            Check(*actor);
            Walk(*actor, *s_pSys);
        }
    }
    return 0;
}
