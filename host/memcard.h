// The emulated memory card: every card file is a plain file under the user's save folder, at
// "<mod save folder><pc prefix>mc<port>/<name>". Card-relative names from outside never leave
// the card folder: absolute names and "." or ".." components are refused.
#pragma once

#include <cstdint>

constexpr int kMcMaxHandles = 8;

// The host path of a card file; false when the name is refused or the path does not fit.
bool McPath(int port, const char* name, char* out);
int McOpen(int port, const char* name, bool write);
int32_t McRead(int handle, void* buffer, int32_t size);
int32_t McWrite(int handle, const void* data, int32_t size);
// False when the file's last buffered bytes could not be written (a full disk shows there).
bool McClose(int handle);
int32_t McFileSize(int port, const char* name);
bool McExists(int port, const char* name);
bool McDelete(int port, const char* name);
bool McMakeDir(int port, const char* name);

// Console card calls: every call has finished at once.
int sceMcSync(int mode, int* command, int* result);
int sceMcGetDir(int port, int slot, const char* name, unsigned mode, int maxEntries, void* table);
int sceMcGetInfo(int port, int slot, int* type, int* freeClusters, int* format);
int sceMcDelete(int port, int slot, const char* name);
