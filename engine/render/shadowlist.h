// The shadow list of a frame: one set per light, naming the casters its shadow falls from and,
// per caster, the receivers the shadow can fall on. ZShadowListBuild writes it into a scratch
// buffer (normally g_Scratchpad) and ZShadowListUser reads it back in the order written.
//
// Layout (native 8-byte pointers): at 0 the set count (32-bit); from 4 the sets. A set: header
// of 24 bytes (light, end of the set's data, caster count, 4 bytes unused); per caster a header
// of 16 bytes (caster, receiver count, 4 bytes unused) and its receiver pointers. The builder
// writes only within the first `length` bytes and keeps its two candidate arrays (receivers,
// then casters; 128 pointers each) behind the first 4,096 bytes of the buffer.
#pragma once

#include <cstdint>

class ZBaseGeom;
class ZGEOM;
class ZOldDrawBase;
class CListUser;

// The records start 4 bytes into the buffer, so their pointers are not 8-byte aligned: the
// record types are packed and read through their members.
struct __attribute__((packed)) SShadowSetHeader {
    ZBaseGeom* m_pLight;
    unsigned char* m_pEnd;
    uint32_t m_lCasters;
    uint32_t m_lUnused;
};
static_assert(sizeof(SShadowSetHeader) == 24);

struct __attribute__((packed)) SShadowCasterHeader {
    ZBaseGeom* m_pCaster;
    uint32_t m_lReceivers;
    uint32_t m_lUnused;
};
static_assert(sizeof(SShadowCasterHeader) == 16);

struct __attribute__((packed)) SShadowReceiver {
    ZBaseGeom* m_pGeom;
};
static_assert(sizeof(SShadowReceiver) == 8);

class ZShadowListBuild {
public:
    static constexpr uint32_t kArea = 4096;
    static constexpr uint32_t kCandidates = 128;
    static constexpr uint32_t kCandidatesUsed = 127;
    // Bytes a buffer needs: the area and the two candidate arrays.
    static constexpr uint32_t kBufferBytes = kArea + 2 * kCandidates * sizeof(void*);

    explicit ZShadowListBuild(ZOldDrawBase* draw = nullptr) : m_pDraw(draw) {}

    void Init(unsigned char* buffer, uint32_t length);
    bool NewSetBegin(ZBaseGeom* light);
    bool NewCasterBegin(ZBaseGeom* caster);
    void RegisterReceiver(ZBaseGeom* receiver);
    void NewSetEnd();
    void Compile();
    static bool ValidateCaster(ZGEOM* geom);
    static bool ValidateReceiver(ZGEOM* geom);
    // A set for the light (a light geom record): its casters among the light's list members
    // and the receivers each one's shadow may reach.
    void ProcessLight(CListUser* memberLists, ZBaseGeom* light);
    // The boned geoms of the draw database under their room's character-shadow light.
    void ProcessEnvironment();

    uint32_t SetCount() const { return m_lSets; }

private:
    uint32_t Room() const { return uint32_t(m_pEnd - m_pCursor); }

    ZBaseGeom** m_ppReceivers = nullptr;
    ZBaseGeom** m_ppCasters = nullptr;
    unsigned char* m_pBuffer = nullptr;
    unsigned char* m_pReceiverSlots = nullptr;
    SShadowSetHeader* m_pSet = nullptr;
    SShadowCasterHeader* m_pCaster = nullptr;
    uint32_t m_lSets = 0;
    uint32_t m_lCasterCandidates = 0;
    uint32_t m_lReceiverCandidates = 0;
    unsigned char* m_pCursor = nullptr;
    unsigned char* m_pEnd = nullptr;
    ZOldDrawBase* m_pDraw;
};

class ZShadowListUser {
public:
    void Init(unsigned char* buffer)
    {
        m_pBuffer = buffer;
        m_pCursor = buffer + 4;
    }
    uint32_t GetNumSets() const;
    SShadowSetHeader* GetSetHeader();
    SShadowCasterHeader* GetCasterHeader();
    SShadowReceiver* GetReceiverBase(uint32_t n);

private:
    unsigned char* m_pBuffer = nullptr;
    unsigned char* m_pCursor = nullptr;
};

// The receivers' test: whether either triangle of the shadow quad (bottom, top, far top, far
// bottom; in the receiver's box frame) overlaps the box of these half sizes.
bool ShadowQuadOverlapsBox(const float* quad, const float* halfSize);
