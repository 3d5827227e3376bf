// ZSysFileSDL: scene files from the mods' raw files, the registered archives and the emulated
// disc; files the engine writes under the user directory; names turned into disc paths.
#include "host/sysfilesdl.h"

#include "engine/foundation/fszip.h"
#include "engine/foundation/strutil.h"
#include "engine/scene/enginedatabase.h"
#include "host/cdinterface.h"
#include "host/disc.h"
#include "host/mods/modvfs.h"
#include "host/pathguard.h"
#include "host/pcdata/pcdata.h"
#include "host/userdir.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_time.h>

#include <cctype>

// Serves the engine's file requests from two sides. Load, GetSize and Exists try mod files, then
// the archive that GetZipFile finds, then the disc, and must keep the same order so that a size
// matches the bytes later loaded. Handles from Open, Create and OpenForAppend are SDL streams on
// files under the user directory. Disc names pass through ConvertFilename and DiscFileName, and
// AddBig uses the latter too, so archives are registered under their disc names.
IOFilesystem_t* PcConvertedArchiveFor(IOFilesystem_t* archive);

namespace {

SDL_IOStream* Stream(ZSysFileHandle handle)
{
    return static_cast<SDL_IOStream*>(handle);
}

// The user path of a name the engine writes or reads back; false when it would leave the root.
bool EnginePath(const char* name, char* out)
{
    return name && PathStaysInside(name) && UserFilePath(name, out);
}

// "raw/<name>" for the mods' files: device prefix, leading separators and a ";1" suffix
// dropped, backslashes turned into slashes. False when the name would leave "raw/".
bool ModPath(const char* name, char* out, size_t size)
{
    if (const char* colon = SDL_strchr(name, ':')) {
        name = colon + 1;
        if (*name == '\\')
            ++name;
    }
    while (*name == '/' || *name == '\\')
        ++name;
    // Leaves room for the four characters of "raw/", for 1,022 in total; callers pass buffers of
    // 1,100 bytes.
    if (SDL_strlen(name) > 1022 - 4)
        return false;
    SDL_snprintf(out, size, "raw/%s", name);
    for (char* c = out; *c; ++c) {
        if (*c == '\\')
            *c = '/';
        if (*c == ';') {
            *c = '\0';
            break;
        }
    }
    // Tested on the finished path, after separators are converted and the suffix is cut.
    return PathStaysInside(out);
}

// Packs two decimal digits into one byte, so 25 becomes 0x25; hundreds are lost.
uint8_t Bcd(int value)
{
    return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}

int FromBcd(uint8_t value)
{
    return (value >> 4) * 10 + (value & 15);
}

}  // namespace

void SetLoadPercent(uint32_t done, uint32_t total)
{
    // A total of 0 reports 1.0, which also avoids dividing by zero.
    if (g_pEngineData)
        g_pEngineData->SetAllocSequencePercent(0, nullptr, total ? static_cast<float>(done) / static_cast<float>(total) : 1.0f);
    // Events are pumped during loading so that the window stays responsive.
    SDL_PumpEvents();
}

ZSysFileSDL::ZSysFileSDL()
{
    g_pSysFile = this;
}

ZSysFileSDL::~ZSysFileSDL()
{
    RemoveAllBigs();
    // Clears the global only if it still points here, so a newer file object stays registered.
    if (g_pSysFile == this)
        g_pSysFile = nullptr;
}

// Looks only under the user directory; scene files are reached through Load instead.
ZSysFileHandle ZSysFileSDL::Open(const char* name)
{
    char path[kUserPathMax];
    return EnginePath(name, path) ? SDL_IOFromFile(path, "rb") : nullptr;
}

ZSysFileHandle ZSysFileSDL::OpenForAppend(const char* name)
{
    char path[kUserPathMax];
    if (!EnginePath(name, path) || !UserFileMakeParent(path))
        return nullptr;
    return SDL_IOFromFile(path, "ab");
}

ZSysFileHandle ZSysFileSDL::Create(const char* name)
{
    char path[kUserPathMax];
    if (!EnginePath(name, path) || !UserFileMakeParent(path))
        return nullptr;
    return SDL_IOFromFile(path, "wb");
}

// Leaves an empty file, cutting an existing one to nothing. Close accepts the null handle of a
// failed Create.
void ZSysFileSDL::StartTemp(const char* name)
{
    Close(Create(name));
}

void ZSysFileSDL::Close(ZSysFileHandle handle)
{
    if (handle)
        SDL_CloseIO(Stream(handle));
}

bool ZSysFileSDL::WriteTo(ZSysFileHandle handle, const void* data, int32_t size)
{
    if (!handle || size < 0)
        return false;
    return SDL_WriteIO(Stream(handle), data, static_cast<size_t>(size)) == static_cast<size_t>(size);
}

// A short count means the data ended early; 0 can be the end of the file or a read error.
int32_t ZSysFileSDL::ReadFrom(ZSysFileHandle handle, void* buffer, int32_t size)
{
    if (!handle || size < 0)
        return -1;
    return static_cast<int32_t>(SDL_ReadIO(Stream(handle), buffer, static_cast<size_t>(size)));
}

int32_t ZSysFileSDL::ReadFrom(ZSysFileHandle handle, void* buffer, int32_t size, int32_t offset)
{
    if (Seek(handle, offset) < 0)
        return -1;
    return ReadFrom(handle, buffer, size);
}

int64_t ZSysFileSDL::Seek(ZSysFileHandle handle, int32_t offset)
{
    if (!handle)
        return -1;
    return SDL_SeekIO(Stream(handle), offset, SDL_IO_SEEK_SET);
}

// Needs no test between the steps, because WriteTo and Close both accept a null handle. Failure is
// not reported to the caller.
void ZSysFileSDL::Save(const char* name, const void* data, int32_t size, int)
{
    ZSysFileHandle handle = Create(name);
    WriteTo(handle, data, size);
    Close(handle);
}

void ZSysFileSDL::Append(const char* name, const void* data, int32_t size)
{
    ZSysFileHandle handle = OpenForAppend(name);
    WriteTo(handle, data, size);
    Close(handle);
}

// Packs local time as BCD bytes, from the top: years since 1999, month, day, a zero byte, hour,
// minute, second and another zero byte. 5 March 2024, 14:30:09 gives 0x2503050014300900, and later
// times compare greater within the two-digit year range.
uint64_t ZSysFileSDL::GetCurrentFileTime()
{
    SDL_Time ticks;
    SDL_DateTime dt;
    if (!SDL_GetCurrentTime(&ticks) || !SDL_TimeToDateTime(ticks, &dt, true))
        return 0;
    return uint64_t(Bcd(dt.year - 1999)) << 56 | uint64_t(Bcd(dt.month)) << 48 | uint64_t(Bcd(dt.day)) << 40 |
           uint64_t(Bcd(dt.hour)) << 24 | uint64_t(Bcd(dt.minute)) << 16 | uint64_t(Bcd(dt.second)) << 8;
}

// Undoes the packing of GetCurrentFileTime. The weekday is not worked out and stays 0, and a null
// out is accepted.
bool ZSysFileSDL::FileTimeToSysTime(uint64_t packedTime, SSystemTime* out)
{
    if (!out)
        return true;
    out->m_nYear = static_cast<uint16_t>(FromBcd(static_cast<uint8_t>(packedTime >> 56)) + 1999);
    out->m_nMonth = static_cast<uint16_t>(FromBcd(static_cast<uint8_t>(packedTime >> 48)));
    out->m_nDay = static_cast<uint16_t>(FromBcd(static_cast<uint8_t>(packedTime >> 40)));
    out->m_nHour = static_cast<uint16_t>(FromBcd(static_cast<uint8_t>(packedTime >> 24)));
    out->m_nMinute = static_cast<uint16_t>(FromBcd(static_cast<uint8_t>(packedTime >> 16)));
    out->m_nSecond = static_cast<uint16_t>(FromBcd(static_cast<uint8_t>(packedTime >> 8)));
    out->m_nDayOfWeek = 0;
    out->m_nMilliseconds = 0;
    return true;
}

// Returns the bytes read or -1. A size below 1 asks for everything from the offset on, so the
// buffer must then have room for the rest of the file.
int32_t ZSysFileSDL::Load(const char* name, void* buffer, int32_t size, int32_t offset, bool discOnly)
{
    if (!name || !buffer)
        return -1;
    if (!discOnly) {
        const char* inArchive = RemoveSysPath(name);
        char modPath[1100];
        if (ModPath(inArchive ? inArchive : name, modPath, sizeof modPath)) {
            if (offset >= 0) {
                const int64_t got = ModVfsReadRange(modPath, static_cast<uint64_t>(offset), buffer,
                                                    size < 1 ? ~uint64_t(0) : static_cast<uint64_t>(size));
                if (got >= 0)
                    return static_cast<int32_t>(got);
            } else if (ModVfsExists(modPath)) {
                // A mod file still hides the archive and disc copies here, so a negative offset
                // fails instead of reading one of those.
                return -1;
            }
        }
        if (IOFilesystem_t* archive = GetZipFile(inArchive)) {
            size_t memberSize = 0;
            bool model = false;
            const uint8_t* member = PcDataMember(archive, inArchive, &memberSize);
            if (!member) {
                member = PcModelsMember(archive, inArchive, &memberSize);
                // Remembers which of the two sources supplied the member, since the release must
                // go to the same one.
                model = member != nullptr;
            }
            if (member) {
                // An offset equal to the size is valid and reads 0 bytes.
                if (offset < 0 || static_cast<size_t>(offset) > memberSize)
                    return -1;
                // With a member of 1,000 bytes, offset 900 and size 200, the copy is cut to 100
                // bytes.
                size_t n = memberSize - static_cast<size_t>(offset);
                if (size >= 1 && static_cast<size_t>(size) < n)
                    n = static_cast<size_t>(size);
                SDL_memcpy(buffer, member + offset, n);
                // A read of the whole member releases it, after the copy because the source
                // pointer is needed until then. Partial reads keep it for the reads that follow.
                if (offset == 0 && n == memberSize) {
                    if (model)
                        PcModelsReleaseMember(archive, inArchive);
                    else
                        PcDataReleaseMember(archive, inArchive);
                    return static_cast<int32_t>(memberSize);
                }
                return static_cast<int32_t>(n);
            }
            const int32_t got = archive->Load(inArchive, buffer, size < 0 ? 0 : size, offset);
            // Only -1 passes the request on to the disc; a result of 0 is returned as it is.
            if (got != -1)
                return got;
        }
    }
    // The disc read takes an unsigned offset, so a negative one must stop here.
    if (offset < 0)
        return -1;
    const MYSTR discName = ConvertFilename(name);
    const int32_t got = ZCDReadFile(discName, buffer, size < 1 ? 0 : static_cast<uint32_t>(size),
                                    static_cast<uint32_t>(offset));
    return got < 0 ? -1 : got;
}

int32_t ZSysFileSDL::GetSize(const char* name, bool discOnly)
{
    if (!name)
        return -1;
    if (!discOnly) {
        const char* inArchive = RemoveSysPath(name);
        char modPath[1100];
        uint32_t modSize = 0;
        // A mod file too large for the signed result gives -1 and does not fall through to the
        // archive.
        if (ModPath(inArchive ? inArchive : name, modPath, sizeof modPath) && ModVfsSize(modPath, &modSize))
            return modSize > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(modSize);
        if (IOFilesystem_t* archive = GetZipFile(inArchive)) {
            size_t memberSize = 0;
            // Reports the size of the member as Load would copy it, which can differ from the size
            // stored in the archive.
            if (PcDataMember(archive, inArchive, &memberSize) || PcModelsMember(archive, inArchive, &memberSize))
                return static_cast<int32_t>(memberSize);
            const int32_t size = archive->GetSize(inArchive);
            if (size != -1)
                return size;
        }
    }
    uint32_t size = 0;
    if (!ZCDGetFileSize(ConvertFilename(name), &size) || size > 0x7FFFFFFFu)
        return -1;
    return static_cast<int32_t>(size);
}

bool ZSysFileSDL::Exists(const char* name, bool discOnly)
{
    if (!name)
        return false;
    if (!discOnly) {
        const char* inArchive = RemoveSysPath(name);
        char modPath[1100];
        if (ModPath(inArchive ? inArchive : name, modPath, sizeof modPath) && ModVfsExists(modPath))
            return true;
        // Finding an archive for the name is enough; the member's data is not fetched.
        if (GetZipFile(inArchive))
            return true;
    }
    uint32_t sector = 0;
    return ZCDGetSector(ConvertFilename(name), &sector);
}

MYSTR ZSysFileSDL::ConvertFilename(const char* name)
{
    if (!name)
        return MYSTR();
    MYSTR result;
    if (SDL_strchr(name, ':')) {
        result = name;
    } else {
        const char* last = SDL_strrchr(name, '\\');
        result = MYSTR("host0:") + (last ? last + 1 : name);
    }
    return m_bFilenameMangling ? DiscFileName(result) : result;
}

// On a console disc host0:\Textures_Big\LongFileName.txt becomes cdrom0:\TEXTURES\LONGFILE.TXT;1.
// The name is upper-cased first, then folders are shortened, the device is replaced and the file
// name is cut. A null name is treated as empty.
MYSTR DiscFileName(const char* name)
{
    char copy[512];
    size_t n = 0;
    for (const char* p = name ? name : ""; *p && *p != ';' && n < sizeof copy - 1; ++p) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        copy[n++] = c == '/' ? '\\' : c;
    }
    copy[n] = '\0';
    const bool console = !DiscIsPcInstall();
    if (console) {
        // Folder names (ended by a backslash) keep their first 8 characters.
        char cut[512];
        size_t out = 0;
        size_t segment = 0;
        size_t segmentStart = 0;
        // Runs through the terminator so that the last part is copied and closed as well; that
        // part is the file name and is not shortened here.
        for (size_t i = 0; i <= n; ++i) {
            const char c = copy[i];
            if (c == '\\' || c == ':' || c == '\0') {
                if (c == '\\' && segment > 8)
                    out = segmentStart + 8;
                cut[out++] = c;
                segment = 0;
                segmentStart = out;
                continue;
            }
            cut[out++] = c;
            ++segment;
        }
        SDL_strlcpy(copy, cut, sizeof copy);
    }
    const char* rest = copy;
    // The old device prefix is dropped, so a name that already starts with cdrom0: does not get a
    // second one.
    if (const char* colon = SDL_strchr(copy, ':')) {
        rest = colon + 1;
        if (*rest == '\\')
            ++rest;
    }
    char result[600];
    SDL_snprintf(result, sizeof result, "cdrom0:\\%s", rest);
    if (console) {
        char* last = SDL_strrchr(result, '\\');
        char* component = last ? last + 1 : result;
        const size_t length = SDL_strlen(component);
        // 12 is eight characters, a point and three more; a name within that length stays whole
        // even if its base is longer than eight.
        if (length > 12) {
            char extension[5] = "";
            // The extension, the point and up to three characters, must be saved before the cut at
            // position 8 removes it.
            if (const char* point = SDL_strrchr(component, '.'))
                SDL_strlcpy(extension, point, sizeof extension);
            component[8] = '\0';
            SDL_strlcat(result, extension, sizeof result);
        }
    }
    SDL_strlcat(result, ";1", sizeof result);
    return MYSTR(result);
}

IOFilesystem_t* ZSysFileSDL::GetZipFile(const char* name)
{
    IOFilesystem_t* archive = ZSysFile::GetZipFile(name);
    // The null test comes first, so a name without an archive is returned as null. For .prp names
    // with PC data active, callers work with the converted archive instead.
    if (archive && PcDataActive() && stricmpend(name, ".prp") == 0)
        return PcConvertedArchiveFor(archive);
    return archive;
}

FsZip_t* ZSysFileSDL::AddBig(const char* name, bool flag)
{
    return ZSysFile::AddBig(DiscFileName(name), flag);
}

bool ZSysFileSDL::RemoveBig(const char* name)
{
    // Done before the archive is removed, and even when the name is null.
    PcDataReleaseArchive(nullptr);
    if (!name)
        return false;
    // A bare name is passed on unchanged; one with a device or folder is converted as in AddBig so
    // that it matches the registered name.
    if (!SDL_strchr(name, ':') && !SDL_strchr(name, '/') && !SDL_strchr(name, '\\'))
        return ZSysFile::RemoveBig(name);
    return ZSysFile::RemoveBig(DiscFileName(name));
}

void ZSysFileSDL::LoadWholeSceneZip(const char* name)
{
    // The flag covers just the UseBig call and is false afterwards, whatever it was before.
    g_bPartialLoadEnabled = true;
    if (g_pSysFile)
        g_pSysFile->UseBig(name, false);
    g_bPartialLoadEnabled = false;
}
