// Scene file access helpers: the input stream over a file opened in an archive (the scene's
// property stream is read through it). The accessors themselves are members of the scene
// database (scenefile.cpp).
#pragma once

#include "engine/foundation/bytestream.h"

#include <cstdint>

class IOFilesystem_t;
struct IOFSHandle_t;
class ZEngineDataBase;

// A sibling file of `size` bytes read whole through the database's data accessor into a new[]
// buffer of that size rounded up to `round` (zero-filled beyond what was read); null for a
// size below 1.
uint8_t* ReadSceneSibling(ZEngineDataBase& database, int32_t size, int32_t (ZEngineDataBase::*data)(void*, int32_t),
                          uint32_t round = 1);

class ZIOInputStream : public IInputStream {
public:
    // Reads from `handle`, opened on `fs`; the stream closes the handle.
    ZIOInputStream(IOFilesystem_t* fs, IOFSHandle_t* handle) : m_pFs(fs), m_pHandle(handle) {}
    ~ZIOInputStream() override;
    ZIOInputStream(const ZIOInputStream&) = delete;
    ZIOInputStream& operator=(const ZIOInputStream&) = delete;

    long Read(void* dst, unsigned long n) override;

private:
    IOFilesystem_t* m_pFs;
    IOFSHandle_t* m_pHandle;
};
