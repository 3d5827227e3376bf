// The recorded cuts of a cut-sequence camera ("CUTS" chunk of the camera object) and the pure
// arithmetic played from them: key interpolation and the full-screen fade's alpha.
//
// Chunk data, little-endian: version (2), cut count N, N cut records of 52 bytes, then the keys
// of cut 0, of cut 1 and so on (56 bytes each: frame, position, orientation, field of view).
#pragma once

#include <cstdint>

struct CHUNKFILE;

// One camera key as read from the chunk.
struct SCutKey {
    uint32_t m_lFrame;
    float m_vPos[3];
    float m_mRot[9];
    float m_fFOV;   // radians
};

struct SCut {
    uint32_t m_lKeys;          // key count; also the cut's length in frames for the fade
    uint32_t m_lFadeIn;        // frames, 0 = none
    uint32_t m_lFadeOut;       // frames, 0 = none
    uint32_t m_lFadeInColor;   // top byte replaced by the alpha
    uint32_t m_lFadeOutColor;
    uint32_t m_lBackColor;
    uint32_t m_lUnused;
    float m_fNear;
    float m_fFar;
    float m_fFogStart;
    float m_fFogEnd;
    bool m_bFog;
    bool m_bFlag10000;
    bool m_bUnused;
    const uint8_t* m_pKeys;    // m_lKeys records of 56 bytes inside the chunk; null without keys

    // Key i (i < m_lKeys).
    SCutKey Key(uint32_t i) const;
    uint32_t KeyFrame(uint32_t i) const;
};

// The chunk id: C, U, T, S from the most significant byte down.
constexpr int kCutsChunk = 0x43555453;
constexpr uint32_t kCutRecordSize = 52;
constexpr uint32_t kCutKeySize = 56;

// Reads the cuts of a "CUTS" chunk into a new array (free with delete[]); its count in `count`.
// Null with count 0 for no chunk, a version other than 2, or a chunk whose records or keys do
// not fit inside it (one log line then). The cuts point into the chunk, which must outlive them.
SCut* CutsRead(const CHUNKFILE* chunk, uint32_t* count);

// The camera between keys a and b at cut-sequence frame t: position, orientation (before the
// base correction) and field of view in radians.
void CutsInterpolate(const SCutKey& a, const SCutKey& b, float t, float* position, float* matrix, float* fov);

// The fade colour at frame e of the fade of `cut` (e counted from the fade's start): true with
// the colour word (alpha in the top byte) when something is drawn. `over` is set when the fade
// has ended (e past the cut, or a cut without fades).
bool CutsFadeColor(const SCut& cut, float e, uint32_t* color, bool* over);
