// Shared by the script fuzz targets: the fuzz input as a cursor the harness reads its messages
// from, and the natives' answers taken from what follows in it.
#pragma once

#include "engine/script/scriptcall.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scriptanswerfuzz {

inline const uint8_t* s_pData = nullptr;
inline size_t s_lLeft = 0;

inline uint32_t Take32()
{
    uint32_t w = 0;
    size_t n = s_lLeft < 4 ? s_lLeft : 4;
    std::memcpy(&w, s_pData, n);
    s_pData += n;
    s_lLeft -= n;
    return w;
}

inline uint8_t Take8()
{
    if (s_lLeft == 0)
        return 0;
    --s_lLeft;
    return *s_pData++;
}

// Every native answers from the input: a word, a float, or three floats through the result
// pointer. A word or float starts with a byte: below 0x80 it is a small answer (a word 0 or 1, a
// float of ten times the byte, so the rules' tests at 150, 300 and 500 units are reached), else
// the next four bytes are the whole value.
inline uint32_t AnswerFromInput(const ScriptInterface* row, ScriptCall* call)
{
    const char result = row->m_pSignature ? row->m_pSignature[0] : 'v';
    if (result == 'm') {
        if (auto* out = reinterpret_cast<float*>(call->m_aWords[0])) {
            for (int i = 0; i < 3; ++i) {
                uint32_t w = Take32();
                std::memcpy(&out[i], &w, 4);
            }
        }
    } else if (result == 'f') {
        const uint8_t b = Take8();
        if (b < 0x80) {
            call->m_fFloatResult = 10.0f * static_cast<float>(b);
        } else {
            uint32_t w = Take32();
            std::memcpy(&call->m_fFloatResult, &w, 4);
        }
    } else {
        const uint8_t b = Take8();
        call->m_lWordResult = b < 0x80 ? (b & 1u) : Take32();
    }
    return 1;
}

}  // namespace scriptanswerfuzz
