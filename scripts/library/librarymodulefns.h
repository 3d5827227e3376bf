// The functions that only some level modules carry, and the module copies that one function of
// the library serves: a module asks for a function by its name and gets the library's record.
#pragma once

#include "scripts/library/librarymanifest.h"

#include <cstdint>

// PlayAnimationSegment: the animation; PlayInterpolatedAnimation: the animation, then what the
// interpolated play is given.
struct SLmSegmentArgs {
    int16_t m_nAnim;
};
struct SLmInterpolatedArgs {
    int16_t m_nAnim;
    float m_afPosition[3];
    float m_afDirection[3];
    float m_fFrame;
    float m_fStart;
    float m_fEnd;
    float m_fSpeed;
    uint32_t m_lFlags;
};
struct SLmWaitArgs {
    float m_fSeconds;
    float m_fEnd;  // the game time the wait ends
};
// The caller's first instance word holds these flags, its third the running animation; a caller
// whose class holds fewer than three words gets nothing started.
enum : uint32_t { kLmAwaitedAnimEnded = 1u << 1 };

float Alllevels_Module_PlayAnimationSegment(_ScriptState* ctx);
float Alllevels_Module_PlayInterpolatedAnimation(_ScriptState* ctx);
float Alllevels_Module_WaitSeconds(_ScriptState* ctx);
float Alllevels_Module_NoOpStub1(_ScriptState* ctx);

// The record that serves `name` in `module` (a module-only function, or a module's copy of a
// library function), or null where the module carries no such function.
_FUNCTIONCONTROLLER* LibraryModuleFunction(ELibraryModule module, SLibraryRecords& lib, const char* name);
