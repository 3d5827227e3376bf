// Groups in saved games: the refs of the children, the base object's part, then each child's
// object under the child's name; on loading, children the save does not list are detached and
// the listed ones attached in order (a stream that fails before its list changes nothing). Also
// the group's initialisation and data copy.
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zgroup.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <vector>

namespace {

// What a child without a scene object exchanges in place of its object, so that the stream
// stays in step whatever the records of the loading scene are.
class SNoObject : public ZSerializable {
public:
    void LoadObject(IInputSerializerStream&) override {}
    void SaveObject(IOutputSerializerStream&) override {}
};

}  // namespace

void ZGROUP::LoadSave(ISerializerStream& stream, bool save)
{
    REFTAB32 refs;
    if (save) {
        for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next())
            refs.Add(ZGeomBuffer::m_Instance ? ZGeomBuffer::m_Instance->GeomPtrToRef(child) : 0);
        stream.ExchangeReftab(stream.GetToken("REFs"), refs);
        ZGEOM::LoadSave(stream, true);
        SNoObject none;
        for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
            if (child->m_pGeom)
                stream.Exchange(child->DisplayName(), *child->m_pGeom);
            else
                stream.Exchange(child->DisplayName(), none);
        }
        return;
    }

    stream.ExchangeReftab(stream.GetToken("REFs"), refs);
    auto& input = static_cast<IInputSerializerStream&>(stream);
    // A stream that ended or broke before its list names no children at all: the children stay
    // (detached, nothing would ever free them).
    if (input.IsFailed())
        return;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    for (ZBaseGeom* child = m_pFirstChild; child;) {
        ZBaseGeom* next = child->Next();
        if (!buffer || !refs.Exists(buffer->GeomPtrToRef(child)))
            DetachGeom(child, false);
        child = next;
    }
    ZGEOM::LoadSave(stream, false);
    std::vector<unsigned long> listed;
    RefRun run;
    refs.RunInitNxtRef(run);
    while (REF* entry = refs.RunNxtRefPtr(run))
        listed.push_back(*entry);
    // Records that are not children yet are attached first: groups in reverse order (each goes
    // to the head of the child list) and the others in order, so that the saved child order
    // comes back. Then every listed child's object reads its data, in the saved order.
    std::vector<ZBaseGeom*> records(listed.size(), nullptr);
    for (size_t i = 0; i < listed.size(); ++i) {
        ZBaseGeom* record = buffer ? buffer->GeomRefToBasePtr(listed[i]) : nullptr;
        // A direct ref converts to its slot whatever the slot holds; a free slot is no child.
        if (record && !buffer->SlotUsed(buffer->SlotOf(record)))
            record = nullptr;
        // A group cannot hold itself or one of its ancestors.
        for (const ZBaseGeom* a = m_pBaseGeom; record && a; a = a->m_pParent) {
            if (a == record) {
                SDL_Log("save: group %s lists its own ancestor %s as a child; it is skipped",
                        m_pBaseGeom->DisplayName(), record->DisplayName());
                record = nullptr;
            }
        }
        // An item deletes its children: it never holds what items are made from.
        if (record && IsA<ZItem>() && !static_cast<ZItem*>(this)->MayHoldSavedChild(record))
            record = nullptr;
        records[i] = record;
    }
    auto attach = [&](ZBaseGeom* record) {
        if (m_pBaseGeom->m_lControl & (ZBaseGeom::kControlDynamic | ZBaseGeom::kControlDynamicParent))
            record->SetControl(0, ZBaseGeom::kControlDynamic);
        AttachGeom(record, true);
    };
    for (size_t i = records.size(); i-- > 0;) {
        if (records[i] && records[i]->m_pParent != m_pBaseGeom && IsGroupChild(records[i]))
            attach(records[i]);
    }
    for (ZBaseGeom* record : records) {
        if (record && record->m_pParent != m_pBaseGeom && !IsGroupChild(record))
            attach(record);
    }
    OrderChildrenAsSaved(records.data(), static_cast<unsigned>(records.size()));
    const unsigned long self = GetRef();
    for (size_t i = 0; i < records.size(); ++i) {
        if (input.IsFailed())
            return;
        ZBaseGeom* record = records[i];
        if (!record) {
            SDL_Log("save: group %s lists child %lu that names no record it can hold; it is skipped",
                    m_pBaseGeom->DisplayName(), listed[i]);
            input.SkipObject();
            continue;
        }
        if (record->m_pGeom) {
            stream.Exchange(record->DisplayName(), *record->m_pGeom);
        } else {
            SNoObject none;
            stream.Exchange(record->DisplayName(), none);
        }
        if (RefToPtr(self) != this)
            return;
    }
}

// Children that were children before the load kept their places when the others were attached;
// the child list is relinked in the saved order. A list that does not name every child exactly
// once (a damaged save) leaves the order as it is.
void ZGROUP::OrderChildrenAsSaved(ZBaseGeom* const* records, unsigned count)
{
    std::vector<ZBaseGeom*> order;
    order.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ZBaseGeom* record = records[i];
        if (record && record->m_pParent == m_pBaseGeom)
            order.push_back(record);
    }
    std::vector<ZBaseGeom*> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    if (order.size() != m_nChildCount || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return;
    ZBaseGeom* previous = nullptr;
    for (ZBaseGeom* record : order) {
        record->SetPrev(previous);
        if (previous)
            previous->SetNext(record);
        previous = record;
    }
    if (previous)
        previous->SetNext(nullptr);
    m_pFirstChild = order.empty() ? nullptr : order.front();
    m_pLastChild = previous;
}

void ZGROUP::PreSaveGame()
{
    ZGEOM::PreSaveGame();
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
        if (child->m_pGeom)
            child->m_pGeom->PreSaveGame();
    }
}

bool ZGROUP::DoInit()
{
    if (!ZGEOM::DoInit())
        return false;
    std::vector<unsigned long> refs;
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next())
        refs.push_back(ZGeomBuffer::m_Instance ? ZGeomBuffer::m_Instance->GeomPtrToRef(child) : 0);
    for (size_t i = refs.size(); i-- > 0;) {
        if (ZBaseGeom* record = ZGeomBuffer::m_Instance ? ZGeomBuffer::m_Instance->GeomRefToBasePtr(refs[i]) : nullptr)
            record->DoInit();
    }
    return true;
}

void ZGROUP::CopyData(const ZGEOM* source)
{
    if (source->IsA<ZGROUP>()) {
        const ZGROUP* from = static_cast<const ZGROUP*>(source);
        m_fNearOverride = from->m_fNearOverride;
        m_fFarOverride = from->m_fFarOverride;
        m_lGroupControl = (from->m_lGroupControl & ~kLoadWorldGroup) | (m_lGroupControl & kLoadWorldGroup);
    }
    ZGEOM::CopyData(source);
}
