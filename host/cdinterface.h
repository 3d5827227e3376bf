// The CD interface the engine calls: names in the console's form (a device prefix ending in
// ':', backslashes, an optional ";1" version suffix), served by the emulated disc and, after
// it, by the active mods' raw files (overlay sectors from 0x40000000 on).
#pragma once

#include "host/disc.h"

#include <cstdint>

bool FindFile(const char* name, SDiscFile* file);
// Fills first sector and size and zeroes the rest of the 36-byte console file record.
bool ZCDGetFileInfo(const char* name, void* record);
bool ZCDGetFileSize(const char* name, uint32_t* size);
bool ZCDGetSector(const char* name, uint32_t* sector);
// Reads `count` sectors into a buffer of count x 2,048 bytes; the count or -1.
int32_t ZCDReadSectors(uint32_t firstSector, uint32_t count, void* buffer, int flag);
// Reads `length` bytes (the file's size when 0) from `offset` into the buffer; the length or
// -1. The buffer holds at least `length` bytes.
int32_t ZCDReadFile(const char* name, void* buffer, uint32_t length, uint32_t offset);
int32_t ZCDASOpen(const char* name);
void ZCDASRead(void* buffer, uint32_t bytes);
int ZCDASClose(int value);
int ZCDASStatus();
// Copies DiscRootName(name) into `out` of `size` bytes.
void ZCDStripPrefix(const char* name, char* out, uint32_t size);
const char* EmulatorConvert(const char* name);
bool ZCDDriveStable();
bool ZCDRecover();
bool ZCDBusy();
int ZCDDiscType();
void ZCDWaitDVDReady();
void ZCDEnableErrorChecking();
void ZCDCheckStatus();
void ZCDCheckError();

// Set while a whole scene archive is read: large disc reads go in pieces of 64 sectors with
// progress reported after each.
extern bool g_bPartialLoadEnabled;
// Progress of a long disc read (the file object's SetLoadPercent).
void SetLoadPercent(uint32_t done, uint32_t total);
