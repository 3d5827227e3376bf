// The file object's archive registration: big files and ZIP archives whose members stand in for
// loose files, newest first. Archive names compare without regard to case, with '/' and '\\'
// the same separator, so every lookup finds what AddBig registered whatever form it is given.
#include "engine/foundation/sysfile.h"

#include "engine/foundation/bigfile.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/fszip.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/linkreftab.h"
#include "engine/foundation/strreftab.h"
#include "engine/foundation/strutil.h"

#include <cstring>

// Archives live in one lazily created table that owns them: a lookup walks it from the front, so
// the archive registered last answers first, and removal unloads the archive, deletes it and then
// drops its slot. An empty table is deleted, so code here tests the table pointer before using it
// or goes through ArchiveCount, which gives 0 for null. Member lookups first pass names through
// RemoveSysPath, whose null result means the archives are not to be asked. Disc access goes
// through operations the subclass supplies, such as Exists, GetSize, Load and MakeDir. The save
// path and name are mirrored in the global store, from which the restore calls refill the fields.
ZSysFile* g_pSysFile = nullptr;

// Folds both characters to lower case and '/' before comparing, so "Data\A.zip" equals
// "data/a.ZIP". A null name equals nothing, not even another null.
bool ZSysFilePathsEqual(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    for (;; ++a, ++b) {
        unsigned char ca = AsciiToLower(static_cast<unsigned char>(*a));
        unsigned char cb = AsciiToLower(static_cast<unsigned char>(*b));
        if (ca == '\\')
            ca = '/';
        if (cb == '\\')
            cb = '/';
        if (ca != cb)
            return false;
        // Both characters are equal here, so one zero means that both texts end together.
        if (!ca)
            return true;
    }
}

ZSysFile::ZSysFile() = default;

// During destruction the virtual call resolves to this class's own RemoveAllBigs, because the
// subclass part is already gone.
ZSysFile::~ZSysFile()
{
    RemoveAllBigs();
    delete m_pLoadFilter;
    m_pLoadFilter = nullptr;
}

int ZSysFile::ArchiveCount() const
{
    return m_pArchives ? m_pArchives->Count() : 0;
}

IOFilesystem_t* ZSysFile::ArchiveAt(int index) const
{
    if (!m_pArchives || index < 0 || index >= m_pArchives->Count())
        return nullptr;
    // The cast back is valid because AddArchiveFirst takes an IOFilesystem_t pointer: a derived
    // archive is converted to that base before its address is stored as a REF.
    return reinterpret_cast<IOFilesystem_t*>(m_pArchives->GetRefNr(index));
}

// Returns the first match from the front, so of two archives with the same name the newer one is
// found. When entry is given it receives the table slot, which RemoveArchiveEntry needs; it is
// left untouched when nothing matches, and it must not be used after the table changes.
IOFilesystem_t* ZSysFile::FindArchive(const char* name, REF** entry)
{
    if (!m_pArchives || !name)
        return nullptr;
    for (int i = 0; i < m_pArchives->Count(); ++i) {
        REF* e = m_pArchives->GetRefPtrNr(i);
        IOFilesystem_t* archive = reinterpret_cast<IOFilesystem_t*>(*e);
        if (ZSysFilePathsEqual(archive->GetName(), name)) {
            if (entry)
                *entry = e;
            return archive;
        }
    }
    return nullptr;
}

void ZSysFile::AddArchiveFirst(IOFilesystem_t* archive)
{
    if (!m_pArchives)
        m_pArchives = new LINKREFTAB(4, 1);
    m_pArchives->AddStart(reinterpret_cast<REF>(archive));
}

// The slot must come from the current table, which has to exist. Removing the last entry deletes
// the table as well, so callers must read m_pArchives again afterwards.
void ZSysFile::RemoveArchiveEntry(REF* entry)
{
    m_pArchives->DelRefPtr(entry);
    if (m_pArchives->Count() == 0) {
        delete m_pArchives;
        m_pArchives = nullptr;
    }
}

// Registers the ZIP that stands for the given name and returns it, still owned by the table. Null
// means that nothing was registered: the name is null, too long or has no point, the ZIP is
// already loaded or not on disc, or it fails to open. For example "Scenes\M1.BIG;1" becomes
// "Scenes/M1.ZIP;1".
FsZip_t* ZSysFile::AddBig(const char* name, bool flag)
{
    if (!name)
        return nullptr;
    char zipName[1024];
    size_t length = std::strlen(name);
    if (length + 2 >= sizeof zipName)
        return nullptr;
    std::memcpy(zipName, name, length + 1);
    for (char* c = zipName; *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
    char* point = std::strrchr(zipName, '.');
    if (!point)
        return nullptr;
    // ".ZIP" replaces the point and up to three characters after it; a ";1" suffix stays.
    size_t replaced = 1;
    // Stops at the end of the text, so a short extension such as ".PK" is replaced without reading
    // past its terminator.
    while (replaced < 4 && point[replaced])
        ++replaced;
    char tail[1024];
    // The tail is copied out first because writing ".ZIP" and its terminator at the point can
    // overwrite it.
    std::strcpy(tail, point + replaced);
    // A short extension makes the name grow, so the final length is checked again: the part before
    // the point, four characters, the tail and the terminator must fit.
    if (static_cast<size_t>(point - zipName) + 4 + std::strlen(tail) >= sizeof zipName)
        return nullptr;
    std::strcpy(point, ".ZIP");
    std::strcat(zipName, tail);

    if (BigLoaded(zipName) || !Exists(zipName, true))
        return nullptr;
    FsZip_t* zip = new FsZip_t;
    if (!zip->initFS(zipName, flag ? IOFS_READ_WHOLE : IOFS_READ)) {
        delete zip;
        return nullptr;
    }
    // Runs before the new ZIP is registered, so only the older archives are called with it and it
    // is never passed to itself.
    for (int i = 0; i < ArchiveCount(); ++i)
        ArchiveAt(i)->invalidateRedundantFiles(*zip);
    AddArchiveFirst(zip);
    return zip;
}

// The result is true even when AddBig returns null, so it does not tell whether an archive was
// registered.
bool ZSysFile::UseBig(const char* name, bool flag)
{
    AddBig(name, flag);
    return true;
}

// Unlike AddBig this does not look for an archive of the same name, so one name can be registered
// more than once. The table takes ownership of the new object.
bool ZSysFile::UseBig(CHUNKFILE* chunk, const char* name)
{
    AddArchiveFirst(new ZBigFile(chunk, name));
    return true;
}

void ZSysFile::LoadWholeSceneZip(const char* name)
{
    if (g_pSysFile)
        g_pSysFile->UseBig(name, true);
}

bool ZSysFile::BigLoaded(const char* name)
{
    return FindArchive(name, nullptr) != nullptr;
}

// Removes one archive per call, the newest with that name; an older one with the same name stays
// registered. Pointers to the removed archive become invalid.
bool ZSysFile::RemoveBig(const char* name)
{
    REF* entry = nullptr;
    IOFilesystem_t* archive = FindArchive(name, &entry);
    if (!archive)
        return false;
    archive->unloadFS();
    delete archive;
    RemoveArchiveEntry(entry);
    return true;
}

void ZSysFile::RemoveAllBigs()
{
    // RemoveArchiveEntry deletes the table along with its last entry, so the pointer is tested
    // again on each round.
    while (m_pArchives && m_pArchives->Count() > 0) {
        REF* entry = m_pArchives->GetRefPtrNr(0);
        IOFilesystem_t* archive = reinterpret_cast<IOFilesystem_t*>(*entry);
        archive->unloadFS();
        delete archive;
        RemoveArchiveEntry(entry);
    }
    delete m_pArchives;
    m_pArchives = nullptr;
}

void ZSysFile::SyncOpenBig(const char* name)
{
    // The loop goes on after a match, so several archives registered under one name are all
    // opened; SyncCloseBig treats them the same way.
    for (int i = 0; i < ArchiveCount(); ++i) {
        if (ZSysFilePathsEqual(ArchiveAt(i)->GetName(), name))
            ArchiveAt(i)->SyncOpen();
    }
}

void ZSysFile::SyncCloseBig(const char* name)
{
    for (int i = 0; i < ArchiveCount(); ++i) {
        if (ZSysFilePathsEqual(ArchiveAt(i)->GetName(), name))
            ArchiveAt(i)->SyncClose();
    }
}

void ZSysFile::PrintBigFiles()
{
    for (int i = 0; i < ArchiveCount(); ++i)
        ArchiveAt(i)->Exists("Pack.*");
}

// Adds one number per archive in list order, so positions in the table match ArchiveAt when the
// table starts empty. A size that can't be read is entered as 0, which keeps the positions
// aligned.
void ZSysFile::CreateListOfBigFileSizes(REFTAB* table)
{
    if (!table)
        return;
    for (int i = 0; i < ArchiveCount(); ++i) {
        int32_t size = g_pSysFile ? g_pSysFile->GetSize(ArchiveAt(i)->GetName(), false) : -1;
        table->Add(static_cast<REF>(size < 0 ? 0 : size));
    }
}

// The newest archive that has the member wins. The name is used as given; ExistsInZip strips the
// project path before calling this.
IOFilesystem_t* ZSysFile::GetZipFile(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < ArchiveCount(); ++i) {
        if (ArchiveAt(i)->Exists(name))
            return ArchiveAt(i);
    }
    return nullptr;
}

bool ZSysFile::ExistsInZip(const char* name)
{
    // For a name that the load filter sends to the host, RemoveSysPath gives null, GetZipFile
    // passes the null on, and the answer is false.
    return GetZipFile(RemoveSysPath(name)) != nullptr;
}

void ZSysFile::InvalidateZipFile(const char* name)
{
    const char* inArchive = RemoveSysPath(name);
    if (!inArchive)
        return;
    for (int i = 0; i < ArchiveCount(); ++i)
        ArchiveAt(i)->InvalidateFile(inArchive);
}

// The returned archive is not registered in the table, so RemoveAllBigs does not free it; the
// caller must hand it to CloseZipFile.
FsZip_t* ZSysFile::CreateZipFile(const char* path)
{
    if (path) {
        char directory[1024];
        std::strncpy(directory, path, sizeof directory - 1);
        directory[sizeof directory - 1] = '\0';
        char* cut = std::strrchr(directory, '\\');
        if (!cut)
            cut = std::strrchr(directory, '/');
        if (cut) {
            *cut = '\0';
            MakeDirNested(directory);
        }
    }
    FsZip_t* zip = new FsZip_t;
    zip->initFS(path, IOFS_WRITE);
    return zip;
}

void ZSysFile::CloseZipFile(FsZip_t* archive)
{
    if (!archive)
        return;
    archive->unloadFS();
    delete archive;
}

void ZSysFile::AddToZipFile(FsZip_t* archive, const char* name, const void* data, int32_t size)
{
    if (archive)
        archive->Add(name, nullptr, data, size);
}

namespace {

// True when the file matches one of the comma-separated extensions ("*." + extension).
bool MatchesExtensions(const char* file, const char* extensions)
{
    const char* p = extensions;
    // With "TGA,WAV" the rounds test "*.TGA" and then "*.WAV". The list must not be null; both
    // callers deal with null before they get here.
    while (*p) {
        const char* end = std::strchr(p, ',');
        size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        char pattern[256];
        // The pattern needs room for "*.", the extension and the terminator; a list item too long
        // for that is skipped and the next one is tried.
        if (length + 3 < sizeof pattern) {
            pattern[0] = '*';
            pattern[1] = '.';
            std::memcpy(pattern + 2, p, length);
            pattern[length + 2] = '\0';
            if (striwcmp(file, pattern) == 0)
                return true;
        }
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

}  // namespace

// Tells whether the archive holds a file whose type is not in the list: with "TGA,WAV" a single
// "a.txt" gives true. A null list makes any file count, while an archive that is not registered or
// is empty gives false.
bool ZSysFile::CheckOtherZipExt(const char* archiveName, const char* extensions)
{
    IOFilesystem_t* archive = FindArchive(archiveName, nullptr);
    if (!archive)
        return false;
    STRREFTAB files(256, 0);
    archive->GetDirectory(&files);
    for (int i = 0; i < files.Count(); ++i) {
        const char* file = STRREFTAB::Text(files.GetRefPtrNr(i));
        if (!extensions || !MatchesExtensions(file, extensions))
            return true;
    }
    return false;
}

// Hands the sink each archive member whose extension is not in the list. A member that
// RemoveSysPath rejects is taken from its host file if that can be read in full, otherwise from
// the archive; a member readable from neither is left out.
void ZSysFile::AddExclusiveAllFiles(IChunkFileSink* chunk, const char* extensions)
{
    if (!extensions)
        ZFatalTrap("file system: AddExclusiveAllFiles needs a list of extensions");
    if (!chunk)
        return;
    for (int a = 0; a < ArchiveCount(); ++a) {
        IOFilesystem_t* archive = ArchiveAt(a);
        STRREFTAB files(256, 0);
        archive->GetDirectory(&files);
        for (int i = 0; i < files.Count(); ++i) {
            const char* file = STRREFTAB::Text(files.GetRefPtrNr(i));
            if (MatchesExtensions(file, extensions))
                continue;
            uint8_t* data = nullptr;
            int32_t size = -1;
            if (!RemoveSysPath(file)) {
                MYSTR host = ConvertFileNameFromZipToHD(file);
                int32_t hostSize = GetSize(host, true);
                if (hostSize >= 0) {
                    // At least one byte is allocated, so an empty file still gets a non-null
                    // buffer. The test at the fallback below relies on this: null there means that
                    // the host gave nothing.
                    data = new uint8_t[hostSize ? hostSize : 1];
                    if (Load(host, data, hostSize, 0, true) == hostSize) {
                        size = hostSize;
                    } else {
                        delete[] data;
                        data = nullptr;
                    }
                }
            }
            if (!data) {
                size = archive->GetSize(file);
                if (size < 0)
                    continue;
                data = new uint8_t[size ? size : 1];
                // Empty members skip the read, as a size below 1 need not mean "nothing" to a load
                // call, and still reach the sink with size 0.
                if (size > 0 && archive->Load(file, data, size, 0) != size) {
                    delete[] data;
                    continue;
                }
            }
            MYSTR name(file);
            for (char* c = name; *c; ++c) {
                if (*c == '/')
                    *c = '\\';
            }
            // The buffer is freed right after this call, so a sink that needs the bytes later must
            // copy them.
            chunk->AddFile(name, data, size);
            delete[] data;
        }
    }
}

// Creates the folders from the outside in by cutting the copy at each separator in turn. "C:\a\b\"
// loses its last separator, then gives MakeDir "C:/a" and finally "C:/a/b". The results of MakeDir
// are ignored, so a level that fails does not stop the next ones. Paths of 1024 characters or more
// are not handled.
void ZSysFile::MakeDirNested(const char* path)
{
    if (!path)
        return;
    char copy[1024];
    size_t length = std::strlen(path);
    if (length >= sizeof copy)
        return;
    std::memcpy(copy, path, length + 1);
    if (length > 0 && (copy[length - 1] == '/' || copy[length - 1] == '\\'))
        copy[--length] = '\0';
    bool seenSeparator = false;
    for (size_t i = 0; i < length; ++i) {
        if (copy[i] != '/' && copy[i] != '\\')
            continue;
        // The first separator makes no call, since in a path such as "C:\a" only the drive stands
        // before it.
        if (seenSeparator) {
            copy[i] = '\0';
            MakeDir(copy);
        }
        copy[i] = '/';
        seenSeparator = true;
    }
    MakeDir(copy);
}

void ZSysFile::SetFilenameMangling(bool) {}

MYSTR ZSysFile::ConvertFilename(const char* name)
{
    return MYSTR(name);
}

int ZSysFile::PrepareSaveGame(const char*, const char*, char*, int, bool)
{
    return 0;
}

namespace {

// The save folder and name are kept in the global store as blocks under their 8-byte names
// (no terminator), the text with its terminating zero as the data.
constexpr uint32_t kSaveKeyLength = 8;

void PublishSaveText(const char* key, const char* text)
{
    if (!text)
        text = "";
    // The stored length includes the terminator, which RestoreSaveText looks for: "C:\Save" is
    // stored as 8 bytes. Null is stored as an empty text of one byte.
    g_GlobalCom.SetVal(key, kSaveKeyLength, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

void RestoreSaveText(const char* key, MYSTR& field)
{
    // With no record in the store the field keeps its present value.
    const ComValueInfo* record = g_GlobalCom.GetpVal(key, kSaveKeyLength);
    if (!record)
        return;
    const char* text = reinterpret_cast<const char*>(record->Data());
    // The assignment reads up to a zero byte, so a record without one inside its own length is
    // ignored rather than read past its end.
    if (std::memchr(text, '\0', record->m_lDataLength))
        field = text;
}

}  // namespace

void ZSysFile::SetSaveGamePath(const char* path)
{
    m_SaveGamePath = path;
    PublishSaveText("SavePath", path);
}

void ZSysFile::SetSaveGameName(const char* name)
{
    m_SaveGameName = name;
    PublishSaveText("SaveName", name);
}

void ZSysFile::RestoreSaveGamePath()
{
    RestoreSaveText("SavePath", m_SaveGamePath);
}

void ZSysFile::RestoreSaveGameName()
{
    RestoreSaveText("SaveName", m_SaveGameName);
}

void ZSysFile::GetFilesInDir(STRREFTAB*, const char*) {}
