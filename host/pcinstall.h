// Finding the PC edition's installation (a folder or a ZIP) when `pc_install` is empty: beside
// the program, in the current directory and in Steam's library folders.
#pragma once

#include <cstddef>

bool SettingsDetectPcInstall();
bool SettingsDetectPcInstallInDir(const char* directory);
bool TryPcInstallCandidate(const char* folder);
bool TryPcInstallZipCandidate(const char* file);
bool TrySteamLibraryFolder(const char* libraryFolder);

// Reads the "path" values of a Steam "libraryfolders.vdf" text, calling `visit` with each in
// file order until it returns true; true when it did. Values longer than 1,023 characters are
// passed over.
using FnSteamLibraryPath = bool (*)(const char* path, void* user);
bool SteamLibraryForEachPath(const char* text, size_t length, FnSteamLibraryPath visit, void* user);

constexpr size_t kSteamLibraryFileLimit = 1048576;
