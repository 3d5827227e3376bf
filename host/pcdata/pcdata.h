// PC-data support of a game session: the built-in option file of a PC installation, the save
// prefix that keeps PC and console saves apart, and the converted members the file layer asks
// for (the hub: a converter per member extension, and a cache of eight converted members).
#pragma once

#include "host/pcdata/pczip.h"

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

// The built-in option file of a PC installation.
extern const char s_szPcMainIni[];
constexpr uint32_t kPcMainIniSize = 102;
