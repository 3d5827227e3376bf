// The sound-stream container in use: installed per stream file, natively (the scene's stream
// file is itself a PC container) or bridged (the console container's names lead to the PC
// container's entries when `pc_audio` is on), and the entry lookups of both modes.
#include "host/sound/pcstreams.h"

#include "engine/foundation/lebytes.h"
#include "engine/foundation/sysfile.h"
#include "host/pcdata/pczip.h"
#include "host/settings.h"
#include "host/sound/pcstreamindex.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Keeps one container installed at a time and maps console stream positions to playable PC
// entries. PcStreamsInstall chooses the mode: native indexes the stream file itself into
// s_PcIndex, while bridged also indexes the console file into s_Ps2Index and joins the two by
// name. PcStreamsFind then looks entries up and PcStreamsReadData fetches their bytes. All of this
// state is global, and PcStreamsShutdown clears it, after which entry pointers handed out earlier
// are invalid.
SStreamIndex s_PcIndex;
// Filled in bridged mode only and left in offset order, while s_PcIndex is then sorted by name.
SStreamIndex s_Ps2Index;
// When open, this handle serves all entry data; s_szSysPcFile is used only without it.
SDL_IOStream* s_pPcFile = nullptr;
char s_szSysPcFile[1024];
char s_szInstalledFor[1024];
bool s_bNative = false;
// Together with s_szInstalledFor this also remembers failed attempts, so the same file is not
// tried again on each call.
bool s_bTried = false;

// The largest offset or size that fits the signed 32-bit arguments of the file object's Load.
constexpr uint64_t kSysFileLimit = 2147483647;

// One read through the engine's file object; the bytes read.
uint64_t SysRead(const char* path, uint64_t offset, void* buffer, uint32_t size)
{
    // Subtracting from the limit instead of adding to the offset keeps the range test from
    // overflowing.
    if (!g_pSysFile || size == 0 || offset > kSysFileLimit || size > kSysFileLimit - offset)
        return 0;
    const int32_t got = g_pSysFile->Load(path, buffer, int32_t(size), int32_t(offset), false);
    return got > 0 ? uint64_t(got) : 0;
}

// Through the engine's file object: one read, else pieces of 4,096 bytes below 2 GiB.
uint64_t SysReadAt(const char* path, uint64_t offset, void* buffer, uint32_t size)
{
    uint64_t done = 0;
    if (offset <= kSysFileLimit && size <= kSysFileLimit - offset)
        done = SysRead(path, offset, buffer, size);
    // Continues wherever the single read stopped, even at zero. A 10,000-byte request that got
    // nothing is retried as 4096, 4096 and 1808 bytes; the first short piece ends the loop and the
    // count so far is returned.
    while (done < size) {
        const uint32_t piece = uint32_t(SDL_min(uint64_t(kPcStreamChunk), size - done));
        if (offset + done + piece > kSysFileLimit + 1)
            break;
        const uint64_t got = SysRead(path, offset + done, static_cast<uint8_t*>(buffer) + done, piece);
        done += got;
        if (got < piece)
            break;
    }
    return done;
}

uint64_t HostReadAt(SDL_IOStream* file, uint64_t offset, void* buffer, uint32_t size)
{
    // Each read seeks first, so nothing depends on the file position left by an earlier read.
    if (!file || offset > uint64_t(INT64_MAX) || SDL_SeekIO(file, Sint64(offset), SDL_IO_SEEK_SET) < 0)
        return 0;
    return SDL_ReadIO(file, buffer, size);
}

uint64_t IndexReadHost(void* context, uint64_t offset, void* buffer, uint32_t size)
{
    return HostReadAt(static_cast<SDL_IOStream*>(context), offset, buffer, size);
}

// Adapts SysReadAt to the index reader's callback; the context is the path, which must stay valid
// during the read.
uint64_t IndexReadSys(void* context, uint64_t offset, void* buffer, uint32_t size)
{
    return SysReadAt(static_cast<const char*>(context), offset, buffer, size);
}

// The path's last component (after '/', ':' or '\') is "pc_eng.str", ended or followed by ';'.
bool NamesPcContainer(const char* path)
{
    const char* last = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '/' || *c == ':' || *c == '\\')
            last = c + 1;
    }
    // The name is 10 characters long, so `last[10]` is read only after those matched and is at
    // worst the terminator. A path such as "cdrom0:\PC_ENG.STR;1" is accepted.
    return SDL_strncasecmp(last, "pc_eng.str", 10) == 0 && (last[10] == '\0' || last[10] == ';');
}

bool ReadHostHeader(const char* path, uint8_t* header)
{
    SDL_IOStream* file = SDL_IOFromFile(path, "rb");
    const bool ok = file && SDL_ReadIO(file, header, kPcStreamHeader) == kPcStreamHeader;
    if (file)
        SDL_CloseIO(file);
    return ok;
}

uint32_t CountPlayable(const SStreamIndex& index)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < index.m_lCount; ++i)
        n += PcStreamEntryPlayable(index.m_pEntries[i]);
    return n;
}

bool InstallNative(const char* path, const char* pcPath, const uint8_t* header, const uint8_t* pcHeader)
{
    s_bNative = true;
    bool ok;
    // Equal headers are taken to mean the same container, which is then read from the host file.
    // If the headers differ or the open fails, the engine's file object reads the stream file
    // instead.
    if (pcHeader && SDL_memcmp(pcHeader, header, kPcStreamHeader) == 0 && (s_pPcFile = SDL_IOFromFile(pcPath, "rb"))) {
        const Sint64 size = SDL_GetIOSize(s_pPcFile);
        // A failed size query is passed as 0, which switches off the end-of-file check on entries.
        ok = PcStreamIndexRead(IndexReadHost, s_pPcFile, size > 0 ? uint64_t(size) : 0, &s_PcIndex);
    } else {
        SDL_strlcpy(s_szSysPcFile, path, sizeof s_szSysPcFile);
        const int32_t size = g_pSysFile ? g_pSysFile->GetSize(path, false) : 0;
        ok = PcStreamIndexRead(IndexReadSys, s_szSysPcFile, size > 0 ? uint64_t(size) : 0, &s_PcIndex);
    }
    if (!ok) {
        SDL_Log("pc audio: cannot read the stream index of %s", path);
        // Shutdown also clears the record of the attempt, so the name and flag are set again
        // afterwards; otherwise every later call would repeat the failed read.
        PcStreamsShutdown();
        SDL_strlcpy(s_szInstalledFor, path, sizeof s_szInstalledFor);
        s_bTried = true;
        return false;
    }
    SDL_Log("pc audio: %s is the PC stream container (%s), %u entries, %u playable by this build", path,
            s_pPcFile ? "read on the host" : "read through the file system", s_PcIndex.m_lCount,
            CountPlayable(s_PcIndex));
    return true;
}

bool InstallBridged(const char* path, const char* install)
{
    char pcPath[1024];
    if (!PcInstallFind(install, "pc_eng.str", pcPath, sizeof pcPath)) {
        SDL_Log("pc audio: no pc_eng.str in %s, PS2 streams used", install);
        return false;
    }
    s_pPcFile = SDL_IOFromFile(pcPath, "rb");
    const Sint64 size = s_pPcFile ? SDL_GetIOSize(s_pPcFile) : 0;
    SDL_strlcpy(s_szSysPcFile, path, sizeof s_szSysPcFile);
    // The console index is read with an unknown file size because its entries supply only offsets,
    // formats and names, never audio data.
    if (!s_pPcFile || !PcStreamIndexRead(IndexReadHost, s_pPcFile, size > 0 ? uint64_t(size) : 0, &s_PcIndex) ||
        !PcStreamIndexRead(IndexReadSys, s_szSysPcFile, 0, &s_Ps2Index)) {
        SDL_Log("pc audio: cannot read the stream indexes of %s and %s, PS2 streams used", pcPath, path);
        PcStreamsShutdown();
        SDL_strlcpy(s_szInstalledFor, path, sizeof s_szInstalledFor);
        s_bTried = true;
        return false;
    }
    s_szSysPcFile[0] = '\0';  // entry data comes from the host file
    // Must come before the first PcStreamIndexFindName, as the reader leaves the index in offset
    // order.
    PcStreamIndexSortByName(&s_PcIndex);
    uint32_t waves = 0, served = 0;
    // This pass only gathers counts for the log; the real matching happens per request in
    // PcStreamsFind.
    for (uint32_t i = 0; i < s_Ps2Index.m_lCount; ++i) {
        const SPcStreamEntry& e = s_Ps2Index.m_pEntries[i];
        if (!PcStreamNameIsWave(e.m_szName))
            continue;
        ++waves;
        const SPcStreamEntry* pc = PcStreamIndexFindName(s_PcIndex, e.m_szName);
        served += pc && PcStreamEntryPlayable(*pc);
    }
    SDL_Log("pc audio: %s, %u entries; %u of %u PS2 stream entries have a playable PC entry", pcPath,
            s_PcIndex.m_lCount, served, waves);
    return true;
}

}  // namespace

uint64_t PcStreamsReadData(uint64_t offset, void* buffer, uint32_t size)
{
    if (s_pPcFile)
        return HostReadAt(s_pPcFile, offset, buffer, size);
    if (s_szSysPcFile[0])
        return SysReadAt(s_szSysPcFile, offset, buffer, size);
    return 0;
}

bool PcStreamsInstall(const char* streamFile)
{
    if (!streamFile || !streamFile[0])
        return false;
    // A repeated call returns the earlier outcome, so a changed setting takes effect only after a
    // shutdown or with another file name.
    if (s_bTried && SDL_strcmp(streamFile, s_szInstalledFor) == 0)
        return PcStreamsActive();
    PcStreamsShutdown();
    SDL_strlcpy(s_szInstalledFor, streamFile, sizeof s_szInstalledFor);
    s_bTried = true;
    uint8_t header[kPcStreamHeader] = {};
    const bool haveHeader = SysRead(streamFile, 0, header, kPcStreamHeader) == kPcStreamHeader;
    const char* install = SettingsPcInstall();
    const bool haveInstall = install && install[0];
    char pcPath[1024] = {};
    uint8_t pcHeader[kPcStreamHeader] = {};
    // The chain stops at its first failure, so pcHeader counts as valid only when the file was
    // found, read in full and carries the magic.
    const bool havePcHeader = haveInstall && PcInstallFind(install, "pc_eng.str", pcPath, sizeof pcPath) &&
                              ReadHostHeader(pcPath, pcHeader) && PcStreamHeaderMagic(pcHeader);
    const uint8_t* decided = nullptr;
    // The stream file's own header decides when it is readable; otherwise the host copy's header
    // stands in, but only if the stream file has the PC container's name.
    if (haveHeader && PcStreamHeaderMagic(header))
        decided = header;
    else if (havePcHeader && NamesPcContainer(streamFile))
        decided = pcHeader;
    // Native mode is chosen before the `pc_audio` setting is looked at, so it does not depend on
    // it.
    if (decided && ReadLE32(decided + 32) == 1)
        return InstallNative(streamFile, pcPath, decided, havePcHeader ? pcHeader : nullptr);
    if (!haveInstall || !Settings() || !Settings()->m_bPcAudio)
        return false;
    return InstallBridged(streamFile, install);
}

void PcStreamsShutdown()
{
    PcStreamIndexFree(&s_PcIndex);
    PcStreamIndexFree(&s_Ps2Index);
    if (s_pPcFile)
        SDL_CloseIO(s_pPcFile);
    s_pPcFile = nullptr;
    s_szSysPcFile[0] = '\0';
    s_szInstalledFor[0] = '\0';
    s_bNative = false;
    s_bTried = false;
}

bool PcStreamsActive()
{
    // Bridged mode needs both indexes and the open host file; native mode needs only s_PcIndex.
    return s_PcIndex.m_lCount > 0 && (s_bNative || (s_pPcFile && s_Ps2Index.m_lCount > 0));
}

bool PcStreamsNative()
{
    return s_PcIndex.m_lCount > 0 && s_bNative;
}

const SPcStreamEntry* PcStreamsFind(uint32_t offset, uint32_t channels, uint32_t rate, const char* name)
{
    if (!PcStreamsActive())
        return nullptr;
    if (s_bNative) {
        const SPcStreamEntry* byFormat = nullptr;
        // Several entries may share an offset, so the loop walks the whole equal run from its
        // first position.
        for (uint32_t i = PcStreamIndexLowerOffset(s_PcIndex, offset);
             i < s_PcIndex.m_lCount && s_PcIndex.m_ppSorted[i]->m_lDataOffset == offset; ++i) {
            const SPcStreamEntry* e = s_PcIndex.m_ppSorted[i];
            // A name match is final: if that entry is unplayable the result is null, with no
            // fallback to a format match.
            if (name && name[0] && SDL_strcasecmp(e->m_szName, name) == 0)
                return PcStreamEntryPlayable(*e) ? e : nullptr;
            if (!byFormat && PcStreamNameIsWave(e->m_szName) && e->m_lChannels == channels && e->m_lRate == rate)
                byFormat = e;
        }
        // Playability is tested after the choice, so an unplayable first match is not replaced by
        // a later one.
        return byFormat && PcStreamEntryPlayable(*byFormat) ? byFormat : nullptr;
    }
    const SPcStreamEntry* chosen = nullptr;
    for (uint32_t i = PcStreamIndexLowerOffset(s_Ps2Index, offset);
         i < s_Ps2Index.m_lCount && s_Ps2Index.m_ppSorted[i]->m_lDataOffset == offset; ++i) {
        const SPcStreamEntry* e = s_Ps2Index.m_ppSorted[i];
        if (!PcStreamNameIsWave(e->m_szName) || e->m_lChannels != channels || e->m_lRate != rate)
            continue;
        // The first match holds unless it has no lip data and a later one does: for plain, lip,
        // lip the second is chosen. The `name` argument plays no part in bridged mode.
        if (!chosen || (!chosen->m_bLip && e->m_bLip))
            chosen = e;
    }
    const SPcStreamEntry* pc = chosen ? PcStreamIndexFindName(s_PcIndex, chosen->m_szName) : nullptr;
    return pc && PcStreamEntryPlayable(*pc) ? pc : nullptr;
}
