// ZSysFileSDL: the engine's file object on the desktop. Scene files are looked up by console
// names in the enabled mods' raw files, then in the registered scene archives (with members the
// PC-data import converts in memory), then on the emulated disc. Files the engine writes go to
// the user directory; save games go to slot files and the emulated memory card.
#pragma once

#include "engine/foundation/sysfile.h"

class ZSysFileSDL : public ZSysFile {
public:
    ZSysFileSDL();
    ~ZSysFileSDL() override;

    void Restart() override {}
    void PrintStatus() override {}
    ZSysFileHandle Open(const char* name) override;
    ZSysFileHandle OpenForAppend(const char* name) override;
    ZSysFileHandle OpenForRandomAccess(const char*) override { return nullptr; }
    ZSysFileHandle Create(const char* name) override;
    void StartTemp(const char* name) override;
    void Close(ZSysFileHandle handle) override;
    int GetFileTime(const char*, void*, bool) override { return 0; }
    uint64_t GetFileTime64(const char*, bool) override { return 0; }
    uint64_t GetCurrentFileTime() override;
    bool FileTimeToSysTime(uint64_t packedTime, SSystemTime* out) override;
    int32_t GetSize(const char* name, bool discOnly) override;
    bool Exists(const char* name, bool discOnly) override;
    bool WriteTo(ZSysFileHandle handle, const void* data, int32_t size) override;
    int32_t ReadFrom(ZSysFileHandle handle, void* buffer, int32_t size) override;
    int32_t ReadFrom(ZSysFileHandle handle, void* buffer, int32_t size, int32_t offset) override;
    int64_t Seek(ZSysFileHandle handle, int32_t offset) override;
    void CD(const char*) override {}
    bool MakeDir(const char*) override { return false; }
    bool Rename(const char*, const char*) override { return false; }
    bool Copy(const char*, const char*) override { return false; }
    bool Delete(const char*) override { return false; }
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool discOnly) override;
    void Save(const char* name, const void* data, int32_t size, int unused) override;
    void Append(const char* name, const void* data, int32_t size) override;
    void SetFilenameMangling(bool flag) override { m_bFilenameMangling = flag; }
    IOFilesystem_t* GetZipFile(const char* name) override;
    void LoadWholeSceneZip(const char* name) override;
    bool RemoveBig(const char* name) override;
    void* LoadLib(const char*) override { return nullptr; }
    int FreeLib(void*) override { return 0; }
    void GetDllExports(const char*, CHUNKFILE*, CHUNKFILE*) override {}
    MYSTR ConvertFilename(const char* name) override;
    bool SaveGame(const void* data, int32_t size, int port, int slot) override;
    bool LoadGame(void* buffer, int32_t capacity, int port, int slot) override;
    int32_t GameSize(int port, int slot) override;
    void RemoveSaveGame(int port) override;
    int MaxNumPorts() const override { return 2; }
    void EnumSaveGames(int, int, STRREFTAB*) override {}
    int32_t CreateSaveGame(int port, int slot, const char* name, const void* data, int32_t size,
                           int32_t* out) override;
    int32_t LoadSaveGame(int port, int slot, const char* name, void* buffer, int32_t size) override;
    int32_t SaveGameSize(int port, int slot, const char* name, int32_t* out) override;
    bool DeleteSaveGame(int port, int slot, const char* name) override;
    int GetStatus(int, int, int*) override { return 0; }
    int GetNumSlots(int) const override { return 1; }
    bool Format(int, int) override { return true; }
    bool MakeDir(int port, int slot, const char* name) override;
    bool McFileExists(int port, int slot, const char* name) const override;
    int MaxNumSlots() const override { return 1; }
    bool IsValid(int, int) override { return true; }
    FsZip_t* AddBig(const char* name, bool flag) override;
    MYSTR ConvertFileNameFromZipToHD(const char* name) override { return MYSTR(name); }

    bool m_bFilenameMangling = true;
};

// The console disc path of an engine path: "cdrom0:\" + the path upper-cased with backslashes,
// cut at its first ';', with ";1" appended; on a console disc folder names keep 8 characters
// and long file names 8 plus their extension.
MYSTR DiscFileName(const char* name);
// The slot file of a port and slot under the save root; false when it does not fit.
bool SysFileSlotPath(int port, int slot, char* out);
