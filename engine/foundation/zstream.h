// zlib-compressed byte streams. The writer produces a zlib stream (level 9, window bits 15,
// memory level 9, default strategy) in 4,096-byte chunks; the reader inflates any zlib stream.
// zlib's working memory comes from the save memory manager that is current when the stream is
// made (zlib's own allocator when there is none).
#pragma once

#include "engine/foundation/bytestream.h"

#include <zlib.h>

class ZCompressedOutputStream : public IOutputStream {
public:
    static constexpr unsigned kChunk = 4096;

    explicit ZCompressedOutputStream(IOutputStream& target);
    // Finishes the zlib stream into the target.
    ~ZCompressedOutputStream() override;
    ZCompressedOutputStream(const ZCompressedOutputStream&) = delete;
    ZCompressedOutputStream& operator=(const ZCompressedOutputStream&) = delete;

    void Write(const void* src, unsigned long n) override;
    // False when zlib could not be set up (no working memory): nothing reaches the target.
    bool IsOpen() const { return m_bOpen; }

private:
    IOutputStream* m_pTarget;
    z_stream m_Stream;
    bool m_bOpen = false;
};

// Read ends with the bytes produced so far at the end of the source, at the end of the zlib
// stream, and at damaged data (after which it delivers nothing more).
class ZCompressedInputStream : public IInputStream {
public:
    static constexpr unsigned kChunk = 4096;

    explicit ZCompressedInputStream(IInputStream& source);
    ~ZCompressedInputStream() override;
    ZCompressedInputStream(const ZCompressedInputStream&) = delete;
    ZCompressedInputStream& operator=(const ZCompressedInputStream&) = delete;

    long Read(void* dst, unsigned long n) override;
    // Reads up to 4,096 bytes from the source; false when it delivered none.
    bool FillBuffer();

private:
    IInputStream* m_pSource;
    unsigned char m_aBuffer[kChunk];
    z_stream m_Stream;
    bool m_bOpen = false;
    bool m_bFinished = false;   // end of the zlib stream or damaged data
};

// zlib allocation hooks over a save memory manager (passed as zlib's opaque pointer).
void SetupZlibMemory(z_stream& stream);
