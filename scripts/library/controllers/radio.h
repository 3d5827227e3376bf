// Alllevels_Radiocontroller, the script of a radio: it plays a list of four sounds at its own
// geom (repeating one, or cycling through them in order or at random), switches channel on
// request, plays its arrival list when the player arrives, and falls silent when switched off or
// destroyed. Track indices outside 0-3 read as empty entries: nothing is played for them.
#pragma once

#include "engine/script/scriptkit.h"

#include <cstddef>
#include <cstdint>

// radioFlags bits.
enum : uint32_t {
    kRadioDestroyed = 1u << 0,
    kRadioSequential = 1u << 1,
    kRadioArrivalPlaying = 1u << 2,
    kRadioCycle = 1u << 3,
};
inline constexpr int kRadioTracks = 4;
inline constexpr float kRadioCycleSeconds = 30.0f;
// A wait of one frame (the runtime's one-frame code).
inline constexpr float kRadioNextFrame = -7.0f;

struct SRadioVars {
    uint32_t m_lRadioFlags;                          // radioFlags
    uint32_t m_hCurrentSound;                        // currentSound
    int32_t m_iCurrentTrack;                         // currentTrack
    int32_t m_iRequestedTrack;                       // requestedTrack
    float m_fTrackPause;                             // trackPause
    float m_fArrivalPause;                           // arrivalPause
    float m_fTrackStartTime;                         // trackStartTime
    uint32_t m_alTracks[kRadioTracks];               // tracks
    uint32_t m_alArrivalTracks[kRadioTracks];        // arrivalTracks
    uint32_t m_alArrivalTrackProperties[kRadioTracks];  // arrivalTrackProperties
    uint32_t m_alTrackProperties[kRadioTracks];      // trackProperties
    uint32_t m_lSwitchSound;                         // switchSound
};
static_assert(offsetof(SRadioVars, m_fTrackStartTime) == 24 && offsetof(SRadioVars, m_alTracks) == 28 &&
              offsetof(SRadioVars, m_alArrivalTrackProperties) == 60 && offsetof(SRadioVars, m_lSwitchSound) == 92 &&
              sizeof(SRadioVars) == 96);

// The state block: the sound of the track ChooseNextTrackState plays.
struct SRadioStateVars {
    uint32_t m_lSound;
};

// PlayTrackState's run: the switch sound's ref.
struct SRadioSwitchLocals {
    uint32_t m_hSwitch;
};

struct SRadioRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_PlayTrack;
    _FUNCTIONCONTROLLER m_PlayTrackRun;
    _STATECONTROLLER m_ChooseNextTrack;
    _FUNCTIONCONTROLLER m_ChooseNextTrackRun;
    _FUNCTIONCONTROLLER m_ChooseNextTrackDestroy;
    _STATECONTROLLER m_TeskerArriving;
    _FUNCTIONCONTROLLER m_TeskerArrivingEnter;
    _FUNCTIONCONTROLLER m_TeskerArrivingRun;
    _STATECONTROLLER m_RadioOff;
    _FUNCTIONCONTROLLER m_RadioOffRun;
    _STATECONTROLLER m_RadioDestroyed;
    _FUNCTIONCONTROLLER m_RadioDestroyedEnter;
    _FUNCTIONCONTROLLER m_RadioDestroyedRun;
    uint16_t m_aProperties[4];
    char m_szName[32];
};

void RadioUse(SRadioRecords* records);
SRadioRecords* RadioInUse();
SRadioVars* RadioVars(_ScriptState* ctx);

void Alllevels_Radiocontroller_Imports(_ScriptState* root);
void Alllevels_Radiocontroller_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Radiocontroller_RadioDestroyedState_messages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Radiocontroller_root_run(_ScriptState* ctx);
float Alllevels_Radiocontroller_PlayTrackState_run(_ScriptState* ctx);
float Alllevels_Radiocontroller_ChooseNextTrackState_run(_ScriptState* ctx);
float Alllevels_Radiocontroller_ChooseNextTrackState_destroy(_ScriptState* ctx);
float Alllevels_Radiocontroller_TeskerArrivingState_enter(_ScriptState* ctx);
float Alllevels_Radiocontroller_TeskerArrivingState_run(_ScriptState* ctx);
float Alllevels_Radiocontroller_RadioOffState_run(_ScriptState* ctx);
float Alllevels_Radiocontroller_RadioDestroyedState_enter(_ScriptState* ctx);
float Alllevels_Radiocontroller_RadioDestroyedState_run(_ScriptState* ctx);
// The functions that never wait.
void Alllevels_Radiocontroller_StopCurrentSound(_ScriptState* ctx);
bool Alllevels_Radiocontroller_IsTrackAvailable(_ScriptState* ctx, int32_t index);
int32_t Alllevels_Radiocontroller_ChooseRandomAvailableTrack(_ScriptState* ctx);

#define KVN_RADIO_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>() < kKvMinCallee ? kKvMinCallee : KvFrameSize<Locals>(), 0, 0, nullptr}
#define KVN_RADIO_STATE_(name, run, enter, exit, handler) {run, enter, exit, handler, nullptr, 2, 1, 0, &name.m_Root, nullptr}

// Properties: the four tracks, the four arrival tracks and the switch sound (4 bytes each), the
// cycle and sequential bytes, the two pauses.
#define KVN_RADIO_RECORDS_INIT(name)                                                                          \
    {{name.m_szName, sizeof(SRadioVars), sizeof(SRadioStateVars), &name.m_Root, nullptr, nullptr,              \
      &Alllevels_Radiocontroller_ProcessMessage, nullptr, nullptr, &Alllevels_Radiocontroller_Imports, nullptr, \
      nullptr, nullptr, name.m_aProperties},                                                                  \
     {&name.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                        \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_root_run, KvNoLocals),                                         \
     KVN_RADIO_STATE_(name, &name.m_PlayTrackRun, nullptr, nullptr, nullptr),                                 \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_PlayTrackState_run, SRadioSwitchLocals),                       \
     KVN_RADIO_STATE_(name, &name.m_ChooseNextTrackRun, nullptr, &name.m_ChooseNextTrackDestroy, nullptr),    \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_ChooseNextTrackState_run, KvNoLocals),                         \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_ChooseNextTrackState_destroy, KvNoLocals),                     \
     KVN_RADIO_STATE_(name, &name.m_TeskerArrivingRun, &name.m_TeskerArrivingEnter, nullptr, nullptr),        \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_TeskerArrivingState_enter, KvNoLocals),                        \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_TeskerArrivingState_run, KvNoLocals),                          \
     KVN_RADIO_STATE_(name, &name.m_RadioOffRun, nullptr, nullptr, nullptr),                                  \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_RadioOffState_run, KvNoLocals),                                \
     KVN_RADIO_STATE_(name, &name.m_RadioDestroyedRun, &name.m_RadioDestroyedEnter, nullptr,                  \
                      &Alllevels_Radiocontroller_RadioDestroyedState_messages),                               \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_RadioDestroyedState_enter, KvNoLocals),                        \
     KVN_RADIO_DESC_(Alllevels_Radiocontroller_RadioDestroyedState_run, KvNoLocals),                          \
     {(9 << 3) | 2, (2 << 3) | 0, (2 << 3) | 3, 6},                                                           \
     "Alllevels_Radiocontroller"}
