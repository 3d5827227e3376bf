// Alllevels_Tvcontroller, the script of a television set: up to four channels, each a screen geom
// shown while the channel is on and a sound-emitter geom driven with it (activate 2152, deactivate
// 2153), and an arrival program shown when the player arrives. Channel indices outside 0-3 read as
// empty entries: nothing is hidden, shown or played for them.
#pragma once

#include "engine/script/scriptkit.h"

#include <cstddef>
#include <cstdint>

// tvFlags bits.
enum : uint32_t {
    kTvDestroyed = 1u << 0,
    kTvArrivalOn = 1u << 1,
    kTvRandom = 1u << 2,
    kTvChannelJustShown = 1u << 3,
};
inline constexpr int kTvChannels = 4;
inline constexpr int32_t kTvArrivalChannel = 99;
inline constexpr float kTvFirstHoldSeconds = 5.0f;
inline constexpr float kTvRandomSoundSeconds = 30.0f;
// A wait of one frame (the runtime's one-frame code): a sleep of 0 would resume within the same
// frame while the run's budget lasts.
inline constexpr float kTvNextFrame = -7.0f;

struct STvVars {
    uint32_t m_lTvFlags;                        // tvFlags
    int32_t m_iCurrentChannel;                  // currentChannel
    int32_t m_iRequestedChannel;                // requestedChannel
    int32_t m_iSavedChannel;                    // savedChannel
    float m_fChannelTime;                       // channelTime
    uint32_t m_arChannelScreens[kTvChannels];   // channelScreens
    uint32_t m_arChannelSounds[kTvChannels];    // channelSounds
    uint32_t m_arScreenProperties[kTvChannels]; // screenProperties
    uint32_t m_rArrivalScreen;                  // arrivalScreen
    uint32_t m_arSoundProperties[kTvChannels];  // soundProperties
    uint32_t m_rArrivalSound;                   // arrivalSound
};
static_assert(offsetof(STvVars, m_fChannelTime) == 16 && offsetof(STvVars, m_arChannelScreens) == 20 &&
              offsetof(STvVars, m_rArrivalScreen) == 68 && offsetof(STvVars, m_rArrivalSound) == 88 &&
              sizeof(STvVars) == 92);

// The state block.
struct STvStateVars {
    uint32_t m_rActiveSound;        // activeSound
    uint32_t m_hActiveSoundObject;  // activeSoundObject
};

// The root run's emitter index (it yields between emitters when the run's time is spent).
struct STvRootLocals {
    int32_t m_iEmitter;
};

// ChooseNextChannelState's run: whether this pass has waited.
struct STvPassLocals {
    uint32_t m_lWaited;
};

struct STvRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_ShowChannel;
    _FUNCTIONCONTROLLER m_ShowChannelRun;
    _STATECONTROLLER m_ChooseNextChannel;
    _FUNCTIONCONTROLLER m_ChooseNextChannelEnter;
    _FUNCTIONCONTROLLER m_ChooseNextChannelRun;
    _FUNCTIONCONTROLLER m_ChooseNextChannelDestroy;
    _STATECONTROLLER m_TeskerArriving;
    _FUNCTIONCONTROLLER m_TeskerArrivingEnter;
    _FUNCTIONCONTROLLER m_TeskerArrivingRun;
    _STATECONTROLLER m_TvOff;
    _FUNCTIONCONTROLLER m_TvOffRun;
    _STATECONTROLLER m_TvDestroyed;
    _FUNCTIONCONTROLLER m_TvDestroyedEnter;
    _FUNCTIONCONTROLLER m_TvDestroyedRun;
    uint16_t m_aProperties[3];
    char m_szName[24];
};

void TvUse(STvRecords* records);
STvRecords* TvInUse();
STvVars* TvVars(_ScriptState* ctx);

void Alllevels_Tvcontroller_Imports(_ScriptState* root);
void Alllevels_Tvcontroller_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Tvcontroller_TvDestroyedState_messages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Tvcontroller_root_run(_ScriptState* ctx);
float Alllevels_Tvcontroller_ShowChannelState_run(_ScriptState* ctx);
float Alllevels_Tvcontroller_ChooseNextChannelState_enter(_ScriptState* ctx);
float Alllevels_Tvcontroller_ChooseNextChannelState_run(_ScriptState* ctx);
float Alllevels_Tvcontroller_ChooseNextChannelState_destroy(_ScriptState* ctx);
float Alllevels_Tvcontroller_TeskerArrivingState_enter(_ScriptState* ctx);
float Alllevels_Tvcontroller_TeskerArrivingState_run(_ScriptState* ctx);
float Alllevels_Tvcontroller_TvOffState_run(_ScriptState* ctx);
float Alllevels_Tvcontroller_TvDestroyedState_enter(_ScriptState* ctx);
float Alllevels_Tvcontroller_TvDestroyedState_run(_ScriptState* ctx);
// The functions that never wait.
bool Alllevels_Tvcontroller_IsChannelAvailable(_ScriptState* ctx, int32_t index);
int32_t Alllevels_Tvcontroller_ChooseRandomAvailableChannel(_ScriptState* ctx);
void Alllevels_Tvcontroller_DeactivateCurrentChannel(_ScriptState* ctx);

#define KVN_TV_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>() < kKvMinCallee ? kKvMinCallee : KvFrameSize<Locals>(), 0, 0, nullptr}
#define KVN_TV_STATE_(name, run, enter, exit, handler) {run, enter, exit, handler, nullptr, 2, 1, 0, &name.m_Root, nullptr}

// Properties: screen and sound of each channel in turn, the arrival screen and sound (ten geoms),
// then the random byte.
#define KVN_TV_RECORDS_INIT(name)                                                                              \
    {{name.m_szName, sizeof(STvVars), sizeof(STvStateVars), &name.m_Root, nullptr, nullptr,                     \
      &Alllevels_Tvcontroller_ProcessMessage, nullptr, nullptr, &Alllevels_Tvcontroller_Imports, nullptr,       \
      nullptr, nullptr, name.m_aProperties},                                                                   \
     {&name.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                         \
     KVN_TV_DESC_(Alllevels_Tvcontroller_root_run, STvRootLocals),                                             \
     KVN_TV_STATE_(name, &name.m_ShowChannelRun, nullptr, nullptr, nullptr),                                   \
     KVN_TV_DESC_(Alllevels_Tvcontroller_ShowChannelState_run, KvNoLocals),                                    \
     KVN_TV_STATE_(name, &name.m_ChooseNextChannelRun, &name.m_ChooseNextChannelEnter,                         \
                   &name.m_ChooseNextChannelDestroy, nullptr),                                                 \
     KVN_TV_DESC_(Alllevels_Tvcontroller_ChooseNextChannelState_enter, KvNoLocals),                            \
     KVN_TV_DESC_(Alllevels_Tvcontroller_ChooseNextChannelState_run, STvPassLocals),                              \
     KVN_TV_DESC_(Alllevels_Tvcontroller_ChooseNextChannelState_destroy, KvNoLocals),                          \
     KVN_TV_STATE_(name, &name.m_TeskerArrivingRun, &name.m_TeskerArrivingEnter, nullptr, nullptr),            \
     KVN_TV_DESC_(Alllevels_Tvcontroller_TeskerArrivingState_enter, KvNoLocals),                               \
     KVN_TV_DESC_(Alllevels_Tvcontroller_TeskerArrivingState_run, KvNoLocals),                                 \
     KVN_TV_STATE_(name, &name.m_TvOffRun, nullptr, nullptr, nullptr),                                         \
     KVN_TV_DESC_(Alllevels_Tvcontroller_TvOffState_run, KvNoLocals),                                          \
     KVN_TV_STATE_(name, &name.m_TvDestroyedRun, &name.m_TvDestroyedEnter, nullptr,                            \
                   &Alllevels_Tvcontroller_TvDestroyedState_messages),                                         \
     KVN_TV_DESC_(Alllevels_Tvcontroller_TvDestroyedState_enter, KvNoLocals),                                  \
     KVN_TV_DESC_(Alllevels_Tvcontroller_TvDestroyedState_run, KvNoLocals),                                    \
     {(10 << 3) | 5, (1 << 3) | 0, 6},                                                                         \
     "Alllevels_Tvcontroller"}
