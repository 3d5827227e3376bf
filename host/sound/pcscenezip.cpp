// Finding and reading the PC edition's scene archives.
#include "host/sound/pcscenezip.h"

#include "host/pcdata/pczip.h"
#include "host/settings.h"
#include "host/userdir.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>
#include <unzip.h>

namespace {

// Turns a console scene path into the path of an installed archive or of a file beside it, and
// reads a single member of an archive into memory. Path lookups reduce the input to a folder and a
// name, refuse wildcards in them and leave the search on disk to PcInstallFind. ReadZipMember
// opens the stream itself, lets FindEndRecord set where the archive ends, and only then hands the
// stream to the ZIP library through the View callbacks. These callbacks share one SZipView, which
// lives on ReadZipMember's stack until the library has closed the archive.
constexpr uint64_t kMaxMember = 64ull * 1024 * 1024;
constexpr uint32_t kEndRecord = 22;
constexpr uint32_t kEndSearch = kEndRecord + 65535;   // the end record behind the longest comment
// The fixed part of one central directory entry, so an archive without members is refused.
constexpr uint32_t kMinDirectory = 46;
constexpr uint32_t kMaxDirectory = 16u * 1024 * 1024;
constexpr size_t kNameBuffer = 65536;                 // the longest name the format holds, and a NUL

// The archive as the ZIP library sees it: the file up to the end of its end record, so that a
// comment of any length the format allows lies outside the library's search for that record.
struct SZipView {
    SDL_IOStream* m_pStream;
    Sint64 m_lEnd;
};

// The stream is already open; returning the view makes it the handle that the library passes to
// the other callbacks. The path given to unzOpen2_64 is therefore not opened a second time.
voidpf ZCALLBACK ViewOpen(voidpf opaque, const void*, int)
{
    return opaque;
}

// Cuts a read at the view's end: with the end at 90 and the position at 80, a request for 32 bytes
// gets 10. At or past the end it returns 0, as at the end of a file.
uLong ZCALLBACK ViewRead(voidpf, voidpf view, void* buffer, uLong length)
{
    SZipView* v = static_cast<SZipView*>(view);
    const Sint64 at = SDL_TellIO(v->m_pStream);
    if (at < 0 || at >= v->m_lEnd)
        return 0;
    const Sint64 left = v->m_lEnd - at;
    return static_cast<uLong>(SDL_ReadIO(v->m_pStream, buffer, size_t(Sint64(length) < left ? Sint64(length) : left)));
}

ZPOS64_T ZCALLBACK ViewTell(voidpf, voidpf view)
{
    const Sint64 at = SDL_TellIO(static_cast<SZipView*>(view)->m_pStream);
    return at < 0 ? ZPOS64_T(-1) : static_cast<ZPOS64_T>(at);
}

// Offsets from the end count from the view's end and not from the file's, so the library's search
// for the end record starts right behind that record. The end itself is a valid target; anything
// outside the view fails.
long ZCALLBACK ViewSeek(voidpf, voidpf view, ZPOS64_T offset, int origin)
{
    SZipView* v = static_cast<SZipView*>(view);
    Sint64 target = Sint64(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        target += SDL_TellIO(v->m_pStream);
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        target += v->m_lEnd;
    if (target < 0 || target > v->m_lEnd)
        return -1;
    return SDL_SeekIO(v->m_pStream, target, SDL_IO_SEEK_SET) < 0 ? -1 : 0;
}

// The stream belongs to ReadZipMember, which closes it after the library is done; closing it here
// would close it twice.
int ZCALLBACK ViewClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK ViewError(voidpf, voidpf view)
{
    // Reaching the end of the file is a different status and does not count as an error.
    return SDL_GetIOStatus(static_cast<SZipView*>(view)->m_pStream) == SDL_IO_STATUS_ERROR ? 1 : 0;
}

uint32_t ZipLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Finds the end record in the last 65,557 bytes of the archive (searching backwards from the
// last place it fits) and checks the central directory's size; the view ends behind the record.
bool FindEndRecord(SZipView* view)
{
    const Sint64 size = SDL_GetIOSize(view->m_pStream);
    if (size < Sint64(kEndRecord))
        return false;
    const uint32_t tail = size < Sint64(kEndSearch) ? uint32_t(size) : kEndSearch;
    uint8_t* bytes = static_cast<uint8_t*>(SDL_malloc(tail));
    bool found = false;
    if (bytes && SDL_SeekIO(view->m_pStream, size - tail, SDL_IO_SEEK_SET) >= 0 &&
        SDL_ReadIO(view->m_pStream, bytes, tail) == tail) {
        // The first position tried is tail - 22. In a 100-byte archive with a 10-byte comment the
        // search starts at 78 and finds the record at 68, so the view ends at 0 + 68 + 22 = 90.
        for (uint32_t at = tail - kEndRecord + 1; at-- > 0;) {
            if (ZipLe32(bytes + at) != 0x06054B50u)
                continue;
            // The directory's size lies 12 bytes into the record. The signature nearest the end
            // decides: if this size is out of range, the search stops without success.
            const uint32_t directory = ZipLe32(bytes + at + 12);
            found = directory >= kMinDirectory && directory <= kMaxDirectory;
            view->m_lEnd = size - tail + at + kEndRecord;
            break;
        }
    }
    SDL_free(bytes);
    return found;
}

bool EndsWith(const char* text, const char* suffix)
{
    const size_t n = SDL_strlen(text), m = SDL_strlen(suffix);
    return n >= m && SDL_strcasecmp(text + n - m, suffix) == 0;
}

bool Copy(const char* from, char* out, size_t outSize)
{
    // SDL_strlcpy returns the full length of the source, so a result of outSize or more means the
    // text was cut. In that case `out` holds the cut path, and only the return value tells.
    return SDL_strlcpy(out, from, outSize) < outSize;
}

}  // namespace

bool PcSceneZipPath(const char* scenePath, char* out, size_t outSize)
{
    // Clears the output here too, because a null scene path or a missing installation returns
    // before FindPcSceneZip is called.
    if (out && outSize)
        out[0] = '\0';
    const char* install = SettingsPcInstall();
    return scenePath && install && install[0] && FindPcSceneZip(scenePath, out, outSize);
}

bool FindPcSceneZip(const char* scenePath, char* out, size_t outSize)
{
    if (!scenePath || !out || outSize == 0)
        return false;
    out[0] = '\0';
    const char* install = SettingsPcInstall();
    if (!install || !install[0])
        return false;
    // Traced example: "x:\Scenes\A\B.ext" loses its device, becomes "/Scenes/A/B.ext", then
    // "A/B.ext" behind the prefix, and ends as folder "A" and name "B", for which "B.zip" is
    // searched in the folder.
    const char* colon = SDL_strrchr(scenePath, ':');
    char path[260];
    // A longer path is refused rather than cut: a cut path would name another scene.
    if (SDL_strlcpy(path, colon ? colon + 1 : scenePath, sizeof path) >= sizeof path)
        return false;
    for (char* c = path; *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
    char* p = path;
    while (*p == '/')
        ++p;
    if (SDL_strncasecmp(p, "scenes/", 7) != 0)
        return false;
    p += 7;
    char* folder = nullptr;
    char* name = p;
    if (char* slash = SDL_strrchr(p, '/')) {
        *slash = '\0';
        folder = p;
        name = slash + 1;
    }
    if (char* dot = SDL_strrchr(name, '.'))
        *dot = '\0';
    // PcInstallFind takes patterns, so a wildcard from the scene path would match unrelated
    // archives. The split was made at the last slash, so a slash left in the folder means a second
    // level, which is refused.
    if (!name[0] || SDL_strpbrk(name, "*?") || (folder && (!folder[0] || SDL_strpbrk(folder, "*?/"))))
        return false;
    char root[kUserPathMax], next[kUserPathMax];
    if (!PcInstallFind(install, "Scenes", root, sizeof root))
        return false;
    if (folder) {
        // The result goes to a second buffer because `root` is still the input of this search.
        if (!PcInstallFind(root, folder, next, sizeof next))
            return false;
        SDL_strlcpy(root, next, sizeof root);
    }
    char pattern[kUserPathMax];
    SDL_snprintf(pattern, sizeof pattern, "%s.zip", name);
    // The exact name is tried first, so "LEVELONE.zip" wins over "LEVELONE2.zip". The wildcard
    // search follows only for names of exactly eight characters.
    if (PcInstallFind(root, pattern, next, sizeof next))
        return Copy(next, out, outSize);
    if (SDL_strlen(name) != 8)
        return false;
    SDL_snprintf(pattern, sizeof pattern, "%s*.zip", name);
    return PcInstallFind(root, pattern, next, sizeof next) && Copy(next, out, outSize);
}

bool PcSceneSiblingPath(const char* path, const char* newExtension, char* out, size_t outSize)
{
    if (!path || !newExtension || !out || outSize == 0)
        return false;
    out[0] = '\0';
    const char* slash = nullptr;
    // Accepts both kinds of slash, since the path may come from either platform's conventions; a
    // path without a folder is refused.
    for (const char* c = path; *c; ++c) {
        if (*c == '/' || *c == '\\')
            slash = c;
    }
    if (!slash)
        return false;
    const char* name = slash + 1;
    // The dot is looked for in the name alone, so a dot in a folder name is not taken for an
    // extension. "B.zip" with ".whd" becomes "B.whd".
    const char* dot = SDL_strrchr(name, '.');
    if (!dot || SDL_strpbrk(name, "*?"))
        return false;
    char folder[kUserPathMax], sibling[kUserPathMax], found[kUserPathMax];
    const size_t folderLength = size_t(slash - path);
    // A folder or name that does not fit is refused, because a cut one could match a different
    // file.
    if (folderLength >= sizeof folder ||
        SDL_snprintf(sibling, sizeof sibling, "%.*s%s", int(dot - name), name, newExtension) >= int(sizeof sibling))
        return false;
    SDL_memcpy(folder, path, folderLength);
    folder[folderLength] = '\0';
    return PcInstallFind(folder, sibling, found, sizeof found) && Copy(found, out, outSize);
}

uint8_t* PcSceneZipMember(const char* zipPath, const char* nameSuffix, uint32_t* size)
{
    if (size)
        *size = 0;
    return ReadZipMember(zipPath, nameSuffix, size);
}

uint8_t* ReadZipMember(const char* zipPath, const char* nameSuffix, uint32_t* size)
{
    if (!zipPath || !nameSuffix || !size)
        return nullptr;
    // The end is 0 until FindEndRecord sets it, so nothing can be read through the view before
    // then.
    SZipView view{SDL_IOFromFile(zipPath, "rb"), 0};
    if (!view.m_pStream)
        return nullptr;
    // The library ends the name with a NUL only when it is shorter than the buffer; this size
    // leaves room for one behind any name, and EndsWith depends on it.
    char* name = static_cast<char*>(SDL_malloc(kNameBuffer));
    unzFile zip = nullptr;
    if (name && FindEndRecord(&view)) {
        zlib_filefunc64_def functions;
        SDL_zero(functions);
        functions.zopen64_file = ViewOpen;
        functions.zread_file = ViewRead;
        functions.ztell64_file = ViewTell;
        functions.zseek64_file = ViewSeek;
        functions.zclose_file = ViewClose;
        functions.zerror_file = ViewError;
        functions.opaque = &view;
        zip = unzOpen2_64(zipPath, &functions);
    }
    uint8_t* data = nullptr;
    // When no archive was opened, the start value ends the loop at once and control goes straight
    // to the cleanup.
    for (int rc = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, kNameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (!EndsWith(name, nameSuffix))
            continue;
        // The first member that matches is the one: later ones are not tried when it fails. Its
        // size is reported also when it is not read.
        *size = info.uncompressed_size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(info.uncompressed_size);
        if (info.uncompressed_size > kMaxMember || info.compressed_size > kMaxMember)
            break;
        // Bit 0 of the flags marks an encrypted member. A stored member is a plain copy, so two
        // different sizes contradict each other.
        if ((info.flag & 1) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED) ||
            (info.compression_method == 0 && info.compressed_size != info.uncompressed_size) ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        // The 64 MiB limit above keeps the length within int, which the comparison with `got`
        // relies on.
        const unsigned length = unsigned(info.uncompressed_size);
        // An empty member gets a one-byte buffer, so it returns a non-null pointer with size 0 and
        // differs from a failure.
        data = static_cast<uint8_t*>(SDL_malloc(length ? length : 1));
        const int got = data ? unzReadCurrentFile(zip, data, length) : -1;
        // Reading one byte more must find the end: the member is exactly as long as it says.
        uint8_t probe;
        const bool whole = got == int(length) && unzReadCurrentFile(zip, &probe, 1) == 0;
        // The close comes first in the condition so that it also runs after a short read. It
        // reports a wrong checksum once the member was read to its end, so its result decides
        // whether the data is kept.
        if (unzCloseCurrentFile(zip) != UNZ_OK || !whole) {
            SDL_free(data);
            data = nullptr;
        }
        break;
    }
    if (zip)
        unzClose(zip);
    SDL_CloseIO(view.m_pStream);
    SDL_free(name);
    return data;
}
