/*
 * Walks two-bit codes through global state, so InitBits2Scan must precede FindNextBits2Scan and a
 * second scan replaces the first.
 */
#include "engine/render/bits2scan.h"

const uint32_t* g_pCurrentScan = nullptr;
uint32_t g_lCurrentValue = 0;
int32_t g_lCurrentPos = 0;
int32_t g_lNrBits2 = 0;

void InitBits2Scan(const uint32_t* codes, int32_t count)
{
    g_pCurrentScan = codes;
    g_lCurrentPos = 0;
    g_lNrBits2 = count;
    g_lCurrentValue = count > 0 ? codes[0] : 0;
}

int32_t FindNextBits2Scan()
{
    while (g_lCurrentPos < g_lNrBits2) {
        const int32_t pos = g_lCurrentPos++;
        // Position 16 loads word 1; position 17 then reads bits 2 and 3 of it.
        if ((pos & 15) == 0)
            g_lCurrentValue = g_pCurrentScan[pos >> 4];
        const uint32_t code = (g_lCurrentValue >> ((pos & 15) * 2)) & 3;
        if (!(code & 2))
            return pos;
    }
    return -1;
}
