// Desktop physics diagnostics: while KELVANE_TRACE_FRAMERATE is set (not empty, not "0") the
// ragdoll, rigid-body and cloth steps are timed and counted and one "physics: ..." summary line
// is logged a second; the in-game map reports its panning speed the same way. Also the
// settings switch of the desktop physics. Main thread only.
#pragma once

#include <cstdint>

// Kinds of timed steps and counted events.
enum EPhysicsTrace : int {
    ePhysicsTraceRagdollStep = 0,
    ePhysicsTraceRigidMove = 1,
    ePhysicsTraceClothStep = 2,
    ePhysicsTraceRagdollSkipped = 3,
    ePhysicsTraceRagdollActivated = 4,
    ePhysicsTraceRagdollRested = 5,
    ePhysicsTraceRigidRested = 6,
    ePhysicsTraceKinds = 7,
};

// The settings flag pc_physics (the richer desktop behaviour).
bool PcPhysics();

// The performance counter, or 0 while tracing is off.
uint64_t PhysicsTraceBegin();
// Adds the time since `start` to the kind and counts one call; nothing for a start of 0.
void PhysicsTraceEnd(int kind, uint64_t start);
void PhysicsTraceCount(int kind);
void PhysicsTraceVertices(const char* name, uint64_t ref, uint32_t vertices);
void FrameRateTraceMapPan(float pan);

// For tests: forgets the cached switch and every sum.
void PhysicsTraceResetForTests();
