// Alllevels_Baseboid, the base class of every boid script (birds, the alligator): three words that
// follow the boid's primary animation (started and left to run) and its secondary animation (the
// caller waits for its end), the class handler that notices their ends, and the player's geom in
// the class statics. Boids are moved by the engine's steering behaviours; their scripts only
// switch those on and off (the Ztk3Boid natives).
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstddef>
#include <cstdint>

// animEndFlags bits.
enum : uint32_t {
    kBbPrimaryEnded = 1u << 0,
    kBbSecondaryEnded = 1u << 1,
};

struct SBaseboidVars {
    uint32_t m_lAnimEndFlags;   // animEndFlags
    int32_t m_iPrimaryAnimId;   // primaryAnimId: 0 when none started or the start failed
    int32_t m_iSecondaryAnimId; // secondaryAnimId
};
static_assert(offsetof(SBaseboidVars, m_iSecondaryAnimId) == 8 && sizeof(SBaseboidVars) == 12);

struct SBaseboidStatics {
    uint32_t m_rTesker;  // savedTesker: asked for by Initialize at every attach
};

// The records of the animation functions.
struct SBbSegmentArgs {  // PlayPrimaryAnimationSegment, PlaySecondaryAnimationSegmentUntilDone
    int16_t m_nAnim;
    int32_t m_iFlags;
    float m_fFromFrame;
    float m_fToFrame;
    float m_fSpeed;
};
struct SBbClipArgs {  // PlaySecondaryAnimationClipUntilDone
    int16_t m_nAnim;
};
struct SBbInterpolatedArgs {  // PlaySecondaryInterpolatedAnimationUntilDone
    int16_t m_nAnim;
    float m_afPosition[3];
    float m_afDirection[3];
    float m_fAlignFrame;
    float m_fFromFrame;
    float m_fToFrame;
    float m_fSpeed;
    int32_t m_iFlags;
};

// The waiting animation functions of a boid class (the alligator declares its own copies).
struct SBbAnimFunctions {
    _FUNCTIONCONTROLLER m_SegmentUntilDone;
    _FUNCTIONCONTROLLER m_ClipUntilDone;
    _FUNCTIONCONTROLLER m_InterpolatedUntilDone;
};

// One module's records of the class.
struct SBaseboidRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    SBbAnimFunctions m_Anims;
    SBaseboidStatics m_Statics;
    SPcStaticRow m_aStaticRows[2];
    uint16_t m_aProperties[1];
    char m_szName[20];
};

void BaseboidUse(SBaseboidRecords* records);
SBaseboidRecords* BaseboidInUse();
SBaseboidVars* BaseboidVars(_ScriptState* ctx);
uint32_t BaseboidTesker();
// The natives of every boid class: the attached module's import slots, as the converter's.
#define BB_NATIVE(name) PC_NATIVE(name)

// A waiting loop cannot wait inside a message delivery, nor for a message no longer delivered.
inline bool BbCannotWait(const _ScriptState* ctx)
{
    return (ctx->m_nFlags & (_ScriptState::kHandler | _ScriptState::kNoMessages)) != 0;
}
inline constexpr float kBbWaitFrame = -7.0f;
// Callee buffers of the boid classes' functions that call.
inline constexpr uint16_t kBbCallee = 128;
// The record the next call's arguments go into.
#define BB_ARGS(L) (reinterpret_cast<KvFrame<L>*>(self->m_Header.m_pCallee)->m_Locals)

void Alllevels_Baseboid_Initialize();
void Alllevels_Baseboid_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Baseboid_root_run(_ScriptState* ctx);
// The root entry (it never waits): derived roots run it first.
void Alllevels_Baseboid_RootEnter(_ScriptState* ctx);
// Starts a segment as the primary animation and returns at once.
void Alllevels_Baseboid_PlayPrimaryAnimationSegment(_ScriptState* ctx, int16_t anim, int32_t flags, float fromFrame,
                                                   float toFrame, float speed);
float Alllevels_Baseboid_PlaySecondaryAnimationSegmentUntilDone(_ScriptState* ctx);
float Alllevels_Baseboid_PlaySecondaryAnimationClipUntilDone(_ScriptState* ctx);
float Alllevels_Baseboid_PlaySecondaryInterpolatedAnimationUntilDone(_ScriptState* ctx);

#define KVN_BB_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}
#define KVN_BB_ANIMS_INIT_                                                                                 \
    {KVN_BB_DESC_(Alllevels_Baseboid_PlaySecondaryAnimationSegmentUntilDone, SBbSegmentArgs),             \
     KVN_BB_DESC_(Alllevels_Baseboid_PlaySecondaryAnimationClipUntilDone, SBbClipArgs),                   \
     KVN_BB_DESC_(Alllevels_Baseboid_PlaySecondaryInterpolatedAnimationUntilDone, SBbInterpolatedArgs)}

// The class's records in a module: no base, no table, no properties, a root only.
#define KVN_BASEBOID_RECORDS_INIT(name)                                                                         \
    {{name.m_szName, sizeof(SBaseboidVars), 0, &name.m_Root, nullptr, nullptr, &Alllevels_Baseboid_ProcessMessage, \
      &Alllevels_Baseboid_Initialize, name.m_aStaticRows, nullptr, nullptr, nullptr, nullptr, name.m_aProperties}, \
     {&name.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                            \
     KVN_BB_DESC_(Alllevels_Baseboid_root_run, KvNoLocals),                                                       \
     KVN_BB_ANIMS_INIT_,                                                                                          \
     {0},                                                                                                         \
     {{static_cast<uint32_t>(sizeof(SBaseboidStatics)) << 8, 0, &name.m_Statics}, {5, 0, nullptr}},                \
     {6},                                                                                                         \
     "Alllevels_Baseboid"}
