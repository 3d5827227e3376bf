// The memory streams that carry an engine save image, and the provider that hands stored blocks
// (of a quick save, a save slot or the emulated memory card) back to the engine's restore.
#pragma once

#include "engine/foundation/bytestream.h"
#include "engine/scene/enginesave.h"

#include <cstdint>

class ZMemOutputStream : public IOutputStream {
public:
    ZMemOutputStream() = default;
    ~ZMemOutputStream() override;
    ZMemOutputStream(const ZMemOutputStream&) = delete;
    ZMemOutputStream& operator=(const ZMemOutputStream&) = delete;

    // Appends; the buffer grows from 32,768 bytes by doubling. A failed growth drops this and
    // every later write.
    void Write(const void* src, unsigned long n) override;

    unsigned char* m_pData = nullptr;
    uint64_t m_uSize = 0;
    uint64_t m_uCapacity = 0;
    bool m_bFailed = false;
};

class ZQuickSaveBufferStream : public ZMemOutputStream {};

class ZMemInputStream : public IInputStream {
public:
    // Takes the bytes (SDL_malloc'd; null for an empty stream).
    ZMemInputStream(unsigned char* data, uint64_t size) : m_pData(data), m_uSize(data ? size : 0) {}
    ~ZMemInputStream() override;
    ZMemInputStream(const ZMemInputStream&) = delete;
    ZMemInputStream& operator=(const ZMemInputStream&) = delete;

    long Read(void* dst, unsigned long n) override;

    unsigned char* m_pData;
    uint64_t m_uSize;
    uint64_t m_uPosition = 0;
};

// Names: plain card file names, or "kvnprofile:quicksave:control|data" and
// "kvnprofile:slot:N:control|data" over the profile file at the pending load path.
class ZLoadGameInfoPS2 : public ZLoadGameInfoBase {
public:
    IInputStream* CreateStream(const char* name) override;
};

// The profile file whose blocks the next load reads.
extern char s_szPendingLoadPath[1024];
// Makes a provider in static storage (it outlives the reload) with the two names.
ZLoadGameInfoPS2* SaveMakeLoadGameInfo(void* storage, const char* control, const char* data);
constexpr unsigned kLoadGameInfoStorage = sizeof(ZLoadGameInfoPS2);
