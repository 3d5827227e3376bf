// The user directory (the root of every file the program writes), paths under it, the place of
// the configuration file, and safe file writing. Paths use forward slashes and fit 1,024-byte
// buffers (kUserPathMax); a path that would not fit is refused, never cut.
#pragma once

#include <cstddef>

constexpr size_t kUserPathMax = 1024;

// Root.
void UserSetRoot(const char* path);          // the command line's --user-dir, or null
void UserSetConfigPath(const char* path);    // the command line's --config, or null
const char* UserRoot();                      // resolved on first use; ends with a slash
void UserRootDir(char* out);                 // out: kUserPathMax bytes
bool UserRootIsOverridden();
const char* UserRootMode();                  // "override", "portable" or "platform"
void UserLogRootOnce();
bool UserPlatformDir(char* out);             // SDL's preference path with a trailing slash

// Paths under the root. Each output buffer holds kUserPathMax bytes. The builders of file
// paths return false and leave the output empty when the path would not fit.
bool UserFilePath(const char* name, char* out);
bool UserExternalPath(const char* name, char* out);
bool UserCachePath(const char* name, char* out);
bool UserResolveDirectory(const char* directory, char* out);
void UserSaveRootDir(char* out);
bool UserSavePath(const char* name, char* out);
bool IsFileInDir(const char* directory, const char* name);
bool UserFileMakeParent(const char* path);
bool UserResolveContainerPath(const char* path, char* out);
void UserRemoveContainerImport(const char* path, const char* other);

// Configuration location.
bool UserConfigPathOverridden();
const char* UserConfigDirectory();
bool UserConfigDirectoryPath(const char* directory, char* out);
bool UserConfigPath(char* out);              // false (and empty output) when it does not fit
bool UserRememberConfigDirectory(const char* directory);
// True when the configuration path is the remembered directory's (no --config, no KELVANE_CONFIG).
bool UserConfigInRememberedDirectory();
// For this run only, the configuration lives in the root again; "kvn.config-location" stays.
void UserSetAsideConfigDirectory();

// Safe writing.
bool UserWriteFile(const char* path, const void* data, size_t length);
bool UserWriteFileBackup(const char* path, const void* data, size_t length);
bool UserRenameDamagedFile(const char* path, char* out, size_t outSize);
// Copies a damaged file aside under the same names, leaving it in place; an earlier copy holding
// the same bytes is named instead of copying them again.
bool UserCopyDamagedFile(const char* path, char* out, size_t outSize);

// Shared by the user-directory files: copies `text` into a kUserPathMax buffer with
// backslashes turned into slashes; false when it does not fit.
bool UserCopyPath(char* out, const char* text);
// Shared by the user-directory files: forgets the remembered configuration directory.
void UserForgetConfigDirectory();

// For tests: a function called with the number of each step a safe write has just completed,
// so that a test can end the process there and look at what a crash would leave.
using FnUserWriteStep = void (*)(int step);
void UserWriteSetStepHook(FnUserWriteStep hook);
