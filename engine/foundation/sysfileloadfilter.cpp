// The file object's load filter (file types that are read from the host instead of the
// archives) and the stripping of the project path from archive member names.
#include "engine/foundation/strreftab.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysinterface.h"

#include <cstring>

namespace {

// The result starts with the point itself, so a plain filter entry must be written with it, as in
// ".tga", to match.
const char* Extension(const char* name)
{
    return std::strrchr(name, '.');
}

bool IsPattern(const char* entry)
{
    return std::strchr(entry, '*') != nullptr;
}

}  // namespace

// Splits the list at ';' and adds the pieces to those already there; it does not replace the
// earlier filter. In ".tga;*sound*" the first entry is compared with the extension alone, the
// second, having a '*', with the whole name. Empty pieces and those of 512 characters or more are
// skipped.
void ZSysFile::SetLoadFilter(const char* list)
{
    if (!list)
        return;
    if (!m_pLoadFilter)
        m_pLoadFilter = new STRREFTAB(8, 0);
    const char* p = list;
    while (*p) {
        const char* end = std::strchr(p, ';');
        size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (length > 0 && length < 512) {
            char entry[512];
            std::memcpy(entry, p, length);
            entry[length] = '\0';
            m_pLoadFilter->AddStr(entry);
        }
        if (!end)
            break;
        p = end + 1;
    }
}

void ZSysFile::RemoveLoadFilter(const char* entry)
{
    if (m_pLoadFilter && entry)
        m_pLoadFilter->RemoveStr(entry);
}

// A name without a point is never filtered, not even by a pattern that would match it, because the
// extension test comes first.
bool ZSysFile::IsLoadedByLoadfilter(const char* name)
{
    if (!m_pLoadFilter || !name)
        return false;
    const char* extension = Extension(name);
    if (!extension)
        return false;
    for (int i = 0; i < m_pLoadFilter->Count(); ++i) {
        const char* entry = STRREFTAB::Text(m_pLoadFilter->GetRefPtrNr(i));
        if (IsPattern(entry) ? striwcmp(name, entry) == 0 : AsciiStrICmp(entry, extension) == 0)
            return true;
    }
    return false;
}

// Returns a pointer into the given name, so it is valid only as long as that text. Null means the
// member is not to be looked up in the archives. With the project path "D:/Proj", normalised to
// "D:\Proj\", the name "d:\proj\Data\a.tga" gives "Data\a.tga"; a name outside the project comes
// back whole.
const char* ZSysFile::RemoveSysPath(const char* name)
{
    if (!name)
        return nullptr;
    if (m_pLoadFilter) {
        SetFilenameMangling(true);
        const char* extension = Extension(name);
        if (!extension)
            return nullptr;
        for (int i = 0; i < m_pLoadFilter->Count(); ++i) {
            const char* entry = STRREFTAB::Text(m_pLoadFilter->GetRefPtrNr(i));
            if (IsPattern(entry)) {
                if (striwcmp(name, entry) == 0)
                    return nullptr;
            } else if (AsciiStrICmp(entry, extension) == 0) {
                SetFilenameMangling(false);
                return nullptr;
            }
        }
    }
    const char* option = nullptr;
    if (!g_pSysInterface || !g_pSysInterface->GetOption("ProjectPath", &option) || !option || !*option)
        return name;
    MYSTR systemPath(option);
    ZSysInterface::NormalizePath(systemPath);
    // Without its backslash the prefix fits both "host0:data" and "host0:\data"; the separator
    // left over in the second form is skipped below.
    if (AsciiStrICmp(systemPath, "host0:\\") == 0)
        systemPath = "host0:";
    const size_t prefix = static_cast<size_t>(systemPath.Length());
    // The length test must come before memicmp, which compares all prefix bytes and would run past
    // the end of a shorter name.
    if (prefix == 0 || std::strlen(name) < prefix || memicmp(name, systemPath.GetText(), prefix) != 0)
        return name;
    const char* rest = name + prefix;
    if (*rest == '\\')
        ++rest;
    return rest;
}
