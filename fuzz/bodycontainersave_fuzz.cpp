// A body container's saved record read into a live container, which then runs. The first byte
// picks the road: even, the rest is a packed stream as a save file would hold it; odd, the rest
// fills the state, the lid and open times and the body's ref, saved with the packed writer, so
// the load sees well-formed streams with impossible contents. The loaded times must come back
// as numbers within the game clock's range before the frames turn them into ticks.
#include "engine/scene/eventbase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "fuzz/savefuzzscene.h"
#include "game/objects/bodycontainer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using kvnfuzz::Take;

struct SContainerFuzzScene : kvnfuzz::SSaveFuzzScene {
    CBodyContainer* NewContainer()
    {
        auto* crate = static_cast<ZGROUP*>(m_pDb->m_pRoot->CreateGeom("Crate", ZGROUP::m_OldClassInfo.m_lKey, false));
        if (!crate)
            return nullptr;
        ZGEOM* lid = crate->CreateGeom("Lid", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        // Added unstarted: it starts once its lid is set, as a scene's properties set it.
        ZEventBase::m_DefaultStatus = 0;
        auto* container = static_cast<CBodyContainer*>(crate->AddEvent("ZGEOM_BodyContainer"));
        ZEventBase::m_DefaultStatus = 5;
        if (!lid || !container)
            return nullptr;
        container->m_eStatus = ZEventBase::eStatusRunning;
        container->m_rLid = lid->GetRef();
        container->Init2();
        return container;
    }
};

bool Bounded(float seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0f && seconds <= CBodyContainer::kMaxSavedSeconds;
}

std::string ContainerImageFrom(SContainerFuzzScene& scene, const uint8_t* data, size_t size)
{
    CBodyContainer* container = scene.NewContainer();
    if (!container)
        return {};
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    int32_t state = 0, initial = 0;
    uint32_t body = 0;
    Take(at, end, state);
    Take(at, end, initial);
    Take(at, end, container->m_fAnimTime);
    Take(at, end, container->m_fOpenTime);
    Take(at, end, body);  // a ref that names nothing or a stale object
    container->m_eState = eBCState(state);
    container->m_eInitialState = eBCState(initial);
    container->m_rBody = body;
    std::string bytes = kvnfuzz::SaveRecord("Event", *container);
    ZGEOM::Delete(container->m_pGeom);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SContainerFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string stream = (data[0] & 1) ? ContainerImageFrom(s_Scene, data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    CBodyContainer* container = s_Scene.NewContainer();
    if (!container)
        __builtin_trap();
    kvnfuzz::LoadRecord(stream, "Event", *container);
    if (!Bounded(container->m_fAnimTime) || !Bounded(container->m_fOpenTime))
        __builtin_trap();
    // The container runs on what it read: frames, then an open and a close request.
    for (int i = 0; i < 40; ++i) {
        s_Scene.m_pSys->m_FrameTime.secs += 51;
        s_Scene.m_pSys->m_fDeltaFrameTime = 0.05f;
        container->FrameUpdate();
        if (i == 10)
            container->Command(CBodyContainer::kMsgContainerOpen, nullptr);
        if (i == 25)
            container->Command(CBodyContainer::kMsgContainerClose, nullptr);
    }
    CBodyContainer::SContainerState state{};
    container->Command(CBodyContainer::m_msgGetState.Id(), &state);
    ZGEOM::Delete(container->m_pGeom);
    return 0;
}
