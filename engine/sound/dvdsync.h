// ZDVDSync: the one gate a movie event passes before its movie starts. The registered event
// waits one tick of the system clock, the scene's sounds are paused, and only then may it play;
// only one event waits or plays at a time.
#pragma once

#include <cstdint>

class ZDVDSync {
public:
    // Registers the player with a request one tick ahead; false (nothing changes) while another
    // player is registered: a second movie never starts over a waiting or playing one.
    static bool Start(const void* player);
    // Asked every frame by the registered player: true once it may start.
    static bool Ready(const void* player);
    // Ends a session: a registered player's sounds are resumed and the gate cleared.
    static void Reset(bool flag);
    // Clears the gate and resumes the sounds when a player is registered (a movie stops).
    static void Release();
    static const void* Player() { return s_pPlayer; }

    static const void* s_pPlayer;
    static uint8_t s_bReady;
    static int32_t s_iRequestTime;
    static int32_t s_iAttractStart;
};
