// The archive interface through which the engine reads files out of archives (ZIP archives,
// chunk-file big files, the PC-data layer's converted archives): named-file operations in
// IOLegacyFilesystem_t and stream operations in IOFilesystem_t. Operations are declared in the
// engine's slot order.
#pragma once

#include <cstdint>

class STRREFTAB;
class FsZip_t;

// Access mode of an archive: 0 reads through the physical layer; 1 and 4 write (their end
// records are written on unload); 2, 3 and 5 become 6, reading through the sector reader.
enum IOFSAccess_t : int32_t {
    IOFS_PHYSICAL = 0,
    IOFS_WRITE = 1,
    IOFS_READ = 2,
    IOFS_STREAM = 3,
    IOFS_WRITE_APPEND = 4,
    IOFS_READ_WHOLE = 5,
    IOFS_ASYNC = 6,
};

// An opaque native file handle owned by the access layer that opened it.
using ImpNativeFd_t = void*;

// A stream handle of an archive.
struct IOFSHandle_t {
    virtual ~IOFSHandle_t() = default;
};

struct SFileTime;

class IOLegacyFilesystem_t {
public:
    virtual void PrintStatus();
    virtual bool Add(const char* name, const char* sourcePath);
    virtual bool Add(const char* name, const SFileTime* time, const void* data, int32_t size);
    virtual bool Save(const char* name);
    virtual int32_t GetSize(const char* name) = 0;
    virtual bool Exists(const char* name) = 0;
    virtual bool GetFileTime(const char* name, SFileTime* time);
    // Copies `length` bytes of the member into the buffer; the length read or -1.
    virtual int32_t Load(const char* name, void* buffer, int32_t length, int32_t offset) = 0;
    virtual void GetDirectory(STRREFTAB* table);
    virtual void SyncClose();
    virtual void SyncOpen();
    virtual void invalidateRedundantFiles(FsZip_t& newer);
    virtual ~IOLegacyFilesystem_t() = default;

    // The name the archive was opened with ("" when none).
    virtual const char* GetName() const { return ""; }
};

class IOFilesystem_t : public IOLegacyFilesystem_t {
public:
    virtual int initFS(const char* name, IOFSAccess_t mode);
    virtual void unloadFS();
    virtual IOFSHandle_t* open(const char* name, IOFSAccess_t mode);
    virtual int32_t read(IOFSHandle_t* handle, void* buffer, int32_t length);
    virtual int32_t write(IOFSHandle_t* handle, const void* buffer, int32_t length);
    virtual void close(IOFSHandle_t* handle);
    virtual bool eof(IOFSHandle_t* handle);
    virtual bool Compare(const char* a, const char* b);
    virtual bool InvalidateFile(const char* name);
};
