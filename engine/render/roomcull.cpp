/*
 * Turns element tests into calls of the visible callback, with two-bit codes as the step between.
 * Room parts are tested into one buffer and queued; when the next part does not fit, and at the
 * end, the queue is read in order and the buffer reset. Dynamic elements skip the queue: each
 * batch goes into a local array and is scanned at once. The bit scan takes no state argument, so a
 * callback must not start another scan.
 */
#include "engine/render/roomcull.h"

#include "engine/render/drawentries.h"
#include "engine/render/speedcheck.h"

#include <cstring>

namespace {

// Four two-bit codes fit in a byte, so this is the largest part that an empty buffer can take.
constexpr int32_t kBufferCodes = int32_t(kRoomCodeBufferBytes * 4);

// One part of a room that has been tested into the buffer and waits to be read.
struct SPending {
    int32_t m_lRoom;
    int32_t m_lFirst;    // the room's element index of the part's first code
    int32_t m_lCount;
    uint32_t m_lOffset;  // bytes into the buffer
};

struct SCodeBuffer {
    alignas(16) uint8_t m_aBytes[kRoomCodeBufferBytes];
    // A part is never empty and takes at least 16 bytes, so the slots cannot run out before the
    // bytes do.
    SPending m_aPending[kRoomCodeBufferBytes / 16];
    int32_t m_lPending = 0;
    uint32_t m_lUsed = 0;

    void Reset()
    {
        std::memset(m_aBytes, 0xFF, sizeof(m_aBytes));
        m_lPending = 0;
        m_lUsed = 0;
    }

    void Read(RoomCullVisibleFn visible, void* user)
    {
        for (int32_t i = 0; i < m_lPending; ++i) {
            const SPending& part = m_aPending[i];
            InitBits2Scan(reinterpret_cast<const uint32_t*>(m_aBytes + part.m_lOffset), part.m_lCount);
            for (int32_t j = FindNextBits2Scan(); j >= 0; j = FindNextBits2Scan())
                visible(user, part.m_lRoom, part.m_lFirst + j);
        }
        Reset();
    }
};

void TestPart(SCodeBuffer& buffer, const SRoomCullInput& room, int32_t roomIndex, int32_t first, int32_t count,
              const float (*planes)[4], RoomCullVisibleFn visible, void* user)
{
    const uint32_t bytes = RoomCodeBytes(count);
    if (buffer.m_lUsed + bytes > kRoomCodeBufferBytes)
        buffer.Read(visible, user);
    doSpeedCheck(room.m_pElements + first, count, room.m_pPlanes ? room.m_pPlanes : planes, room.m_pExits,
                 room.m_lExits, reinterpret_cast<uint64_t*>(buffer.m_aBytes + buffer.m_lUsed), room.m_pRotation,
                 room.m_pTranslation, nullptr);
    buffer.m_aPending[buffer.m_lPending++] = {roomIndex, first, count, buffer.m_lUsed};
    buffer.m_lUsed += bytes;
}

}  // namespace

void CullRoomsInBatches(const SRoomCullInput* rooms, int32_t roomCount, const float (*planes)[4],
                        RoomCullVisibleFn visible, void* user)
{
    // The buffer is static and shared by all calls: a callback that called this function again
    // would reset codes still being read.
    static SCodeBuffer s_Buffer;
    s_Buffer.Reset();
    for (int32_t r = 0; r < roomCount; ++r) {
        const SRoomCullInput& room = rooms[r];
        // A room of 10,000 elements gives parts of 8,192 and 1,808; the first fills the buffer, so
        // TestPart reads it out before testing the second.
        for (int32_t first = 0; first < room.m_lCount; first += kBufferCodes) {
            const int32_t count = room.m_lCount - first < kBufferCodes ? room.m_lCount - first : kBufferCodes;
            TestPart(s_Buffer, room, r, first, count, planes, visible, user);
        }
    }
    s_Buffer.Read(visible, user);
}

void CullDynamicsInBatches(const SRoomCullInput& room, int32_t roomIndex, const float (*planes)[4],
                           RoomCullVisibleFn visible, void* user)
{
    // A 64-bit word holds 32 codes, so 16 words cover a batch of 512.
    alignas(16) uint64_t codes[kRoomCullDynamicBatch / 32];
    for (int32_t first = 0; first < room.m_lCount; first += kRoomCullDynamicBatch) {
        const int32_t count =
            room.m_lCount - first < kRoomCullDynamicBatch ? room.m_lCount - first : kRoomCullDynamicBatch;
        doSpeedCheck(room.m_pElements + first, count, planes, room.m_pExits, room.m_lExits, codes, room.m_pRotation,
                     room.m_pTranslation, nullptr);
        InitBits2Scan(reinterpret_cast<const uint32_t*>(codes), count);
        // The scan counts from the start of the batch: with 1,100 elements the last batch starts
        // at 1,024, and its code 5 is element 1,029.
        for (int32_t j = FindNextBits2Scan(); j >= 0; j = FindNextBits2Scan())
            visible(user, roomIndex, first + j);
    }
}
