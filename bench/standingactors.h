// Actors of the frame benchmarks: one of class T on the body scene's two-bone prim, in a group of
// its own at a place, class-initialised and standing where it was made (no paths); and one frame
// step of the scene's clock at the console tick of 30 a second.
#pragma once

#include "bench/actorsbodies.h"
#include "engine/actors/actor.h"
#include "host/frametiming.h"

#include <cstdio>

namespace kvnbench {

template <class T>
ZActor* MakeStandingActor(ZROOM* root, const float (&at)[3])
{
    auto* group = static_cast<ZGROUP*>(root->CreateGeom("g", ZGROUP::m_OldClassInfo.m_lKey, false));
    group->SetWorldPosition(at);
    ZGEOM* geom = group->CreateGeom("a", T::kClass, false);
    if (!geom || !geom->IsA<T>()) {
        std::fprintf(stderr, "actor frame bench: an actor was not made\n");
        return nullptr;
    }
    auto* actor = static_cast<ZActor*>(geom);
    actor->m_pBaseGeom->SetPrim(7);
    const unsigned long ref = actor->GetRef();
    actor->ClassInit();
    if (ZGEOM::RefToPtr(ref) != actor)
        return nullptr;
    actor->m_nInitStage = 5;
    return actor;
}

inline void StepConsoleFrame(kvntest::TestSysInterface* system)
{
    ++system->m_lFrameCount;
    system->m_FrameTime.secs += int32_t(kStep * 1024.0f);
    FrameRecord(kCyclesPerSecond / 30);
}

}  // namespace kvnbench
