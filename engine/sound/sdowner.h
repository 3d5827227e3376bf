// ZSDOwner: a game object's sound set: the sounds of an enumerated sound set (audio type 5) of
// the scene's packed sound data, played by enumeration value, optionally one at a time. And the
// functions that stop or delete a sound by ref and clear the ref.
#pragma once

#include "engine/foundation/proptemplate.h"

#include <cstdint>

class ZGEOM;
class ZSoundObject;

class ZSDOwner {
public:
    ZSDOwner();
    ~ZSDOwner() = default;

    ZSoundObject* PlaySound(int value, ZGEOM& geom, ZSoundObject* reuse);
    ZSoundObject* PlaySound(int value);
    void StopCurrentSound();
    uint32_t GetSoundFromEnumIndex(int value) const;
    uint32_t GetEnumSize() const;
    void AllowSounds();

    uint32_t m_lSet = 0;
    uint8_t m_bMode = 0;
    float m_fBlockedUntil = 0.0f;
    uint32_t m_lCurrentSound = 0;

private:
    bool Blocked() const;
};

namespace Audio {
void StopSound(unsigned int& ref);
void DeleteSound(unsigned int& ref);
}  // namespace Audio

// A sound set held by an event as a property: absent (null) or an owned set, exchanged as its
// set offset (u32); a set offset of 0 leaves no set.
namespace RTP {
template <>
struct Exchanger<ZSDOwner*> {
    static void Load(ISerializerStream& stream, const char* name, ZSDOwner*& owner);
    static void Save(ISerializerStream& stream, const char* name, ZSDOwner*& owner);
};
}  // namespace RTP
