/*
 * Looks files up by name in a chunk file in memory and copies their bytes out. Exists, GetSize and
 * Load all go through Find, which walks the root's children in order and has Describe turn each
 * one into a name, a data pointer and a length. No index is kept, so each call scans from the
 * first child. Operations that would change, list, open or close the archive end in a fatal trap.
 */
#include "engine/foundation/bigfile.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/strutil.h"
#include "engine/scene/chunkfile.h"

#include <cstring>

ZBigFile::ZBigFile(CHUNKFILE* chunk, const char* name, uint32_t bufferSize) : m_pChunk(chunk)
{
    const size_t length = name ? std::strlen(name) : 0;
    m_pName = new char[length + 1];
    if (length)
        std::memcpy(m_pName, name, length);
    m_pName[length] = '\0';
    // A given buffer size can only lower the limit, never raise it above the root's own length.
    m_lLimit = chunk ? chunk->Length() : 0;
    if (bufferSize && bufferSize < m_lLimit)
        m_lLimit = bufferSize;
}

ZBigFile::~ZBigFile()
{
    delete[] m_pName;
}

// Fills the file only when every check has passed. The pointers it stores lead into the chunk
// data, so they last only as long as that memory.
bool ZBigFile::Describe(const CHUNKFILE* child, SFile* file) const
{
    // The child lies inside the root (the walker checked its header and length).
    const uint32_t length = child->Length();
    const bool indirect = (child->SizeWord() & (CHUNKFILE::kContainer | CHUNKFILE::kExtended)) != 0;
    uint32_t nameOffset = 8;
    if (indirect) {
        // The name offset sits in the third word, bytes 8 to 11, so a shorter child cannot hold
        // it.
        if (length < 12)
            return false;
        nameOffset = child->Word(2);
    }
    if (nameOffset >= length)
        return false;
    const char* name = reinterpret_cast<const char*>(child->Bytes() + nameOffset);
    // The terminator must lie inside the child, since the later string compare reads up to it.
    if (!std::memchr(name, '\0', length - nameOffset))
        return false;
    // The file: the child's first sub-chunk.
    const CHUNKFILE* data = child->FirstChild(length);
    if (!data)
        return false;
    const uint32_t dataLength = data->Length();
    const bool dataIndirect = (data->SizeWord() & (CHUNKFILE::kContainer | CHUNKFILE::kExtended)) != 0;
    uint32_t dataOffset = 8;
    if (dataIndirect) {
        if (dataLength < 12)
            return false;
        dataOffset = data->Word(2);
    }
    const uint32_t fileLength = data->Word(0);
    // The offset is tested first so that the subtraction cannot wrap. With a 40-byte data chunk
    // and offset 8, a file length of 32 fits and 33 does not.
    if (dataOffset > dataLength || fileLength > dataLength - dataOffset)
        return false;
    file->m_pName = name;
    file->m_pData = data->Bytes() + dataOffset;
    file->m_lLength = fileLength;
    return true;
}

bool ZBigFile::Find(const char* name, SFile* file) const
{
    if (!m_pChunk || !name)
        return false;
    char wanted[512];
    size_t length = std::strlen(name);
    // Names of up to 511 characters fit with their terminator; a longer one counts as absent.
    if (length >= sizeof wanted)
        return false;
    for (size_t i = 0; i <= length; ++i)
        wanted[i] = name[i] == '/' ? '\\' : name[i];
    const CHUNKFILE* child = m_pChunk->FirstChild(m_lLimit);
    for (uint32_t i = 0; child && i < m_pChunk->ChildCount(); ++i) {
        SFile candidate;
        // A child that cannot be described is skipped and the search goes on with the next.
        if (Describe(child, &candidate) && AsciiStrICmp(candidate.m_pName, wanted) == 0) {
            *file = candidate;
            return true;
        }
        child = CHUNKFILE::NextChild(m_pChunk, m_lLimit, child);
    }
    return false;
}

bool ZBigFile::Exists(const char* name)
{
    SFile file;
    return Find(name, &file);
}

int32_t ZBigFile::GetSize(const char* name)
{
    SFile file;
    // A length beyond the signed range gives -1, the same answer as an absent file.
    if (!Find(name, &file) || file.m_lLength > 0x7FFFFFFFu)
        return -1;
    return static_cast<int32_t>(file.m_lLength);
}

int32_t ZBigFile::Load(const char* name, void* buffer, int32_t length, int32_t offset)
{
    SFile file;
    if (!Find(name, &file) || length < 0 || offset < 0)
        return -1;
    // Never past the file's own bytes.
    if (static_cast<uint32_t>(offset) > file.m_lLength ||
        static_cast<uint32_t>(length) > file.m_lLength - static_cast<uint32_t>(offset))
        return -1;
    if (length)
        std::memcpy(buffer, file.m_pData + offset, static_cast<size_t>(length));
    return length;
}

bool ZBigFile::Add(const char*, const char*)
{
    ZFatalTrap("big file %s: adding files is not supported", m_pName);
}

bool ZBigFile::Add(const char*, const SFileTime*, const void*, int32_t)
{
    ZFatalTrap("big file %s: adding files is not supported", m_pName);
}

bool ZBigFile::Save(const char*)
{
    ZFatalTrap("big file %s: saving is not supported", m_pName);
}

bool ZBigFile::GetFileTime(const char*, SFileTime*)
{
    ZFatalTrap("big file %s: file times are not supported", m_pName);
}

void ZBigFile::GetDirectory(STRREFTAB*)
{
    ZFatalTrap("big file %s: listing is not supported", m_pName);
}

void ZBigFile::SyncClose()
{
    ZFatalTrap("big file %s: closing is not supported", m_pName);
}

void ZBigFile::SyncOpen()
{
    ZFatalTrap("big file %s: opening is not supported", m_pName);
}

// Registering a ZIP asks every archive to hide what the newer one replaces; a big file keeps
// its members (it hides nothing) rather than stopping the program.
void ZBigFile::invalidateRedundantFiles(FsZip_t&) {}
