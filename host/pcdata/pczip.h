// A PC installation held in a ZIP: opening it like a folder (one index, its root, files
// extracted into the user cache on first use), and finding files in a plain installation folder.
// All operations serialise on one lock of their own.
#pragma once

#include <cstddef>

// True when the text begins with "content://" or ends with ".zip" in any case; opens nothing.
bool PcZipSource(const char* path);
// Opens (or keeps open) the zipped installation and returns the folder under the user cache
// that stands for its root ("pc-zip-cache/%08lx"), or "" with nothing open.
const char* PcZipRoot(const char* path);
// Why the last PcZipRoot gave "" (a short clause, such as "it is not a readable ZIP archive").
const char* PcZipFailure();
// True when `path` is the root of the open zipped installation (the disc opens it as a ZIP).
bool PcZipIsRoot(const char* path);
// Opens any ZIP on the host with minizip over SDL streams (the caller closes it), or null.
void* PcZipOpenFile(const char* path);
// Closes the ZIP and forgets its index, root and source.
void PcZipClose();
// The direct children of a folder at or below the root, each reported once.
using FnPcZipListEntry = void (*)(void* user, const char* name, bool isFolder);
bool PcZipList(const char* folder, FnPcZipListEntry callback, void* user);
// One path component (a name, or a pattern with one '*') below `folder`, inside the open ZIP
// (files are extracted on first use) or in a host folder; "%s/%s" goes to `out`.
bool PcInstallFind(const char* folder, const char* pattern, char* out, size_t size);
