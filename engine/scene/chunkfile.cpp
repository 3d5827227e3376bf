#include "engine/scene/chunkfile.h"

namespace {
// The bytes of the parent that children may use: its own length, at most what the caller has.
uint32_t Limit(const CHUNKFILE* parent, uint32_t available)
{
    uint32_t length = parent->Length();
    return length < available ? length : available;
}

// True when a child header of 8 bytes at `offset` and its whole length lie within `limit`.
bool ChildFits(const CHUNKFILE* parent, uint32_t limit, uint64_t offset)
{
    if (offset + 8 > limit)
        return false;
    const CHUNKFILE* child = reinterpret_cast<const CHUNKFILE*>(parent->Bytes() + offset);
    uint32_t length = child->Length();
    return length >= 8 && offset + length <= limit;
}
}  // namespace

const CHUNKFILE* CHUNKFILE::FirstChild(uint32_t available) const
{
    const uint32_t limit = Limit(this, available);
    if (!IsContainer() || limit < 16 || (HasExtendedHeader() && limit < 20))
        return nullptr;
    if (ChildCount() == 0)
        return nullptr;
    const uint64_t offset = HasExtendedHeader() ? 20 + 4 * uint64_t(Word(4)) : 16;
    if (!ChildFits(this, limit, offset))
        return nullptr;
    return reinterpret_cast<const CHUNKFILE*>(Bytes() + offset);
}

const CHUNKFILE* CHUNKFILE::NextChild(const CHUNKFILE* parent, uint32_t available, const CHUNKFILE* child)
{
    const uint32_t limit = Limit(parent, available);
    const uint64_t offset = uint64_t(child->Bytes() - parent->Bytes()) + child->Length();
    if (!ChildFits(parent, limit, offset))
        return nullptr;
    return reinterpret_cast<const CHUNKFILE*>(parent->Bytes() + offset);
}

CHUNKFILE* CHUNKFILE::FindChild(int id)
{
    const CHUNKFILE* child = FirstChild(Length());
    for (uint32_t i = 0; child && i < ChildCount(); ++i) {
        if (static_cast<int>(child->Id()) == id)
            return const_cast<CHUNKFILE*>(child);
        child = NextChild(this, Length(), child);
    }
    return nullptr;
}
