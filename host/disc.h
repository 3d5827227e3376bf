// The emulated console disc: a PC installation (a folder, or a ZIP of it) served as a disc of
// 2,048-byte sectors. Every file looked up gets a stable range of made-up sector numbers from
// 256 on (its sectors plus one spare), and sector reads are answered from the host file or
// from an in-memory file. Names from outside never leave the disc's root: device prefixes are
// dropped, components are matched against the real folder entries, and "." and ".." are
// refused.
#pragma once

#include <cstdint>

struct SDiscFile {
    uint32_t m_lFirstSector;
    uint32_t m_lSize;
};

constexpr uint32_t kDiscSectorSize = 2048;
constexpr uint32_t kDiscFirstSector = 256;
constexpr uint32_t kDiscMaxFiles = 2048;
constexpr uint32_t kOverlayFirstSector = 0x40000000u;
constexpr uint32_t kOverlayMaxFiles = 64;

// Opens a folder or a zipped PC installation; on failure `reason` (when given) says why in a short
// clause ("nothing is there", "the folder holds no Scenes/TeskerAshenTally.ZIP", ...).
bool DiscOpen(const char* source, const char** reason = nullptr);
void DiscClose();
bool DiscIsOpen();
bool DiscIsPcInstall();
const char* DiscDirectory();
// After the first ':' (or from the start), with leading '\\' and '/' skipped.
const char* DiscRootName(const char* name);
bool DiscAddMemoryFile(const char* name, const void* data, uint32_t size);
bool DiscFind(const char* name, SDiscFile* file);
bool DiscReadSectors(uint32_t firstSector, uint32_t count, void* buffer);
using FnDiscListEntry = void (*)(void* user, const char* name, bool isFolder);
bool DiscListDirectory(const char* folder, FnDiscListEntry callback, void* user);
// The scene name stored in a scene ZIP on the disc: the base name of its first ".SUP" member.
bool DiscArchiveSceneName(const char* zipName, char* out, uint32_t outSize);

// The host side (used by the disc layer and its tests).
bool HostOpen(const char* root, bool isZip);
bool HostFind(const char* name, SDiscFile* file);
bool HostResolvePath(const char* name, char* out);
bool HostIsZipSource();
