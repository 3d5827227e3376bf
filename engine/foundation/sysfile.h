// ZSysFile: the engine's file system object. The one interface through which the engine opens,
// reads, writes and finds files, registers archives (ZIP archives and chunk-file big files)
// whose members stand in for loose files, filters file types out of the archives, and keeps the
// save-game path and name. One exists per engine run (the desktop subclass ZSysFileSDL), reached
// through g_pSysFile. The virtual operations keep the engine's slot order; this class
// implements the archive, filter and path operations, the subclass everything else.
#pragma once

#include "engine/foundation/mystr.h"
#include "engine/foundation/reftypes.h"

#include <cstdint>

class FsZip_t;
class IOFilesystem_t;
class LINKREFTAB;
class REFTAB;
class STRREFTAB;
struct CHUNKFILE;

// An open file of the file object (the desktop class hands out SDL I/O streams).
using ZSysFileHandle = void*;

struct SSystemTime {
    uint16_t m_nYear;
    uint16_t m_nMonth;
    uint16_t m_nDayOfWeek;
    uint16_t m_nDay;
    uint16_t m_nHour;
    uint16_t m_nMinute;
    uint16_t m_nSecond;
    uint16_t m_nMilliseconds;
};

// Receives the files that AddExclusiveAllFiles collects: each file's name (with backslashes)
// and bytes.
class IChunkFileSink {
public:
    virtual ~IChunkFileSink() = default;
    virtual void AddFile(const char* name, const void* data, int32_t size) = 0;
};

class ZSysFile {
public:
    ZSysFile();

    virtual void Restart() = 0;
    virtual void PrintStatus() = 0;
    virtual ZSysFileHandle Open(const char* name) = 0;
    virtual ZSysFileHandle OpenForAppend(const char* name) = 0;
    virtual ZSysFileHandle OpenForRandomAccess(const char* name) = 0;
    virtual ZSysFileHandle Create(const char* name) = 0;
    virtual void StartTemp(const char* name) = 0;
    virtual void Close(ZSysFileHandle handle) = 0;
    virtual bool IsLoadedByLoadfilter(const char* name);
    virtual int GetFileTime(const char* name, void* time, bool flag) = 0;
    virtual uint64_t GetFileTime64(const char* name, bool flag) = 0;
    virtual uint64_t GetCurrentFileTime() = 0;
    virtual bool FileTimeToSysTime(uint64_t packedTime, SSystemTime* out) = 0;
    virtual int32_t GetSize(const char* name, bool discOnly) = 0;
    virtual bool Exists(const char* name, bool discOnly) = 0;
    virtual bool WriteTo(ZSysFileHandle handle, const void* data, int32_t size) = 0;
    virtual int32_t ReadFrom(ZSysFileHandle handle, void* buffer, int32_t size) = 0;
    virtual int32_t ReadFrom(ZSysFileHandle handle, void* buffer, int32_t size, int32_t offset) = 0;
    virtual int64_t Seek(ZSysFileHandle handle, int32_t offset) = 0;
    virtual void CD(const char* directory) = 0;
    virtual bool MakeDir(const char* directory) = 0;
    virtual void MakeDirNested(const char* path);
    virtual bool Rename(const char* oldName, const char* newName) = 0;
    virtual bool Copy(const char* from, const char* to) = 0;
    virtual bool Delete(const char* name) = 0;
    // Reads `size` bytes (all that remain when below 1) from `offset` into a buffer that holds
    // at least `size` bytes (the whole file when below 1); bytes read or -1.
    virtual int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool discOnly) = 0;
    virtual void Save(const char* name, const void* data, int32_t size, int unused) = 0;
    virtual void Append(const char* name, const void* data, int32_t size) = 0;
    virtual void SetFilenameMangling(bool flag);
    virtual IOFilesystem_t* GetZipFile(const char* name);
    virtual void PrintBigFiles();
    virtual void SetLoadFilter(const char* list);
    virtual void RemoveLoadFilter(const char* entry);
    virtual void CreateListOfBigFileSizes(REFTAB* table);
    virtual void InvalidateZipFile(const char* name);
    virtual void LoadWholeSceneZip(const char* name);
    virtual bool UseBig(const char* name, bool flag);
    virtual bool UseBig(CHUNKFILE* chunk, const char* name);
    virtual bool RemoveBig(const char* name);
    virtual void SyncOpenBig(const char* name);
    virtual void SyncCloseBig(const char* name);
    virtual bool BigLoaded(const char* name);
    virtual void RemoveAllBigs();
    virtual FsZip_t* CreateZipFile(const char* path);
    virtual void CloseZipFile(FsZip_t* archive);
    virtual void AddToZipFile(FsZip_t* archive, const char* name, const void* data, int32_t size);
    virtual bool CheckOtherZipExt(const char* archiveName, const char* extensions);
    virtual void AddExclusiveAllFiles(IChunkFileSink* chunk, const char* extensions);
    virtual bool ExistsInZip(const char* name);
    virtual void* LoadLib(const char* name) = 0;
    virtual int FreeLib(void* handle) = 0;
    virtual void GetDllExports(const char* name, CHUNKFILE* a, CHUNKFILE* b) = 0;
    virtual ~ZSysFile();
    virtual MYSTR ConvertFilename(const char* name);
    virtual int PrepareSaveGame(const char* a, const char* b, char* out, int size, bool flag);
    virtual bool SaveGame(const void* data, int32_t size, int port, int slot) = 0;
    // Reads the slot file whole into a buffer of `capacity` bytes; false when it does not fit
    // or is read short.
    virtual bool LoadGame(void* buffer, int32_t capacity, int port, int slot) = 0;
    virtual int32_t GameSize(int port, int slot) = 0;
    virtual void RemoveSaveGame(int port) = 0;
    virtual void SetSaveGamePath(const char* path);
    virtual void SetSaveGameName(const char* name);
    virtual void RestoreSaveGamePath();
    virtual void RestoreSaveGameName();
    virtual int MaxNumPorts() const = 0;
    virtual void EnumSaveGames(int port, int slot, STRREFTAB* table) = 0;
    virtual void GetFilesInDir(STRREFTAB* table, const char* directory);
    virtual int32_t CreateSaveGame(int port, int slot, const char* name, const void* data, int32_t size,
                                   int32_t* out) = 0;
    virtual int32_t LoadSaveGame(int port, int slot, const char* name, void* buffer, int32_t size) = 0;
    virtual int32_t SaveGameSize(int port, int slot, const char* name, int32_t* out) = 0;
    virtual bool DeleteSaveGame(int port, int slot, const char* name) = 0;
    virtual int GetStatus(int port, int slot, int* out) = 0;
    virtual int GetNumSlots(int port) const = 0;
    virtual bool Format(int port, int slot) = 0;
    virtual bool MakeDir(int port, int slot, const char* name) = 0;
    virtual bool McFileExists(int port, int slot, const char* name) const = 0;
    virtual int MaxNumSlots() const = 0;
    virtual bool IsValid(int port, int slot) = 0;
    virtual FsZip_t* AddBig(const char* name, bool flag);
    virtual MYSTR ConvertFileNameFromZipToHD(const char* name) = 0;
    virtual const char* RemoveSysPath(const char* name);

    // The registered archives, newest first (null when none).
    LINKREFTAB* Archives() const { return m_pArchives; }
    int ArchiveCount() const;
    IOFilesystem_t* ArchiveAt(int index) const;  // list order

    LINKREFTAB* m_pArchives = nullptr;
    STRREFTAB* m_pLoadFilter = nullptr;
    MYSTR m_SaveGamePath;
    MYSTR m_SaveGameName;

protected:
    // Finds a registered archive by name after applying the separator fold to both sides.
    IOFilesystem_t* FindArchive(const char* name, REF** entry);
    void AddArchiveFirst(IOFilesystem_t* archive);
    void RemoveArchiveEntry(REF* entry);
};

extern ZSysFile* g_pSysFile;

// Both names compare equal when they match without regard to ASCII case, with '/' and '\\'
// the same separator.
bool ZSysFilePathsEqual(const char* a, const char* b);
