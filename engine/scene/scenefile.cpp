/*
 * Finds and reads the files that sit beside a scene file and differ from it only in extension.
 * CalcCacheFileName turns the scene name into a sibling's name; SiblingSize and SiblingData then
 * go through g_pSysFile, and the generated accessors bind them to one extension each. Callers ask
 * for the size first and pass it with the matching data accessor to ReadSceneSibling, which
 * allocates the buffer. The property file is not read whole: it is opened in its archive and
 * handed out as a ZIOInputStream.
 */
#include "engine/scene/scenefile.h"

#include "engine/foundation/iofilesystem.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysfile.h"
#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL.h>

#include <cstring>

namespace {

// Answers -1 when there is no file system or the scene name gives no sibling name; loaders such as
// LoadRoomTrees compare with -1 to skip a file.
int32_t SiblingSize(const ZEngineDataBase& database, const char* ext)
{
    MYSTR name = database.CalcCacheFileName(ext);
    if (!g_pSysFile || !*name.GetText())
        return -1;
    return g_pSysFile->GetSize(name.GetText(), false);
}

// Reads the sibling; a progress fraction of 0 or more is reported for status 2 after the read.
int32_t SiblingData(ZEngineDataBase& database, const char* ext, void* buffer, int32_t size, float progress)
{
    MYSTR name = database.CalcCacheFileName(ext);
    // Leaving here also skips the progress report below.
    if (!g_pSysFile || !*name.GetText() || !buffer || size < 1)
        return -1;
    int32_t got = g_pSysFile->Load(name.GetText(), buffer, size, 0, false);
    if (progress >= 0.0f)
        database.SetAllocSequencePercent(2, nullptr, progress);
    return got;
}

}  // namespace

uint8_t* ReadSceneSibling(ZEngineDataBase& database, int32_t size, int32_t (ZEngineDataBase::*data)(void*, int32_t),
                          uint32_t round)
{
    // The -1 of a size accessor ends here, so callers may pass it on unchecked. A round of 0 would
    // divide by zero below.
    if (size < 1 || round == 0)
        return nullptr;
    // Rounds up to a multiple of round: size 10 with round 16 gives 25 / 16 * 16 = 16. The sum is
    // taken in 64 bits because a large size plus round could overflow 32.
    const uint64_t bytes = (static_cast<uint64_t>(size) + round - 1) / round * round;
    uint8_t* buffer = new uint8_t[bytes]();
    (database.*data)(buffer, size);
    return buffer;
}

ZIOInputStream::~ZIOInputStream()
{
    if (m_pFs && m_pHandle)
        m_pFs->close(m_pHandle);
}

// Errors and the end of the data both come back as 0. Larger requests are refused because the
// count is narrowed to int32_t for the archive.
long ZIOInputStream::Read(void* dst, unsigned long n)
{
    if (!m_pFs || !m_pHandle || n > 0x7FFFFFFF)
        return 0;
    int32_t got = m_pFs->read(m_pHandle, dst, static_cast<int32_t>(n));
    return got > 0 ? got : 0;
}

// SCENES\M05\M05_main.gms with "prm" gives SCENES\M05\M05_main.prm; a name without an extension
// in its last part gets ".gms" first; any other extension than .gms (or .zip with a folder)
// gives the empty name.
MYSTR ZEngineDataBase::CalcCacheFileName(const MYSTR& name, const char* ext)
{
    char path[1024];
    // Copies at most 1,019 characters, which leaves room for ".gms" and the terminator.
    SDL_strlcpy(path, name.GetText() ? name.GetText() : "", sizeof(path) - 4);
    if (path[0]) {
        // Only the part after the last backslash is searched, so a dot in a folder name does not
        // count as an extension.
        const char* last = std::strrchr(path, '\\');
        if (!std::strchr(last ? last : path, '.'))
            SDL_strlcat(path, ".gms", sizeof(path));
    }
    if (stricmpend(path, ".gms") != 0 && !(stricmpend(path, ".zip") == 0 && std::strchr(path, '\\')))
        return MYSTR("");
    if (ext) {
        char* dot = std::strrchr(path, '.');
        // Overwrites characters in place and stops at the end of either string, so the path never
        // grows.
        for (int i = 0; i < 3 && ext[i] && dot[1 + i]; ++i)
            dot[1 + i] = ext[i];
    }
    return MYSTR(path);
}

MYSTR ZEngineDataBase::CalcCacheFileName(const char* ext) const
{
    return CalcCacheFileName(m_SceneName, ext);
}

IInputStream* ZEngineDataBase::CreatePropertyInputStream()
{
    if (!g_pSysFile)
        return nullptr;
    MYSTR name = CalcCacheFileName("prp");
    const char* member = g_pSysFile->RemoveSysPath(name.GetText());
    IOFilesystem_t* archive = g_pSysFile->GetZipFile(member);
    if (!archive) {
        SDL_Log("scene: %s is in no registered archive", member);
        return nullptr;
    }
    IOFSHandle_t* handle = archive->open(member, IOFS_STREAM);
    if (!handle) {
        SDL_Log("scene: cannot open %s", member);
        return nullptr;
    }
    // The caller owns the stream, and deleting it closes the handle.
    return new ZIOInputStream(archive, handle);
}

// The fraction is the load progress (status 2) reported after the read; -1 reports nothing.
#define KVN_SCENE_ACCESSORS(Size, Data, ext, progress)                                                   \
    int32_t ZEngineDataBase::Size() { return SiblingSize(*this, ext); }                                  \
    int32_t ZEngineDataBase::Data(void* buffer, int32_t size) { return SiblingData(*this, ext, buffer, size, progress); }

// The fractions rise in the order buf, prm, mat, snd, anm, gms, zgf, then tex, not in the order of
// these lines. The 0.0f of buf is still reported; only a negative value is silent.
KVN_SCENE_ACCESSORS(GetPrimsSize, GetPrimsData, "prm", 0.14f)
KVN_SCENE_ACCESSORS(GetGeomsSize, GetGeomsData, "gms", 0.56f)
KVN_SCENE_ACCESSORS(GetStaticSize, GetStaticData, "buf", 0.0f)
KVN_SCENE_ACCESSORS(GetMaterialsSize, GetMaterialsData, "mat", 0.25f)
KVN_SCENE_ACCESSORS(GetSoundDataSize, GetSoundData, "snd", 0.28f)
KVN_SCENE_ACCESSORS(GetWaveDataSize, GetWaveData, "wav", -1.0f)
KVN_SCENE_ACCESSORS(GetWaveHeaderDataSize, GetWaveHeaderData, "whd", -1.0f)
KVN_SCENE_ACCESSORS(GetAnimsSize, GetAnimsData, "anm", 0.42f)
KVN_SCENE_ACCESSORS(GetGeomFilesSize, GetGeomFilesData, "zgf", 0.70f)
KVN_SCENE_ACCESSORS(GetRoomColiTreeSize, GetRoomColiTreeData, "rmc", -1.0f)
KVN_SCENE_ACCESSORS(GetRoomInsideTreeSize, GetRoomInsideTreeData, "rmi", -1.0f)
KVN_SCENE_ACCESSORS(GetGlobalColiTreeSize, GetGlobalColiTreeData, "col", -1.0f)
KVN_SCENE_ACCESSORS(GetGlobalStripColiTreeSize, GetGlobalStripColiTreeData, "gst", -1.0f)
KVN_SCENE_ACCESSORS(GetTreesSize, GetTreesData, "oct", -1.0f)
KVN_SCENE_ACCESSORS(GetSoundGraphSize, GetSoundGraphData, "sgp", -1.0f)
KVN_SCENE_ACCESSORS(GetStaticGameLevelDataSize, GetStaticGameLevelData, "sgd", -1.0f)

int32_t ZEngineDataBase::GetTextureSize()
{
    return SiblingSize(*this, "tex");
}

// The texture read reports its progress before and after.
int32_t ZEngineDataBase::GetTextureData(void* buffer, int32_t size)
{
    SetAllocSequencePercent(2, nullptr, 0.84f);
    return SiblingData(*this, "tex", buffer, size, 1.0f);
}

#undef KVN_SCENE_ACCESSORS
