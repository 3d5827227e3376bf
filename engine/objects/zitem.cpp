// ZItem: construction and destruction, the template, states and their message, bounds, the
// frame update, main geom and placement.
#include "engine/objects/zitem.h"

#include "engine/actors/iklnkobj.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/ccom.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"

#include <vector>

int32_t g_DebugLiveItems = 0;
int32_t g_DebugItemStateRefs = 0;

namespace {

// Answers 0 while there is no engine data. ClassCommand hands id 0 straight to ZGROUP, so an
// unregistered message cannot match a field that is still 0.
unsigned short Msg(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// The bone's transform after inverse kinematics, relative to the link object.
bool HandAttacherIK(ZLNKOBJ* link, int bone, float* matrix, float* position)
{
    // Two sources for the same answer: an inverse kinematics link object knows its bones itself,
    // any other needs a bone modifier. False means neither could answer, and the caller must not
    // use the outputs.
    if (link->IsA<ZIKLNKOBJ>())
        return static_cast<ZIKLNKOBJ*>(link)->GetIKBoneMatPos(bone, matrix, position);
    return link->m_pBoneModify && link->m_pBoneModify->GetIKBoneMatPos(matrix, position, bone, link, nullptr);
}

}  // namespace

ZItem::ZItem(const char* name, ZBaseGeom* record)
    : ZGROUP(name, record),
      m_pStateRemove(NewItemStateTable<ZPoolAllocRefTab>()),
      m_pStateReuse(NewItemStateTable<ZPoolAllocRefTab>()),
      m_pDeactivateStates(NewItemStateTable<ZPoolAllocLinkSortRefTab>()),
      m_pActivateStates(NewItemStateTable<ZPoolAllocLinkSortRefTab>()),
      m_msgItemSetState(Msg("MSG_ITEMSETSTATE")),
      m_msgGetAvailableStates(Msg("MSG_GETAVAILABLESTATES")),
      m_msgSetItem(Msg("MSG_SetItem"))
{
    if (g_pGameData)
        g_pGameData->AddItemOnGround(this);
    ++g_DebugLiveItems;
}

namespace {

// The tables lie in the item pool, so they are destroyed by hand and their memory goes back to the
// pool; a plain delete would hand it to the wrong allocator. The pointer is nulled because other
// methods test it.
template <class T>
void FreeTable(T*& table)
{
    if (!table)
        return;
    table->~T();
    ZItem::s_ItemMemoryAllocator.Free(table);
    table = nullptr;
}

}  // namespace

ZItem::~ZItem()
{
    --g_DebugLiveItems;
    // A stale entry would leave the visibility service pointing at freed memory.
    if (m_lSeeableId != 255 && ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->RemoveSeeableItem(this);
    if (g_pGameData)
        g_pGameData->RemoveItemOnGround(this);
    // Must come before the tables are freed: it reads the remove table to find the copies and
    // takes their refs out of the reuse table.
    DeleteRemoveTable();
    FreeTable(m_pStateRemove);
    FreeTable(m_pStateReuse);
    FreeTable(m_pDeactivateStates);
    FreeTable(m_pActivateStates);
    DeleteChildren();
}

void ZItem::DeleteRemoveTable()
{
    if (!m_pStateRemove)
        return;
    // The entry leaves both tables before its geom is deleted, so the tables never list a geom
    // that is being destroyed. A ref that does not resolve, or that ItemMayDeleteCopy refuses, is
    // dropped from the tables without a deletion.
    while (m_pStateRemove->Count() > 0) {
        const REF ref = m_pStateRemove->GetRefNr(0);
        m_pStateRemove->Remove(ref);
        if (m_pStateReuse)
            m_pStateReuse->RemoveIfExists(ref);
        ZGEOM* copy = ZGEOM::RefToPtr(ref);
        if (ItemMayDeleteCopy(*this, copy))
            ZGEOM::Delete(copy);
    }
}

bool ItemMayDeleteCopy(const ZItem& item, const ZGEOM* copy)
{
    if (!copy || copy == &item || !copy->m_pBaseGeom || copy->IsA<ZROOM>())
        return false;
    if (g_pEngineData && copy == g_pEngineData->m_pRoot)
        return false;
    // The climb starts at the item's own record, so a copy that shares this record is refused as
    // well as each group above it. Deleting one of those would take the item down in the middle of
    // its own clean-up.
    for (const ZBaseGeom* up = item.m_pBaseGeom; up; up = up->m_pParent) {
        if (up == copy->m_pBaseGeom)
            return false;
    }
    // Templates, and the state geometry inside them, are what items are made from: never a copy.
    for (const ZBaseGeom* up = copy->m_pBaseGeom; up; up = up->m_pParent) {
        if (up->m_pGeom && up->m_pGeom->IsA<ZItemTemplate>())
            return false;
    }
    return true;
}

// Registers on first use and keeps the id in the resolver. Without engine data the answer is 0 and
// the next call tries again.
unsigned short ZItem::ResolverId(ZMessageResolver& resolver)
{
    if (!resolver.Id() && g_pEngineData)
        resolver.m_nId = g_pEngineData->RegisterZMsg(resolver.m_pszName, 0, nullptr, 0);
    return resolver.Id();
}

// A ref that does not resolve to an item template is stored as 0, which leaves the item without a
// template. The old copies are deleted before the ref changes, since they were made from the old
// template. SetState returns at once if the item is already in IS_NORMAL.
void ZItem::SetItemTemplate(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom || !geom->IsA<ZItemTemplate>())
        ref = 0;
    DeleteRemoveTable();
    m_rTemplate = ref;
    SetState(IS_NORMAL, nullptr);
}

// Resolved and class-checked on every call, so a template that has been deleted gives null instead
// of a stale pointer. Callers must expect null.
ZItemTemplate* ZItem::GetItemTemplate()
{
    ZGEOM* geom = m_rTemplate ? ZGEOM::RefToPtr(m_rTemplate) : nullptr;
    return geom && geom->IsA<ZItemTemplate>() ? static_cast<ZItemTemplate*>(geom) : nullptr;
}

bool ZItem::VerifyItemTemplate(const ZItemTemplate* itemTemplate)
{
    return itemTemplate && itemTemplate->IsA<ZItemTemplate>();
}

// Asking for the current state succeeds without sending a message. Otherwise the item is made
// inactive for IS_HIDE, or active for another state, before the template is consulted; a template
// that lacks the state then gives false and m_eState stays as it was.
bool ZItem::SetState(ITEMSTATE state, CCom* values)
{
    if (state == m_eState)
        return true;
    const bool inactive = (m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) != 0;
    if (state == IS_HIDE) {
        if (!inactive)
            MakeInactive();
    } else if (inactive) {
        MakeActive();
    }
    ZItemTemplate* itemTemplate = GetItemTemplate();
    if (!itemTemplate || !itemTemplate->CheckStateExists(state, nullptr))
        return false;
    // The caller's values travel with the message, with lState overwritten, so the template can
    // read whatever else they hold. Without them a local CCom is enough, because ClassCommand
    // finishes with it before returning. Nothing after the message touches the item, which may be
    // gone by then.
    if (values) {
        values->SetVal("lState", static_cast<int>(state));
        ClassCommand(m_msgItemSetState, values);
    } else {
        CCom fresh;
        fresh.SetVal("lState", static_cast<int>(state));
        ClassCommand(m_msgItemSetState, &fresh);
    }
    return true;
}

// Handles the two messages meant for the template; anything else, and everything while there is no
// template, id or data, goes to ZGROUP. A state change runs in a fixed order: ModifyState may
// refuse it, the new state is stored, old copies are purged, then SetStates brings in the new
// ones.
int ZItem::ClassCommand(unsigned short id, void* data)
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    if (!itemTemplate || !id || !data)
        return ZGROUP::ClassCommand(id, data);
    auto* values = static_cast<CCom*>(data);
    if (id == m_msgItemSetState) {
        // Kept in a local because the steps below can delete this item. Comparing what the ref
        // resolves to with this tells whether it still exists without reading a member.
        const unsigned long self = GetRef();
        values->SetVal("rItem", static_cast<int>(self));
        if (!itemTemplate->ModifyState(values))
            return 0;
        // Read back after ModifyState, so a change the template makes to lState is the state that
        // gets stored.
        int state = m_eState;
        values->GetVal("lState", &state);
        m_eState = static_cast<ITEMSTATE>(state);
        // Purge the remove table: keep namesakes of the new state's geoms, and cameras going
        // into the activate state.
        if (m_pStateRemove) {
            RefRun run;
            m_pStateRemove->RunInitNxtRef(run);
            // Refs to delete are collected first and deleted in a second loop, because a deletion
            // can run code that changes the table being walked. A kept copy stays in the remove
            // table, so a later state change or the destructor still finds it.
            REFTAB doomed(16, 0);
            while (REF ref = m_pStateRemove->RunNxtRef(run)) {
                ZGEOM* object = ZGEOM::RefToPtr(ref);
                if (!object) {
                    m_pStateRemove->RunDelRef(run);
                    continue;
                }
                if (object->GetName() && itemTemplate->CheckStateExists(m_eState, object->GetName()))
                    continue;
                if (object->IsA<ZCAMERA>() && m_eState == IS_ACTIVATE)
                    continue;
                if (m_pStateReuse)
                    m_pStateReuse->RemoveIfExists(ref);
                m_pStateRemove->RunDelRef(run);
                doomed.Add(ref);
            }
            RefRun walk;
            doomed.RunInitNxtRef(walk);
            while (REF ref = doomed.RunNxtRef(walk)) {
                ZGEOM* copy = ZGEOM::RefToPtr(ref);
                if (ItemMayDeleteCopy(*this, copy))
                    ZGEOM::Delete(copy);
            }
            // When the deletions took the item with them, neither its members nor its template may
            // be used any more.
            if (ZGEOM::RefToPtr(self) != this)
                return 0;
        }
        itemTemplate->SetStates(values);
        // Runs the waiting activations in this call instead of leaving them to the next frame
        // update, provided the item outlived SetStates.
        if (ZGEOM::RefToPtr(self) == this)
            UpdateActivate();
        return 0;
    }
    if (id == m_msgGetAvailableStates) {
        // The table is handed over by the template and deleted here once the values have been set.
        REFTAB* states = itemTemplate->GetAvailableStates();
        values->SetVal("grftAvailableStates", states, eCOMTypeGRefTab);
        delete states;
        return 0;
    }
    return ZGROUP::ClassCommand(id, data);
}

// The bounds come from the template, recalculated first, and not from the children now in the
// scene. Items of one template therefore get the same box whatever state they are in.
void ZItem::CalcCenSize()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    if (!itemTemplate) {
        ZGROUP::CalcCenSize();
        return;
    }
    itemTemplate->CalcCenSizeRecur();
    float centre[3];
    float size[3];
    itemTemplate->GetCen(centre);
    itemTemplate->GetSize(size);
    SetCen(centre);
    SetSize(size);
}

void ZItem::CopyData(const ZGEOM* source)
{
    ZGROUP::CopyData(source);
    if (!source || !source->IsA<ZItem>())
        return;
    const auto* other = static_cast<const ZItem*>(source);
    // Only the template and owner refs are taken over. The state tables and main geom name
    // geometry that belongs to the source, and copying them would let this item delete it.
    m_rTemplate = other->m_rTemplate;
    m_rOwner = other->m_rOwner;
}

void ZItem::ClassFrameUpdate()
{
    // Measured before the updates below, so when they use up the last entry the class call is
    // switched off one call later, not in this one.
    const bool waiting = (m_pActivateStates && m_pActivateStates->Count() > 0) ||
                         (m_pDeactivateStates && m_pDeactivateStates->Count() > 0);
    if (!waiting)
        DisableClassCall(16);
    // Limits how often a moving item refreshes its visibility entry: after an update at 10.0 a
    // call at 10.5 does nothing, as the difference must exceed 0.5, and one at 10.6 updates. The
    // time is stored even when there is no visibility service.
    if (m_bMoving && ItemStateNow() - m_fLastSeeableUpdate > 0.5f) {
        if (ZCheckVisible::m_pCheckVisible)
            ZCheckVisible::m_pCheckVisible->UpdateSeeableItem(this);
        m_fLastSeeableUpdate = ItemStateNow();
    }
    const unsigned long self = GetRef();
    UpdateDeactivate();
    // UpdateDeactivate may have deleted the item, so the ref is checked before the second update.
    if (ZGEOM::RefToPtr(self) == this)
        UpdateActivate();
}

unsigned long ZItem::SetMain(unsigned long ref)
{
    const unsigned long old = m_rMain;
    m_rMain = ref;
    return old;
}

ZGEOM* ZItem::GetMain()
{
    return m_rMain ? ZGEOM::RefToPtr(m_rMain) : nullptr;
}

// Gives the inverse of the main geom's transform, turned into the axes the attach point uses: mat
// takes item space to the attach frame, and pos brings the main geom's origin to zero there.
// Attach 31 and 32 use one pair of axes, all other values a second pair. Without a main geom the
// matrix is reset and the position is zero.
void ZItem::GetMainMatPos(float* mat, float* pos, unsigned attach)
{
    ZGEOM* main = GetMain();
    if (!main) {
        mreset(mat);
        pos[0] = pos[1] = pos[2] = 0.0f;
        return;
    }
    float m[9];
    float p[3];
    main->GetMatPos(m, p);
    float r[9];
    if (attach == 31 || attach == 32) {
        const float direction[3] = {0.0f, 0.0f, 1.0f};
        const float up[3] = {0.0f, 1.0f, 0.0f};
        createmat(r, direction, up);
        if (attach == 32 && main->IsA<ZLNKOBJ>()) {
            auto* link = static_cast<ZLNKOBJ*>(main);
            const int bone = link->GetBoneNrFromName("L Hand Attacher");
            float mb[9];
            float pb[3];
            if (bone >= 0 && HandAttacherIK(link, bone, mb, pb)) {
                float composed[9];
                // The bone's transform is relative to the link object, so it is carried through m.
                // The offset pb needs the old m too, which is why the product goes to composed and
                // replaces m last. If the bone is missing or has no answer, the main geom's own
                // frame is used.
                mmmul(composed, mb, m);
                float moved[3];
                vmmul(moved, pb, m);
                for (int k = 0; k < 3; ++k)
                    p[k] += moved[k];
                mcpy(m, composed);
            }
        }
    } else {
        const float direction[3] = {0.0f, 1.0f, 0.0f};
        const float up[3] = {1.0f, 0.0f, 0.0f};
        createmat(r, direction, up);
    }
    float mt[9];
    // The transpose stands in for the inverse, which holds for a pure rotation without scale. With
    // mat as identity and p = (1, 2, 3), pos becomes (-1, -2, -3).
    tmat(mt, m);
    mmmul(mat, mt, r);
    vmmul(pos, p, mat);
    for (int k = 0; k < 3; ++k)
        pos[k] = -pos[k];
}

// Solves for the item's transform from the main geom's wanted one, treating the main geom's
// transform as relative to the item. With both matrices identity, p = (1, 0, 0) and pos = (5, 0,
// 0), the item goes to (4, 0, 0) and its main geom ends at 5. The matrix of the main geom must be
// a pure rotation, as its transpose is used as inverse.
void ZItem::Place(const float* mat, const float* pos)
{
    ZGEOM* main = GetMain();
    if (!main)
        return;
    float m[9];
    float p[3];
    main->GetMatPos(m, p);
    float mt[9];
    tmat(mt, m);
    float itemMat[9];
    mmmul(itemMat, mt, mat);
    float moved[3];
    vmmul(moved, p, itemMat);
    const float itemPos[3] = {pos[0] - moved[0], pos[1] - moved[1], pos[2] - moved[2]};
    SetMatPos(itemMat, itemPos);
}

void ZItem::GetItemRootTM(float* mat, float* pos)
{
    GetMainItemRootTM(mat, pos);
}

void ZItem::GetMainItemRootTM(float* mat, float* pos)
{
    if (m_pBaseGeom->GetControl() & ZBaseGeom::kControlOwnerDraw) {
        // Drawn by its owner on a bone (inside a container: the container is carried); where it
        // is carried is in the owner's space. An owner that carries nothing of it leaves the
        // item where its own record puts it.
        ZGEOM* owner = GetItemOwner();
        ZBaseGeom* record = m_pBaseGeom;
        if (owner && owner->IsA<ZItemContainer>()) {
            // The owner carries the container, not the item, so the container's record is the one
            // to look up. One container level is resolved here.
            record = owner->m_pBaseGeom;
            owner = static_cast<ZItemContainer*>(owner)->GetItemOwner();
        }
        if (owner && owner->IsA<ZLNKOBJ>() && static_cast<ZLNKOBJ*>(owner)->GetAttachedGeomMatPos(record, mat, pos)) {
            // The attached transform is in the owner's space; this call takes it on to the root,
            // in place.
            owner->GetRootMatPos(mat, pos);
            return;
        }
        GetRootTM(mat, pos);
        return;
    }
    ZGEOM* parent = ParentGroup();
    if (parent && parent->IsA<ZItemContainer>()) {
        static_cast<ZItemContainer*>(parent)->GetMainItemRootTM(mat, pos);
        return;
    }
    GetRootTM(mat, pos);
}

// Deletes from the front until no child is left, relying on each deletion to unlink the child. A
// first child without a geom cannot be deleted this way and ends the loop, which would otherwise
// never finish. The answer is null when there is no child or the first has no geom.
ZGEOM* ZItem::Clear(unsigned prim)
{
    while (m_pFirstChild) {
        ZBaseGeom* child = m_pFirstChild;
        if (child->m_pGeom)
            child->m_pGeom->Delete();
        else
            break;
    }
    if (prim)
        CreateGeom("NewObject", prim, false);
    return m_pFirstChild ? m_pFirstChild->m_pGeom : nullptr;
}

void ZItem::Delete()
{
    // Done before the scene object's deletion starts; the destructor repeats the test for items
    // destroyed by another route.
    if (m_lSeeableId != 255 && ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->RemoveSeeableItem(this);
    ZGEOM::Delete();
}

// Walks the whole subtree with its own stack instead of recursion, so depth costs no call stack.
// One template or room anywhere below is enough to refuse the record. A null record, or one
// without a geom, is passed over and does not count against it.
bool ZItem::MayHoldSavedChild(const ZBaseGeom* record) const
{
    std::vector<const ZBaseGeom*> open{record};
    while (!open.empty()) {
        const ZBaseGeom* at = open.back();
        open.pop_back();
        const ZGEOM* geom = at ? at->m_pGeom : nullptr;
        if (!geom)
            continue;
        if (geom->IsA<ZItemTemplate>() || geom->IsA<ZROOM>())
            return false;
        if (geom->IsA<ZGROUP>())
            for (const ZBaseGeom* child = static_cast<const ZGROUP*>(geom)->m_pFirstChild; child; child = child->Next())
                open.push_back(child);
    }
    return true;
}

// Call it when no item is left: the destructor of a surviving one would free its tables into the
// reset pool and take the live count from 0 to -1.
void ZItem::NukeIt()
{
    s_ItemMemoryAllocator.Reset(nullptr, 0, 0);
    g_DebugLiveItems = 0;
    g_DebugItemStateRefs = 0;
}
