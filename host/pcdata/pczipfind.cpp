// Looking up files of a PC installation one path component at a time: inside the open ZIP
// (files are extracted into the cache folder on first use) or in a plain host folder.
#include "host/pcdata/pczip.h"

#include "host/pcdata/pczipstate.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Resolves one path component at a time, either against the index of the open ZIP or against a
// host folder. RelativeFolder makes that choice from the text of the folder path. For the ZIP,
// index entries then pass through BelowFolder, NextComponent and, in a search, Matches; a matching
// file without a usable cached copy goes to Extract. The two public functions take the lock before
// they touch s_PcZip, and the helpers rely on it being held.
constexpr size_t kPiece = 65536;

struct SLock {
    SLock() { SDL_LockMutex(PcZipLock()); }
    ~SLock() { SDL_UnlockMutex(PcZipLock()); }
};

// The relative folder of a path at or below the root ("" for the root itself), or null.
const char* RelativeFolder(const char* folder)
{
    if (!s_PcZip.pZip || !folder || !s_PcZip.szRoot[0])
        return nullptr;
    const size_t n = SDL_strlen(s_PcZip.szRoot);
    // The root must match in exact case, unlike the names below it, which BelowFolder compares
    // without case.
    if (SDL_strncmp(folder, s_PcZip.szRoot, n) != 0)
        return nullptr;
    if (folder[n] == '\0')
        return folder + n;
    // The separator test keeps siblings out: with root "c/ab", "c/ab/Data" gives "Data" but
    // "c/abc" gives null.
    return folder[n] == '/' ? folder + n + 1 : nullptr;
}

// The part of an entry's name below the relative folder, or null when the entry lies elsewhere.
const char* BelowFolder(const SPcZipEntry& entry, const char* relative)
{
    const char* name = entry.pszName;
    if (s_PcZip.lPrefix) {
        if (SDL_strncasecmp(name, s_PcZip.szPrefix, s_PcZip.lPrefix) != 0)
            return nullptr;
        name += s_PcZip.lPrefix;
    }
    const size_t n = SDL_strlen(relative);
    if (n == 0)
        return name;
    // With relative "Data", "Data/Map/a.bin" yields "Map/a.bin", while "Database/x" fails because
    // name[4] is not '/'. A relative folder with a trailing slash matches nothing here.
    if (SDL_strncasecmp(name, relative, n) != 0 || name[n] != '/')
        return nullptr;
    return name + n + 1;
}

// Cuts the next component of `rest` into `out`; true when a '/' followed it (a folder).
bool NextComponent(const char* rest, char* out, size_t size)
{
    const char* slash = SDL_strchr(rest, '/');
    const size_t n = slash ? static_cast<size_t>(slash - rest) : SDL_strlen(rest);
    // A component that does not fit is cut to size - 1 characters, so size must be at least 1.
    const size_t copy = n < size - 1 ? n : size - 1;
    SDL_memcpy(out, rest, copy);
    out[copy] = '\0';
    return slash != nullptr;
}

// Compares without case. Only the first '*' is a wildcard; a later one is part of the literal
// tail.
bool Matches(const char* component, const char* pattern)
{
    const char* star = SDL_strchr(pattern, '*');
    if (!star)
        return SDL_strcasecmp(component, pattern) == 0;
    const size_t head = static_cast<size_t>(star - pattern);
    const char* tail = star + 1;
    const size_t tailLength = SDL_strlen(tail);
    const size_t n = SDL_strlen(component);
    // Stops head and tail from sharing characters: "a*a" needs at least two, so "a" does not
    // match.
    if (n < head + tailLength)
        return false;
    return SDL_strncasecmp(component, pattern, head) == 0 &&
           SDL_strcasecmp(component + n - tailLength, tail) == 0;
}

// Writes the entry's bytes to `target` through a temporary name and a rename.
bool Extract(const SPcZipEntry& entry, const char* target)
{
    char temporary[kUserPathMax];
    const int n = SDL_snprintf(temporary, sizeof temporary, "%s.%08x.part", target,
                               static_cast<unsigned>(SDL_rand_bits()));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof temporary)
        return false;
    if (!UserFileMakeParent(target))
        return false;
    // The entry is const and minizip takes a non-const pointer, so it gets a copy.
    unz64_file_pos position = entry.FilePos;
    if (unzGoToFilePos64(s_PcZip.pZip, &position) != UNZ_OK || unzOpenCurrentFile(s_PcZip.pZip) != UNZ_OK)
        return false;
    bool ok = false;
    // Separates damaged ZIP data from trouble with the cache file; it only decides which message
    // is logged.
    bool readFailed = false;
    SDL_IOStream* file = SDL_IOFromFile(temporary, "wb");
    uint8_t* piece = static_cast<uint8_t*>(SDL_malloc(kPiece));
    if (file && piece) {
        uint64_t total = 0;
        for (;;) {
            const int got = unzReadCurrentFile(s_PcZip.pZip, piece, static_cast<unsigned>(kPiece));
            if (got < 0) {
                readFailed = true;
                break;
            }
            if (got == 0) {
                // End of data counts as success only when the byte count equals the size in the
                // index.
                ok = total == entry.lSize;
                readFailed = !ok;
                break;
            }
            total += static_cast<uint64_t>(got);
            // Checked before the write, so a member that unpacks to more than its stated size
            // never puts the excess on disk.
            if (total > entry.lSize) {
                readFailed = true;
                break;
            }
            if (SDL_WriteIO(file, piece, static_cast<size_t>(got)) != static_cast<size_t>(got))
                break;
        }
    }
    SDL_free(piece);
    // minizip checks the member's checksum as it closes it.
    if (unzCloseCurrentFile(s_PcZip.pZip) != UNZ_OK) {
        // A close error after a complete read means a bad checksum. After a failed write ok is
        // already false, so the close result does not turn that into a damage report.
        readFailed = readFailed || ok;
        ok = false;
    }
    // Closing flushes buffered bytes, so its failure counts as a failed write. It also has to come
    // before the rename, as Windows may refuse to rename an open file.
    if (file && !SDL_CloseIO(file))
        ok = false;
    // The target name appears only once the data is complete and verified, so an interrupted
    // extraction cannot be taken for a cached file.
    if (ok && !SDL_RenamePath(temporary, target))
        ok = false;
    if (!ok) {
        SDL_RemovePath(temporary);
        if (readFailed)
            SDL_Log("pc zip: %s in %s is damaged (its data does not match its size or checksum)", entry.pszName,
                    s_PcZip.szSource);
        else
            SDL_Log("pc zip: cannot cache %s of %s as %s: %s", entry.pszName, s_PcZip.szSource, target, SDL_GetError());
    }
    return ok;
}

bool FindInZip(const char* folder, const char* relative, const char* pattern, char* out, size_t size)
{
    char component[kUserPathMax];
    for (unsigned long i = 0; i < s_PcZip.lCount; ++i) {
        const SPcZipEntry& entry = s_PcZip.pEntries[i];
        const char* rest = BelowFolder(entry, relative);
        // An empty rest is the record of the folder itself, not a child.
        if (!rest || !*rest)
            continue;
        const bool isFolder = NextComponent(rest, component, sizeof component);
        if (!Matches(component, pattern))
            continue;
        // The path takes the spelling stored in the ZIP, not that of the pattern.
        const int n = SDL_snprintf(out, size, "%s/%s", folder, component);
        const bool fit = n > 0 && static_cast<size_t>(n) < size;
        // A folder is answered by its path alone and is not created on disk; a later lookup inside
        // it works from the text of that path.
        if (isFolder || !fit)
            return fit;
        SDL_PathInfo info;
        // A cached file is reused when its size equals the entry's; its contents are not read
        // again.
        if (SDL_GetPathInfo(out, &info) && info.type == SDL_PATHTYPE_FILE &&
            static_cast<uint64_t>(info.size) == entry.lSize)
            return true;
        // The first match decides: if its extraction fails, no later entry is tried.
        return Extract(entry, out);
    }
    return false;
}

bool FindInFolder(const char* folder, const char* pattern, char* out, size_t size)
{
    int count = 0;
    // Here SDL does the matching, so '?' is a wildcard too, unlike in Matches. The first name
    // returned is used.
    char** names = SDL_GlobDirectory(folder, pattern, SDL_GLOB_CASEINSENSITIVE, &count);
    bool fit = false;
    if (names && count > 0) {
        const int n = SDL_snprintf(out, size, "%s/%s", folder, names[0]);
        fit = n > 0 && static_cast<size_t>(n) < size;
    }
    // SDL returns the array and its strings as one allocation, so a single free releases both.
    SDL_free(names);
    return fit;
}

}  // namespace

bool PcInstallFind(const char* folder, const char* pattern, char* out, size_t size)
{
    // Emptied before folder is read, so out and folder must not share a buffer.
    if (out && size)
        out[0] = '\0';
    if (!folder || !pattern || !out || size == 0)
        return false;
    SLock lock;
    const char* relative = RelativeFolder(folder);
    const bool found = relative ? FindInZip(folder, relative, pattern, out, size)
                                : FindInFolder(folder, pattern, out, size);
    // Clears a path that was cut short or whose extraction failed.
    if (!found)
        out[0] = '\0';
    return found;
}

bool PcZipList(const char* folder, FnPcZipListEntry callback, void* user)
{
    if (!callback)
        return false;
    SLock lock;
    const char* relative = RelativeFolder(folder);
    if (!relative)
        return false;
    bool any = false;
    char component[kUserPathMax];
    char previous[kUserPathMax] = "";
    for (unsigned long i = 0; i < s_PcZip.lCount; ++i) {
        const char* rest = BelowFolder(s_PcZip.pEntries[i], relative);
        if (!rest || !*rest)
            continue;
        any = true;
        const bool isFolder = NextComponent(rest, component, sizeof component);
        // Only neighbours are compared, so this relies on the index keeping entries of one folder
        // together: "Data/a", "Data/b", "Save/c" report Data, then Save.
        if (previous[0] && SDL_strcasecmp(previous, component) == 0)
            continue;
        SDL_strlcpy(previous, component, sizeof previous);
        // Runs with the lock held and the index in use, so the callback must not close the ZIP.
        // The name is valid only during the call.
        callback(user, component, isFolder);
    }
    return any;
}
