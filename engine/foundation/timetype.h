// TIMETYPE: a game time as a signed 32-bit count of 1/1024 s.
#pragma once

#include <cstdint>

class ISerializerStream;

struct TIMETYPE {
    int32_t secs = 0;

    TIMETYPE() = default;
    explicit TIMETYPE(int32_t ticks) : secs(ticks) {}

    // Exchanges the one member as "secs".
    void LoadSave(ISerializerStream& stream);

    bool operator==(const TIMETYPE& other) const { return secs == other.secs; }
};
