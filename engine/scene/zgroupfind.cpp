// Look-up of scene objects below a group by backslash path. Components compare without regard
// to case; only the last may hold "*" wildcards; master and load-world groups are passed over
// except by their own look-ups.
#include "engine/foundation/strutil.h"
#include "engine/scene/zgroup.h"

#include <cstring>

namespace {

// Resolves a path one component per level. FindGeom hands the rest of the path to a child group
// whose name matches and tries the next such group when that fails, while FindMaskGeom commits to
// the first match that carries a wanted flag and leaves the rest to FindGeom. Both stop looking
// for groups at the first child that is not one, so groups must stand first in the child list.
constexpr uint32_t kSkipped = ZGROUP::kMasterGroup | ZGROUP::kLoadWorldGroup;

const ZGROUP* GroupOf(const ZBaseGeom* record)
{
    return record->m_pGeom && record->m_pGeom->IsA<ZGROUP>() ? static_cast<const ZGROUP*>(record->m_pGeom) : nullptr;
}

bool Skipped(const ZBaseGeom* record)
{
    const ZGROUP* group = GroupOf(record);
    return group && (group->GroupControl() & kSkipped);
}

// A whole-name match of a path component of `length` characters.
bool SameName(const ZBaseGeom* record, const char* component, size_t length)
{
    const char* name = record->DisplayName();
    // The component is not terminated at its end, so the lengths must agree first; otherwise
    // "Hall" would match a record named "Hall2".
    return std::strlen(name) == length && memicmp(name, component, length) == 0;
}

bool PatternMatch(const ZBaseGeom* record, const char* pattern)
{
    return striwcmp(record->DisplayName(), pattern) == 0;
}

}  // namespace

ZGEOM* ZGROUP::FindGeom(const char* path, const ZBaseGeom* after)
{
    if (!path || !*path)
        return nullptr;
    if (!m_pBaseGeom->m_pParent && AsciiStrICmp(path, "ROOT") == 0)
        return this;
    // Continues an earlier search: only the last component counts, and only siblings behind the
    // given record are looked at.
    if (after) {
        const char* last = std::strrchr(path, '\\');
        const char* component = last ? last + 1 : path;
        for (ZBaseGeom* r = after->Next(); r; r = r->Next()) {
            if (!Skipped(r) && PatternMatch(r, component))
                return r->m_pGeom;
        }
        return nullptr;
    }
    // Something must follow the prefix: "ROOT\Hall" becomes "Hall", while "ROOT\" is left whole.
    if (std::strlen(path) >= 6 && std::strncmp(path, "ROOT\\", 5) == 0)
        path += 5;
    if (const char* slash = std::strchr(path, '\\')) {
        const size_t length = static_cast<size_t>(slash - path);
        for (ZBaseGeom* r = m_pFirstChild; r && GroupOf(r); r = r->Next()) {
            if (Skipped(r) || !SameName(r, path, length))
                continue;
            if (ZGEOM* found = static_cast<ZGROUP*>(r->m_pGeom)->FindGeom(slash + 1, nullptr))
                return found;
        }
        return nullptr;
    }
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next()) {
        if (!Skipped(r) && PatternMatch(r, path))
            return r->m_pGeom;
    }
    return nullptr;
}

ZGEOM* ZGROUP::FindMaskGeom(const char* path, uint32_t mask)
{
    if (!path)
        return nullptr;
    const char* slash = std::strchr(path, '\\');
    const size_t length = slash ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next()) {
        const ZGROUP* group = GroupOf(r);
        if (!group)
            break;
        if (!(group->GroupControl() & mask) || !SameName(r, path, length))
            continue;
        // A path that ends with the group's name, with or without a closing backslash, means the
        // group itself.
        if (!slash || !slash[1])
            return r->m_pGeom;
        return static_cast<ZGROUP*>(r->m_pGeom)->FindGeom(slash + 1, nullptr);
    }
    return nullptr;
}
