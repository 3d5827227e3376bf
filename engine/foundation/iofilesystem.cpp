/*
 * Supplies the default bodies for archive operations that a concrete archive may leave alone: they
 * do nothing and answer with false, zero or null. GetSize, Exists and Load are pure virtual and
 * get no default, so a derived archive must implement them before it can be created.
 */
#include "engine/foundation/iofilesystem.h"

void IOLegacyFilesystem_t::PrintStatus() {}
bool IOLegacyFilesystem_t::Add(const char*, const char*) { return false; }
bool IOLegacyFilesystem_t::Add(const char*, const SFileTime*, const void*, int32_t) { return false; }
bool IOLegacyFilesystem_t::Save(const char*) { return false; }
bool IOLegacyFilesystem_t::GetFileTime(const char*, SFileTime*) { return false; }
void IOLegacyFilesystem_t::GetDirectory(STRREFTAB*) {}
void IOLegacyFilesystem_t::SyncClose() {}
void IOLegacyFilesystem_t::SyncOpen() {}
void IOLegacyFilesystem_t::invalidateRedundantFiles(FsZip_t&) {}

int IOFilesystem_t::initFS(const char*, IOFSAccess_t) { return 0; }
void IOFilesystem_t::unloadFS() {}
IOFSHandle_t* IOFilesystem_t::open(const char*, IOFSAccess_t) { return nullptr; }
int32_t IOFilesystem_t::read(IOFSHandle_t*, void*, int32_t) { return 0; }
int32_t IOFilesystem_t::write(IOFSHandle_t*, const void*, int32_t) { return 0; }
void IOFilesystem_t::close(IOFSHandle_t*) {}
// Reporting the end at once lets a loop that reads until the end stop.
bool IOFilesystem_t::eof(IOFSHandle_t*) { return true; }
bool IOFilesystem_t::Compare(const char*, const char*) { return false; }
bool IOFilesystem_t::InvalidateFile(const char*) { return false; }
