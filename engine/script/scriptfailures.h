// What each row of the native interface table answers when its REF does not resolve: the
// result a native returns then (a word, a float, three floats, a record, or one of its own
// arguments).
// Made by the build from scriptinterfaces.tsv; the tests hold every native to it.
#pragma once

#include <cstdint>

struct ScriptFailure {
    char m_cResult;       // the signature's result letter: 'v', 'w', 'f' or 'm'
    int8_t m_nArg;        // >= 0: the result is the script argument in that word slot, unchanged
                          // (for 'm', the three floats that argument points at)
    int64_t m_lWord;      // 'w'
    float m_fFloat;       // 'f'
    float m_afVector[3];  // 'm'
    // 'm' rows whose native answers a whole record: its size in bytes (0: three floats), all zero
    // on failure but for the signed 32-bit field at m_nRecordField (-1: none), which holds
    // m_lRecordValue.
    uint16_t m_nRecordSize;
    int16_t m_nRecordField;
    int32_t m_lRecordValue;
};

extern const ScriptFailure g_aScriptFailures[];
