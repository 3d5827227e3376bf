// The console SDK entry points the engine still calls. File calls go to the user directory;
// most of the others do nothing.
#pragma once

#include <cstdint>

enum : int { kSceRead = 1, kSceWrite = 2 };  // flag bits of sceOpen

int sceOpen(const char* path, int flags);
int sceClose(int handle);
int64_t sceLseek(int handle, int64_t offset, int whence);
int sceRead(int handle, void* buffer, int size);
int sceWrite(int handle, const void* buffer, int size);
int sceCdSync(int mode);
int FlushCache(int mode);
int DIntr();
int EIntr();
int scePadEnd();
void sceSifInitRpc(int mode);
void sceSifExitCmd();
using FnVCallback = int (*)(int);
FnVCallback sceGsSyncVCallback(FnVCallback function);
// Logs that it is not supported and ends the process with 0.
[[noreturn]] void LoadExecPS2(const char* path, int argc, char** argv);
