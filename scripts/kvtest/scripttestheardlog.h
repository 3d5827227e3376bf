// Kvtest_HeardLog: a class of the KVTEST module that keeps every message its instance hears, in
// the order heard: the id, whether a payload came with it, and the first bytes of the payload
// as the handler sees it (the script's 32-bit layout, the rest of the handler's buffer zero).
// Tests put it on the objects a sender messages and read g_aHeardLog afterwards.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

struct SHeardLog {
    uint32_t m_rGeom;      // the hearing instance's geom
    uint16_t m_nId;
    bool m_bPayload;
    uint8_t m_aBytes[16];  // the payload's first 16 bytes (zeros without one)
};

inline constexpr int kHeardLogMax = 32;
extern SHeardLog g_aHeardLog[kHeardLogMax];
extern int g_iHeardLog;

extern _SCRIPTCREATOR g_HeardLog;

}  // namespace KvTest
