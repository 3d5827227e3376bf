// The state of kvn.projectiles and kvn.ghost: fixed arrays in the runtime record (luastate.h);
// only a ghost's path and the recording buffer are allocated.
#pragma once

#include <cstdint>

constexpr int kModProjectiles = 32;
constexpr int kModGhosts = 16;
constexpr int kModGhostSamples = 3600;
constexpr float kModGhostSampleSeconds = 0.1f;

struct SModProjectile {
    uint8_t m_bUsed;
    char m_szId[32];
    char m_szModel[128];      // empty: drawn as a sphere
    char m_szOwner[64];
    float m_fX, m_fY, m_fZ;
    float m_fVx, m_fVy, m_fVz;
    float m_fGravity;         // added to vy per second
    float m_fBounce;          // 0 to 0.95
    float m_fRadius;
    float m_fLife;            // seconds
    uint32_t m_uColour;       // 0xRRGGBB
    int32_t m_iOnHit;         // registry reference, -2 for none
    uint32_t m_uSerial;       // which spawn the slot holds: a callback may empty it and spawn anew
};

struct SModGhostSample {
    float m_fT, m_fX, m_fY, m_fZ;
};

struct SModGhost {
    uint8_t m_bUsed;
    char m_szName[48];
    char m_szLabel[64];
    uint32_t m_uTieColour;
    float m_fX, m_fY, m_fZ;
    float m_fPrevX, m_fPrevY, m_fPrevZ;
    float m_fYaw;
    float m_fPhase;
    uint8_t m_bArmed;
    float m_fPlayTime;
    uint8_t m_bLoop;
    uint8_t m_bPlaying;
    SModGhostSample* m_pPath;
    int32_t m_iSamples;
    // The segment the last step found: play time only grows between loops, so on a path whose
    // times never fall the search for the first segment ending at or after it starts there (and
    // from the start after a wrap); -1 for other paths, searched from the start.
    int32_t m_iSegment;
};

struct SModGhostRecording {
    uint8_t m_bRecording;
    SModGhostSample* m_pSamples;    // kModGhostSamples, kept until shutdown
    int32_t m_iCount;
    float m_fTime;
    float m_fSinceSample;
};

struct SModSimState {
    SModProjectile m_aProjectiles[kModProjectiles];
    SModGhost m_aGhosts[kModGhosts];
    SModGhostRecording m_Recording;
};

// One ghost's playback step and its drawing (apighost.cpp).
void ModGhostAdvance(SModGhost& ghost, float dt);
void ModGhostDraw(SModGhost& ghost);
// The prop id that draws projectile n: the byte 1, "projectile" and n.
void ModProjectilePropId(int slot, char* buffer, int size);
