// FsZip_t: reads files out of ZIP archives (scene and data archives on the emulated disc, the
// newspaper and loading-screen archives). It finds the end records (the standard one and the
// engine's own second record, signature 0x52756E65, written right after it), keeps a
// case-insensitive name cache of the central directory, inflates raw-deflate members in one
// call or as a stream, and hides members that a newer archive replaces. Writing is limited to
// the two end records.
//
// Everything read from the archive is bounded: names, extra fields and comments by their 16-bit
// lengths, member data by the archive's size. A member's data starts after its local header's
// own name and extra field, which are read from the local header itself. A damaged central
// directory makes the open fail, or a later scan report the member absent, with one log line.
#pragma once

#include "engine/foundation/iofilesystem.h"

#include <cstdint>

class IOFSAccessLayer_t;
class CFastLookupFileCache_t;

// The local-header form of a member, copied from its central directory entry.
struct IOZip_LocalFileHeader_t {
    uint16_t m_nVersionNeeded;
    uint16_t m_nFlags;
    uint16_t m_nMethod;
    uint16_t m_nTime;
    uint16_t m_nDate;
    uint32_t m_lCrc32;
    uint32_t m_lCompressedSize;
    uint32_t m_lUncompressedSize;
    uint16_t m_nNameLength;
    uint16_t m_nExtraLength;
};

// The 18 bytes after an end record's signature.
struct IOZip_EndRecord_t {
    uint16_t m_nDisk;
    uint16_t m_nDirectoryDisk;
    uint16_t m_nEntriesOnDisk;
    uint16_t m_nEntries;
    uint32_t m_lDirectorySize;
    uint32_t m_lDirectoryOffset;
    uint16_t m_nCommentLength;
};

enum : uint32_t {
    kZipLocalSignature = 0x04034B50u,
    kZipCentralSignature = 0x02014B50u,
    kZipEndSignature = 0x06054B50u,
    kZipEngineEndSignature = 0x52756E65u,
};

// A member found in the archive.
struct SZipMember {
    IOZip_LocalFileHeader_t m_Header;
    uint32_t m_lLocalOffset;      // where its local header starts
    uint32_t m_lDataPosition;     // where its data starts; 0 until the local header was read
    uint32_t m_lDirectoryPosition;  // just after its central entry's signature (its identity)
};

struct IOFSHandleZip_t : IOFSHandle_t {
    ~IOFSHandleZip_t() override;
    int32_t m_lMode = 0;
    IOZip_LocalFileHeader_t m_Header{};
    uint32_t m_lPosition = 0;      // read position in the archive
    uint32_t m_lDataStart = 0;
    struct z_stream_s* m_pStream = nullptr;
    uint32_t m_lCompressedSize = 0;
    uint8_t m_aInput[1024];
    uint32_t m_lInputUsed = 0;     // bytes waiting in m_aInput
    int32_t m_lStatus = 0;         // zlib status
};

class FsZip_t : public IOFilesystem_t {
public:
    FsZip_t();
    ~FsZip_t() override;
    FsZip_t(const FsZip_t&) = delete;
    FsZip_t& operator=(const FsZip_t&) = delete;

    void PrintStatus() override {}
    bool Add(const char* name, const char* sourcePath) override;
    bool Add(const char* name, const SFileTime* time, const void* data, int32_t size) override;
    bool Save(const char*) override { return false; }
    int32_t GetSize(const char* name) override;
    bool Exists(const char* name) override;
    bool GetFileTime(const char* name, SFileTime* time) override;
    // Extracts `length` bytes of the member from `offset` on (the whole member from the offset
    // when `length` is 0) into the buffer, which holds at least `length` bytes. Returns the
    // bytes written (never more than the member has from the offset), or -1.
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t offset) override;
    void GetDirectory(STRREFTAB* table) override;
    void SyncClose() override;
    void SyncOpen() override;
    void invalidateRedundantFiles(FsZip_t& newer) override;

    int initFS(const char* name, IOFSAccess_t mode) override;
    void unloadFS() override;
    IOFSHandle_t* open(const char* name, IOFSAccess_t mode) override;
    int32_t read(IOFSHandle_t* handle, void* buffer, int32_t length) override;
    int32_t write(IOFSHandle_t*, const void*, int32_t) override { return -1; }
    void close(IOFSHandle_t* handle) override;
    bool eof(IOFSHandle_t* handle) override;
    bool Compare(const char* a, const char* b) override;
    bool InvalidateFile(const char* name) override;
    const char* GetName() const override { return m_pName ? m_pName : ""; }

    void usePrimaryArchive() { m_nArchiveSelect = 0; }
    void useSecondaryArchive() { m_nArchiveSelect = 1; }
    void setCompressionLevel(int level) { m_lCompressionLevel = level; }
    bool hadErrorsDuringWrite() const { return m_bWriteError != 0; }
    void AddZipFSArchive(const char* name);
    bool writeLocalFile(const char* name, const void* data, int32_t size);
    void writeCDirs() {}
    void writeEOCD();

    bool IsOpen() const { return m_bOpen; }
    // Finds a member by name ('\\' as '/', any case). Plain names come from the name cache;
    // '*' patterns, and a wanted directory position, scan the directory (first copy first).
    bool findFile(const char* name, SZipMember& member, bool wantDirectoryPosition);
    // Reads the local header when needed; false when it does not lie inside the archive.
    bool ResolveData(SZipMember& member);
    // Uses this layer instead of the physical one for archives opened in mode 0 (tests, tools).
    void SetAccessLayer(IOFSAccessLayer_t* layer);
    uint32_t ArchiveSize() const { return m_lArchiveSize; }
    int32_t LastZlibStatus() const { return m_lZlibStatus; }

private:
    bool FindEndRecords();
    bool FillCache();
    uint32_t DirectoryOffset() const;
    uint32_t DirectoryEnd() const;
    bool IsInvalidated(uint32_t directoryPosition) const;
    void AddInvalidated(uint32_t directoryPosition);
    // Reads the central entry whose signature lies at `offset` (the name into `name`, which
    // holds 65,537 bytes); the offset of the next entry, or 0 when the entry is damaged.
    uint32_t ReadCentralEntry(uint32_t offset, SZipMember& member, char* name);
    // The signature at an offset, or 0 when it cannot be read.
    uint32_t ReadSignature(uint32_t offset);
    bool ReadAt(uint32_t offset, void* buffer, uint32_t length);
    int32_t ExtractData(const SZipMember& member, uint8_t* buffer, uint32_t length, uint32_t skip);
    void Log(const char* what) const;
    void CloseNative();

    int32_t m_lZlibStatus = 0;
    bool m_bOpen = false;
    IOFSAccess_t m_eMode = IOFS_PHYSICAL;
    char* m_pName = nullptr;
    ImpNativeFd_t m_pHandle = nullptr;
    IOFSAccessLayer_t* m_pLayer;
    bool m_bOwnsLayer = false;
    IOFSAccessLayer_t* m_pInjectedLayer = nullptr;
    uint32_t m_lEndRecordPosition = 0;   // just after the standard end record's signature
    uint8_t m_nArchiveSelect = 0;
    IOZip_EndRecord_t m_EndRecord{};
    IOZip_EndRecord_t m_EngineEndRecord{};
    uint32_t m_lInvalidCapacity = 256;
    uint32_t m_lInvalidCount = 0;
    uint64_t* m_pInvalid = nullptr;
    CFastLookupFileCache_t* m_pCache = nullptr;
    uint8_t m_bWriteError = 0;
    int32_t m_lCompressionLevel = 0;
    uint32_t m_lArchiveSize = 0;
    char* m_pNameBuffer = nullptr;       // 65,537 bytes for names, extra fields and comments
};

// A single packed blob: uncompressed size (32-bit LE), compressed size (32-bit LE), a stored
// flag byte, then the data from byte 9.
class ZPackedDataChunk {
public:
    ZPackedDataChunk() = default;
    // Reads the 9-byte header of a blob of `size` bytes; the data stays the caller's unless
    // `owned` is set. False when the header or the data do not fit.
    bool Set(const uint8_t* blob, uint32_t size, bool owned);
    // Unpacks into `destination` of `length` bytes; true on success.
    bool unzip(void* destination, uint32_t length);
    void cleanup();

    uint32_t m_lFlags = 1;            // bit 0: the data belongs to the caller
    const uint8_t* m_pData = nullptr;
    uint32_t m_lCompressedSize = 0;
    uint32_t m_lUncompressedSize = 0;
    bool m_bStored = false;
    uint32_t m_lAvailable = 0;        // bytes of data after the header
};
