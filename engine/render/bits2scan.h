// The scan over a room's two-bit culling codes (16 codes per 32-bit word, low bits first) and
// the layout of the views' code buffer: each room's codes start on a 16-byte boundary.
#pragma once

#include <cstdint>

struct SRoomCullElement;
struct ZExitViewEntry;

// The scan state; one scan runs at a time.
extern const uint32_t* g_pCurrentScan;
extern uint32_t g_lCurrentValue;
extern int32_t g_lCurrentPos;
extern int32_t g_lNrBits2;

// Starts a scan of count codes at code 0.
void InitBits2Scan(const uint32_t* codes, int32_t count);
// The index of the next code whose bit 0x02 is clear (not outside), or -1 at the end.
int32_t FindNextBits2Scan();

// The bytes a room of count elements takes in the code buffer: 16 × ceil(2 × count / 128).
inline uint32_t RoomCodeBytes(int32_t count)
{
    return count <= 0 ? 0u : 16u * ((2u * uint32_t(count) + 127u) / 128u);
}

// The code buffer of one list fill: 2,048 bytes (8,192 codes), all ones when a fill begins.
constexpr uint32_t kRoomCodeBufferBytes = 2048;
