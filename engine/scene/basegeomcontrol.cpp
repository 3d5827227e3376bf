// The control word of scene object records: SetControl with its side effects, the flag
// setters built on it, CopyData and the record's part of saved games.
#include "engine/foundation/serializer.h"
#include "engine/objects/zlight.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/geom.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "engine/scene/ztreegroup.h"

#include <initializer_list>

namespace {

// Bits whose change has side effects; any other change is a plain write.
constexpr uint32_t kEffectBits = 0x24EE00;

constexpr uint32_t kOffScreen = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden | ZBaseGeom::kControlOwnerDraw;
constexpr uint32_t kNotDrawn = ZBaseGeom::kControlNoRoomDraw | kOffScreen | ZBaseGeom::kControlDisabled;

// Dynamic mode needs the dynamic bit and none of the off-screen bits, so hiding a dynamic record
// ends the mode although its bit stays set. It splits into auto-room and manual-room mode, which
// exclude each other.
bool DynamicMode(uint32_t w)
{
    return (w & ZBaseGeom::kControlDynamic) && !(w & kOffScreen);
}
bool AutoRoomMode(uint32_t w)
{
    return DynamicMode(w) && (w & ZBaseGeom::kControlAutoRoom);
}
bool ManualRoomMode(uint32_t w)
{
    return DynamicMode(w) && !(w & ZBaseGeom::kControlAutoRoom);
}
bool DrawnStatically(uint32_t w)
{
    return !(w & (kNotDrawn | ZBaseGeom::kControlDynamic));
}
bool DrawnDynamically(uint32_t w)
{
    return (w & ZBaseGeom::kControlDynamic) && !(w & kNotDrawn);
}

}  // namespace

bool ZBaseGeom::MayHaveRuntimeLightList() const
{
    return !m_pGeom || ObjectIs(ZSTDOBJ::m_Id, ZSTDOBJ::m_Mask) || IsLightRecord();
}

void ZBaseGeom::RegisterRuntimeLightList()
{
    if (CListUser* lights = SceneLightTable()) {
        unsigned id = lights->AddRuntimeMember(this);
        m_lLightWord = (m_lLightWord & ~kLightListId) | (id & kLightListId);
    }
}

// Works in three stages: undo what the old word had set up, write the new word, then set up what
// the new word asks for. Each stage compares a mode before and after, so a call that changes no
// mode does no such work. A bit passed in both set and clear is flipped: it goes off if it was on,
// and on if it was off.
void ZBaseGeom::SetControl(uint32_t set, uint32_t clear)
{
    if (set & kControlColiBits) {
        // Ancestors gain the collision bits by a direct write, without side effects. Clearing the
        // bits on a record leaves its ancestors' bits alone.
        for (ZBaseGeom* a = m_pParent; a; a = a->m_pParent)
            a->m_lControl |= set & kControlColiBits;
    }
    uint32_t old = m_lControl;
    uint32_t on = set & ~old;
    uint32_t off = old & clear;
    if (((on | off) & kEffectBits) == 0) {
        m_lControl = (old & ~clear) | on;
        return;
    }

    // A record under a dynamic parent cannot become dynamic itself, and one whose parent is
    // inactive cannot be made active. Leaving dynamic mode takes the auto-room bit along, so the
    // changed bits must be worked out again below.
    if ((set & kControlDynamic) && (old & kControlDynamicParent))
        set &= ~kControlDynamic;
    if ((clear & kControlInactive) && m_pParent && (m_pParent->m_lControl & kControlInactive))
        clear &= ~kControlInactive;
    if (clear & kControlDynamic)
        clear |= kControlAutoRoom;
    on = set & ~old;
    off = old & clear;
    const uint32_t now = (old & ~clear) | on;
    const uint32_t primBefore = m_lPrim;

    // From here to the write of the new word, the calls still find the old word in m_lControl.
    if (DynamicMode(old) && !DynamicMode(now) && (old & kControlColiBits) && m_pDynamicEntry) {
        if (ZTreeGroup* tree = m_pParent ? m_pParent->GetDynamicTreeGroup() : nullptr)
            tree->RemoveDynamicGeom(this);
        m_pDynamicEntry = nullptr;
    }
    // Switching auto-room on a dynamic record leaves one room mode and enters the other, so the
    // list is freed here and built anew further down.
    if ((AutoRoomMode(old) && !AutoRoomMode(now)) || (ManualRoomMode(old) && !ManualRoomMode(now)))
        FreeRoomList();
    if ((DrawnStatically(old) && !DrawnStatically(now)) || (DrawnDynamically(old) && !DrawnDynamically(now)))
        DetachFromRoomsDrawLists(nullptr);

    m_lControl = now;

    if (((on | off) & kControlLightMember) && SceneRunTime() && !(now & kControlMadeLoading) && m_lPrim &&
        MayHaveRuntimeLightList()) {
        if (on & kControlLightMember) {
            RegisterRuntimeLightList();
        } else {
            // The light's mark on its members is withdrawn while the list id is still there. That
            // call finds the members through the id, so clearing the id first would leave their
            // counters raised.
            if (IsLightRecord())
                LightNotifyPotentialDetachment(false);
            if (CListUser* lights = SceneLightTable())
                lights->RemoveRuntimeMember(this);
            m_lLightWord &= ~kLightListId;
        }
        m_lControl |= kControlLightChanged;
    }

    if (on & kControlDynamic) {
        SetDynamicParent(this);
        // The parent's box must be recomputed, since GetParentBox gives no box for a dynamic
        // record and merging cannot shrink what it had added.
        if (m_pParent && m_pParent->IsGroupRecord())
            static_cast<ZGROUP*>(m_pParent->m_pGeom)->InvalidateBounds();
    } else if (off & kControlDynamic) {
        RemoveDynamicParent();
    }

    if ((!DrawnStatically(old) && DrawnStatically(now)) || (!DrawnDynamically(old) && DrawnDynamically(now)))
        AttachToRoomsDrawLists(nullptr);

    if (!DynamicMode(old) && DynamicMode(now) && (now & kControlColiBits)) {
        if (ZTreeGroup* tree = m_pParent ? m_pParent->GetDynamicTreeGroup() : nullptr)
            m_pDynamicEntry = tree->AddDynamicGeom(this);
    }

    if (!AutoRoomMode(old) && AutoRoomMode(now)) {
        AutoAssignToRooms();
    } else if (!ManualRoomMode(old) && ManualRoomMode(now)) {
        // In manual mode the record belongs to one room, the nearest ancestor that is a ZROOM.
        for (ZBaseGeom* r = m_pParent; r; r = r->m_pParent) {
            if (r->ObjectIs(ZROOM::m_Id, ZROOM::m_Mask)) {
                AddToRoomList(static_cast<ZROOM*>(r->m_pGeom));
                break;
            }
        }
    }

    if (on & kControlInactive) {
        if (ListId()) {
            if (CListUser* lights = SceneLightTable())
                lights->DisconnectFromAllMembers(this);
        }
        if (m_pGeom)
            m_pGeom->Activate(false);
    } else if (off & kControlInactive) {
        if (m_pGeom)
            m_pGeom->Activate(true);
    }

    // Only bits that really changed are handed down, and each child group hands them on in turn.
    // The new word is already written at this point; otherwise a child would still see an inactive
    // parent and drop the request to become active.
    const uint32_t passed = (on | off) & (kControlInactive | kControlOwnerDraw);
    if (passed && IsGroupRecord()) {
        uint32_t childSet = on & passed;
        uint32_t childClear = off & passed;
        // A group can refuse to wake its children, but deactivation still reaches them.
        if (!m_pGeom->IsRecursiveActivateAllowed())
            childClear &= ~kControlInactive;
        if (childSet | childClear) {
            for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child;) {
                ZBaseGeom* next = child->Next();
                child->SetControl(childSet, childClear);
                child = next;
            }
        }
    }

    if (((on | off) & kControlOwnerDraw) && m_lPrim && m_nDrawId && !IsLightRecord()) {
        if (ZRender* render = SceneRenderTarget())
            render->ChangePrim(this, m_lPrim);
        // ChangePrim may give the record another prim, so the number is compared with the one held
        // on entry.
        if (m_lPrim != primBefore)
            m_lControl |= kControlChanged;
    }
}

void ZBaseGeom::Hide(bool hide)
{
    hide ? SetControl(kControlHidden, 0) : SetControl(0, kControlHidden);
}

// SetControl does not hand the hidden bit down to children, so the records below a group are
// walked here one by one.
void ZBaseGeom::HideRecursive(bool hide)
{
    if (!IsGroupRecord()) {
        Hide(hide);
        return;
    }
    Hide(hide);
    ZGROUP* group = static_cast<ZGROUP*>(m_pGeom);
    const ZBaseGeom* cursor = this;
    while (ZBaseGeom* r = group->RecurGetNext(&cursor))
        r->Hide(hide);
}

void ZBaseGeom::MakeDynamic(bool dynamic)
{
    dynamic ? SetControl(kControlDynamic, 0) : SetControl(0, kControlDynamic);
}

void ZBaseGeom::SetAutoRoomAssign(bool on)
{
    on ? SetControl(kControlAutoRoom, 0) : SetControl(0, kControlAutoRoom);
}

void ZBaseGeom::SetOwnerDraw(bool on)
{
    on ? SetControl(kControlOwnerDraw, 0) : SetControl(0, kControlOwnerDraw);
}

// The order matters: the prim comes first because light registration requires one, and the mode
// bits come after the matrix and box, so that tree entries and rooms are set up from the copied
// place.
void ZBaseGeom::CopyData(const ZBaseGeom* source)
{
    SetPrim(source->m_lPrim);

    const uint32_t dropped = kControlInactive | kControlHidden | kControlInView | kControlAutoRoom | kControlDynamic |
                             kControlMadeLoading | kControlDynamicParent;
    // The loading mark stays this record's own, while the other dropped bits are left out for now.
    // The source's inactive, hidden, dynamic and auto-room bits are applied again further down.
    uint32_t word = (source->m_lControl & ~dropped) | (m_lControl & kControlMadeLoading);
    SetControl(word, ~word & ~kControlDynamicParent);

    // SetControl may already have registered the record, and a list id shows that. It skips
    // records with the loading mark, which are registered here instead.
    if (ListId()) {
        m_lControl |= kControlLightChanged;
    } else if (SceneRunTime() && ((source->m_lControl & kControlLightMember) || IsLightRecord()) && m_lPrim &&
               MayHaveRuntimeLightList()) {
        RegisterRuntimeLightList();
        m_lControl |= kControlLightChanged | kControlLightMember;
    }

    CopyMatPos(source);
    SetCen(source->m_Cen);
    SetSize(source->m_Size);
    SetRadius(source->m_fRadius);

    for (uint32_t bit : {uint32_t(kControlInactive), uint32_t(kControlHidden), uint32_t(kControlDynamic)}) {
        if (source->m_lControl & bit)
            SetControl(bit, 0);
    }

    if (m_pParent && (m_pParent->m_lControl & (kControlDynamic | kControlDynamicParent))) {
        m_lControl |= kControlDynamicParent;
        // A dynamic parent is itself the dynamic parent; otherwise the parent's own pointer is
        // taken over.
        SetDynamicParentPtr(m_pParent->IsDynamic() ? m_pParent : m_pParent->GetDynamicParent());
    }

    // Auto-room mode needs the dynamic bit, so this follows the loop above.
    if (source->m_lControl & kControlAutoRoom)
        SetControl(kControlAutoRoom, 0);
    if (m_pGeom && source->m_pGeom)
        m_pGeom->CopyData(source->m_pGeom);
}

void ZBaseGeom::LoadSave(ISerializerStream& stream, bool save)
{
    stream.Exchange("Matrix", m_Mat);
    stream.Exchange("Position", m_Pos);
    stream.Exchange("Center", m_Cen);
    stream.Exchange("Size", m_Size);
    stream.Exchange("Radius", m_fRadius);

    CListUser* lights = SceneLightTable();
    unsigned id = ListId();
    unsigned listId = 0xFFFFFFFFu;
    // Only ids in the static part of the table are saved. Any other is written as 0xFFFFFFFF,
    // which on loading means that the record keeps its present id. The product is taken in 64 bits
    // so that a large id cannot wrap.
    if (save && lights && 4ull * id < lights->GetStaticSize())
        listId = id;
    unsigned counter = (m_lLightWord & kLightCounter) >> 24;
    unsigned frozen = (m_lLightWord & kLightFrozen) ? 1u : 0u;
    stream.Exchange("ListID", listId);
    stream.Exchange("PotentialLightListChange", counter);
    stream.Exchange("FreezeLightList", frozen);
    if (!save) {
        // Loaded values are masked to their fields, so they cannot spill into neighbouring bits: a
        // counter of 200 would become 72.
        unsigned keptId = listId == 0xFFFFFFFFu ? id : (listId & kLightListId);
        m_lLightWord = keptId | ((counter & 0x7F) << 24) | (frozen ? kLightFrozen : 0u);
    }
}
