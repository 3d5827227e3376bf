// ZBigFile: an archive held in memory as a chunk file whose root's children are the files.
// Each child carries the file's name (a zero-ended text at byte 8, or at the offset in the
// child's third word when its size word has bit 30 or 31) and, as its first sub-chunk, the
// file itself: its first word the file's length, its data at byte 8 (or at the offset in its
// third word). The big file never owns the chunk data.
//
// Every offset and length read from the chunk data is checked against the bytes the chunk file
// has (its root's length, or the buffer size given); a file whose parts do not fit is absent.
#pragma once

#include "engine/foundation/iofilesystem.h"

struct CHUNKFILE;

class ZBigFile : public IOFilesystem_t {
public:
    // `bufferSize` 0 trusts the root's own length.
    ZBigFile(CHUNKFILE* chunk, const char* name, uint32_t bufferSize = 0);
    ~ZBigFile() override;
    ZBigFile(const ZBigFile&) = delete;
    ZBigFile& operator=(const ZBigFile&) = delete;

    void PrintStatus() override {}
    bool Add(const char* name, const char* sourcePath) override;
    bool Add(const char* name, const SFileTime* time, const void* data, int32_t size) override;
    bool Save(const char* name) override;
    int32_t GetSize(const char* name) override;
    bool Exists(const char* name) override;
    bool GetFileTime(const char* name, SFileTime* time) override;
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t offset) override;
    void GetDirectory(STRREFTAB* table) override;
    void SyncClose() override;
    void SyncOpen() override;
    void invalidateRedundantFiles(FsZip_t& newer) override;
    bool eof(IOFSHandle_t*) override { return false; }
    const char* GetName() const override { return m_pName; }

    struct SFile {
        const char* m_pName;
        const uint8_t* m_pData;
        uint32_t m_lLength;
    };
    // The first child whose name equals the name ('/' as '\\', any case); false when none.
    bool Find(const char* name, SFile* file) const;

    char* m_pName;
    CHUNKFILE* m_pChunk;
    uint32_t m_lLimit;

private:
    bool Describe(const CHUNKFILE* child, SFile* file) const;
};
