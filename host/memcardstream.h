// Byte streams over a memory-card file, used by the save code and the debug tools.
#pragma once

#include "engine/foundation/bytestream.h"

#include <cstdint>

class ZMCOutputStream : public IOutputStream {
public:
    ZMCOutputStream(int port, int slot, const char* name);
    ~ZMCOutputStream() override;
    ZMCOutputStream(const ZMCOutputStream&) = delete;
    ZMCOutputStream& operator=(const ZMCOutputStream&) = delete;

    void Write(const void* data, unsigned long size) override;
    bool Failed() const { return m_bFailed; }
    // Closes the file now; false when the stream had failed or the file's last bytes could not be
    // written (the stream is then marked failed).
    bool Close();

    int32_t m_lHandle;
    int32_t m_lWritten = 0;
    bool m_bFailed = false;
    static int32_t m_lTotalWritten;
};

class ZMCInputStream : public IInputStream {
public:
    ZMCInputStream(int port, int slot, const char* name);
    ~ZMCInputStream() override;
    ZMCInputStream(const ZMCInputStream&) = delete;
    ZMCInputStream& operator=(const ZMCInputStream&) = delete;

    // The size when every byte was read; otherwise 0, and the stream has failed.
    long Read(void* buffer, unsigned long size) override;
    bool Failed() const { return m_bFailed; }

    int32_t m_lHandle;
    bool m_bFailed = false;
    int32_t m_lLastError = 0;
    static int32_t m_lTotalRead;
};
