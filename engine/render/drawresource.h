// ZOldDrawResource: the 8-byte header every draw entry and view entry begins with: the frame of
// its last enter or leave, its kind, its flags and its slot in the draw database's release
// queue.
#pragma once

#include <cstdint>

enum EDrawKind : uint8_t {
    eDrawKindCamera = 1,
    eDrawKindRoom = 2,
    eDrawKindGeom = 3,
    eDrawKindLight = 4,
    eDrawKindPrim = 5,
    eDrawKindPrimInstance = 6,
    eDrawKindTexture = 7,
};

enum : uint8_t {
    kDrawFlagInUse = 0x01,
    kDrawFlagAllocated = 0x02,
    kDrawFlagCreated = 0x10,
    kDrawFlagCameraMessages = 0x20,
    kDrawFlagDrawBufferControl = 0x40,
    kDrawFlagsNew = kDrawFlagAllocated | kDrawFlagCreated,
};

constexpr uint16_t kDrawNotQueued = 0xFFFF;

struct ZOldDrawResource {
    explicit ZOldDrawResource(uint8_t kind) : m_nKind(kind) {}

    bool InUse() const { return (m_nFlags & kDrawFlagInUse) != 0; }

    int32_t m_iFrame = 0;
    uint8_t m_nKind;
    uint8_t m_nFlags = kDrawFlagsNew;
    uint16_t m_nQueueSlot = kDrawNotQueued;
};
static_assert(sizeof(ZOldDrawResource) == 8);

// A name for the log lines of the fatal traps.
const char* DrawKindName(uint8_t kind);
