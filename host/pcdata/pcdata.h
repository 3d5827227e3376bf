// PC-data support of a game session: the built-in option file of a PC installation, the save
// prefix that keeps PC and console saves apart, and the converted members the file layer asks
// for. So far no member is converted and zipped installations are not opened as discs: only
// installation folders are served.
#pragma once

#include <cstddef>
#include <cstdint>

class IOLegacyFilesystem_t;

void PcDataStart(const char* path);
bool PcDataActive();
const char* PcDataSaveFolder();
const uint8_t* PcDataMember(IOLegacyFilesystem_t* archive, const char* name, size_t* size);
const uint8_t* PcModelsMember(IOLegacyFilesystem_t* archive, const char* name, size_t* size);
void PcDataReleaseMember(IOLegacyFilesystem_t* archive, const char* name);
void PcModelsReleaseMember(IOLegacyFilesystem_t* archive, const char* name);
void PcDataReleaseArchive(IOLegacyFilesystem_t* archive);
// One path component inside a zipped installation; `out` holds 1,024 bytes.
bool PcInstallFind(const char* folder, const char* name, char* out, size_t size);
using FnPcZipListEntry = void (*)(void* user, const char* name, bool isFolder);
bool PcZipList(const char* folder, FnPcZipListEntry callback, void* user);
void PcZipClose();

// The built-in option file of a PC installation.
extern const char s_szPcMainIni[];
constexpr uint32_t kPcMainIniSize = 102;
