// The PC edition's scene archives: the archive of a console scene path, paths of a file's
// siblings in the installation, and one member read out of an archive.
#pragma once

#include <cstddef>
#include <cstdint>

// With a configured PC installation, FindPcSceneZip; else false.
bool PcSceneZipPath(const char* scenePath, char* out, size_t outSize);
// "[device:]scenes/[folder/]Name.ext" -> "<install>/Scenes/[folder/]Name.zip" (found in any
// case; an 8-character name also finds a longer archive name that begins with it). One folder
// level at most; false when there is no archive.
bool FindPcSceneZip(const char* scenePath, char* out, size_t outSize);
// The file beside `path` whose extension is `newExtension` (".whd"), found in the same folder.
bool PcSceneSiblingPath(const char* path, const char* newExtension, char* out, size_t outSize);
// The first member of the ZIP whose name ends with `nameSuffix` (any case), stored or deflated,
// at most 64 MiB either way; the buffer is the caller's (SDL_free). *size := 0 first.
uint8_t* PcSceneZipMember(const char* zipPath, const char* nameSuffix, uint32_t* size);
// The same without clearing *size: it holds the member's size also when reading it failed.
uint8_t* ReadZipMember(const char* zipPath, const char* nameSuffix, uint32_t* size);
