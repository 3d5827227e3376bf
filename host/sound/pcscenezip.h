// The PC edition's scene archives as the PC data import reads them. Stand-in: only the lookup of
// a scene's archive and the reading of one member; the PC sound streams are not served yet.
#pragma once

#include <cstdint>

// The PC installation's scene archive of a member named "[device:]scenes/[folder/]Name.ext":
// "<install>/Scenes/[folder/]Name.zip", found in any case; false when there is none.
bool PcSceneZipPath(const char* member, char* out, unsigned long capacity);
// The first member of the ZIP whose name ends with `suffix` (any case), stored or deflated, at
// most 64 MiB; the buffer is the caller's (SDL_free). Null when it cannot be read.
uint8_t* PcSceneZipMember(const char* archivePath, const char* suffix, unsigned* length);
