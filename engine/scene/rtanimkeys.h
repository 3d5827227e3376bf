// ZKeysDepack: the decompressor of the packed key streams of run-time matrix-and-position
// animations.
//
// A key stream is a width byte b followed by entries of b bits each, packed most significant bit
// first: entry n (from 1) occupies the b bits from bit (n - 1) x b of the bytes after the width
// byte; entry 0 is not stored and is 0. Two streams describe one channel:
//   sample-to-key: for sample c (1 .. samples - 1) the key that holds at or before c;
//   key-to-sample: for key k (1 ..) the sample at which it stands (key 0 stands at sample 0).
// Key tables hold three floats (positions) or four i16 scaled by 1/32512 (quaternions) per key.
//
// The evaluation trusts streams that Check() has accepted: every entry and key it reads lies
// inside the buffer, and each sample lies between its key and the next.
#pragma once

#include <cstdint>

class ZKeysDepack {
public:
    enum : unsigned { kMaxWidth = 17 };  // an entry and its starting bit fit 24 bits

    // Entry n of the stream (0 for n = 0).
    static unsigned ReadOffset(const unsigned char* stream, unsigned n);
    // The channel's value at sample position `position` (0 .. samples - 1).
    static void DepackV3(float* out, float position, unsigned samples, const unsigned char* sampleToKey,
                         const unsigned char* keyToSample, const unsigned char* table);
    static void DepackQ4(float* out, float position, unsigned samples, const unsigned char* sampleToKey,
                         const unsigned char* keyToSample, const unsigned char* table);
    // One i16 quaternion key (x, y, z, w) as four floats.
    static void DepackQuatKey(float* out, const unsigned char* key);

    // Whether one channel's streams and key table (keys of `keySize` bytes), at these offsets
    // of a buffer of `size` bytes, can be evaluated at every sample position of `samples`.
    static bool Check(const unsigned char* buffer, uint32_t size, unsigned samples, uint32_t sampleToKey,
                      uint32_t keyToSample, uint32_t table, unsigned keySize);
};
