// How a cut-sequence list brings the objects of a sequence in, stages them and takes them out
// again. Every object is held by ref in m_Copies and m_Taken, whose entries carry {keep position,
// use count, source ref, active flag}; objects may go away while the tables are walked.
#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/player.h"
#include "engine/animphys/animmanager.h"
#include "engine/events/cutsequencelist.h"
#include "engine/events/zmatposanim.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zenvlight.h"
#include "engine/objects/zitem.h"
#include "engine/objects/zlight.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

namespace {

ZMessageResolver s_msgRunOffScreen("RunOffScreen");
ZMessageResolver s_msgInstantDeath("Msg_InstantDeath");

ZGEOM* At(REF ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

bool Inactive(const ZGEOM* geom)
{
    return (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) != 0;
}

ZLIST* ListAt(REF ref)
{
    ZGEOM* g = At(ref);
    return g && g->IsA<ZLIST>() ? static_cast<ZLIST*>(g) : nullptr;
}

int Members(const ZLIST* list)
{
    return list && list->m_pMembers ? list->m_pMembers->Count() : 0;
}

ZGEOM* Member(const ZLIST* list, int i)
{
    return At(list->m_pMembers->GetRefNr(i));
}

// The entry (ref, then its words) that Add made; Add answers the words after the ref.
REF* NewEntry(REF* words)
{
    return words ? words - 1 : nullptr;
}

// The entry of `table` for `ref`, or null.
REF* EntryOf(REFTAB& table, REF ref)
{
    for (int i = 0; i < table.Count(); ++i) {
        REF* e = table.GetRefPtrNr(i);
        if (e && e[0] == ref)
            return e;
    }
    return nullptr;
}

// The object, or its group's IK link object, which keeps the state of a body.
ZGEOM* StateHolder(ZGEOM* object)
{
    ZGEOM* ik = CutIkLinkObject(object);
    return ik ? ik : object;
}

// The IK link object of a body, as a link object.
ZLNKOBJ* IkBody(ZGEOM* object)
{
    ZGEOM* ik = CutIkLinkObject(object);
    return ik && ik->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(ik) : nullptr;
}

// Starts the animation named by SSequenceInfo::animname on `body`: the frames of the animation
// it started, or a negative value when none started.
float StartNamedAnimation(ZLNKOBJ* body, unsigned flags, float start, float end)
{
    const ZAnimVariationHandle handle = body->GetAnimVariationHandle(SSequenceInfo::animname);
    Animation::ActiveAnimation* layer = body->ActivateAnimSegment(handle, flags, start, end, 1.0f);
    return layer && layer->header ? float(layer->header->m_sFrames) : -1.0f;
}

// The body of class T that plays an object: the object itself, or its group's IK link object.
template <class T>
T* BodyOf(ZGEOM* object)
{
    if (object && object->IsA<T>())
        return static_cast<T*>(object);
    ZGEOM* ik = CutIkLinkObject(object);
    return ik && ik->IsA<T>() ? static_cast<T*>(ik) : nullptr;
}

// Hides or shows the items in both hands of a body.
void HideHandItems(ZLNKWHANDS* hands, bool hide)
{
    if (!hands)
        return;
    for (ZItem* item : {hands->GetRHandItem(), hands->GetLHandItem()})
        if (item)
            item->Hide(hide);
}

template <class F>
void Subtree(ZGEOM* geom, const F& visit)
{
    if (!geom)
        return;
    visit(geom);
    const ZBaseGeom* cursor = geom->m_pBaseGeom;
    for (ZBaseGeom* r = geom->RecurGetNext(&cursor); r; r = geom->RecurGetNext(&cursor))
        if (r->m_pGeom)
            visit(r->m_pGeom);
}

}  // namespace

ZGEOM* CCutSequenceList::GetRootGeom(ZGEOM* object)
{
    ZLIST* objects = ListAt(m_rObjectsList);
    if (!objects || !object)
        return nullptr;
    const char* name = CutName(object);
    for (int i = 0; i < Members(objects); ++i) {
        ZGEOM* m = Member(objects, i);
        if (m && CutNameEnds(CutName(m), name))
            return m;
    }
    uint32_t ref = uint32_t(object->GetRef());
    const uint32_t asked = ref;
    if (m_pGeom)
        m_pGeom->SendCommand(objects, CCutSequenceObject::s_msgRootGeom.Id(), &ref);
    return ref != asked ? At(ref) : nullptr;
}

SSequenceInfo* CCutSequenceList::RequestInfo(ZGEOM* sequence, const char* name)
{
    CCutSequenceInfo::SRequest request = {name, nullptr};
    if (sequence && m_pGeom)
        m_pGeom->SendCommand(sequence, CCutSequenceInfo::s_msgRequestInfo.Id(), &request);
    return request.m_pResult;
}

ZGEOM* CCutSequenceList::GetObjectRef(const char* name, ZGEOM* sequence, SSequenceInfo* info)
{
    // A copy or a taken object already playing the name is shared.
    for (REFTAB* table : {&m_Copies, &m_Taken}) {
        for (int i = 0; i < table->Count(); ++i) {
            REF* e = table->GetRefPtrNr(i);
            ZGEOM* g = e ? At(e[0]) : nullptr;
            if (g && CutNameEnds(CutName(g), name)) {
                ++e[kUseCount];
                return g;
            }
        }
    }
    ZLIST* members = sequence && sequence->IsA<ZLIST>() ? static_cast<ZLIST*>(sequence) : nullptr;
    ZGEOM* m = nullptr;
    for (int i = 0; i < Members(members) && !m; ++i) {
        ZGEOM* g = Member(members, i);
        if (g && CutNameEnds(CutName(g), name))
            m = g;
    }
    if (!m)
        return nullptr;
    if (g_pSysInterface && !g_pSysInterface->m_bWantBlood && m->FindEvent("CutSeqBlood"))
        return nullptr;

    // Level doubles of the same short name are hidden meanwhile.
    if (ZLIST* hidden = ListAt(m_rHiddenList)) {
        const char* shortName = CutShortName(CutName(m));
        for (int i = 0; i < Members(hidden); ++i) {
            ZGEOM* d = Member(hidden, i);
            if (d && CutNameEquals(CutShortName(CutName(d)), shortName)) {
                d->Hide(true);
                m_Hidden.AddUnique(REF(d->GetRef()));
                // A body group takes over the mesh variant of the double it stands in for.
                ZGEOM* own = m->IsA<ZGROUP>() ? CutFirstChild(m) : nullptr;
                ZGEOM* other = d->IsA<ZGROUP>() ? CutFirstChild(d) : nullptr;
                if (own && other && own->IsA<ZLNKOBJ>() && other->IsA<ZLNKOBJ>())
                    static_cast<ZLNKOBJ*>(own)->m_MeshVariant = static_cast<ZLNKOBJ*>(other)->m_MeshVariant;
                break;
            }
        }
    }

    ZGEOM* result = nullptr;
    if (m_bUseLevelObjects || !Inactive(m)) {
        ZGEOM* root = GetRootGeom(m);
        result = root ? root : m;
        const bool wasInactive = Inactive(result);
        if (wasInactive)
            result->MakeActive();
        REF* e = NewEntry(m_Taken.Add(REF(result->GetRef())));
        if (e) {
            e[kKeepPosition] = info && info->m_bKeepPosition ? 1 : 0;
            e[kUseCount] = 1;
            e[kSource] = REF(m->GetRef());
            e[kActive] = wasInactive ? 1 : 0;
        }
        StateHolder(result)->PushState();
    } else {
        ZGEOM* root = GetRootGeom(m);
        ZGROUP* destination = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
        if (root) {
            ZGEOM* rootIk = CutIkLinkObject(root);
            if (CutIkLinkObject(m) && rootIk) {
                if (info && info->m_bKill && m_pGeom)
                    m_pGeom->SendCommand(root, s_msgInstantDeath.Id(), nullptr);
                rootIk->PushState();
                if (ZPlayer* player = BodyOf<ZPlayer>(root)) {
                    if (m_bNoSkip || (info && !info->m_bKeepPosition)) {
                        m_bPlayerTaken = true;
                        player->DisableCollision();
                    }
                    if (player->IsAiming())
                        player->RemoveAimTarget(0.0f, nullptr);
                }
                REF* e = NewEntry(m_Taken.Add(REF(root->GetRef())));
                if (e) {
                    e[kKeepPosition] = info && info->m_bKeepPosition ? 1 : 0;
                    e[kUseCount] = 1;
                    e[kSource] = REF(m->GetRef());
                    e[kActive] = 0;
                }
                if (info && info->m_bHideItems)
                    HideHandItems(BodyOf<ZLNKWHANDS>(root), true);
                root->Hide(false);
                result = root;
            } else {
                root->Hide(true);
                if (ZGEOM* parent = root->ParentGroup(); parent && parent->IsA<ZGROUP>())
                    destination = static_cast<ZGROUP*>(parent);
            }
        }
        if (!result && destination) {
            if (m_bUseDestGroup) {
                // The destination group holds the template's parent chain, made afresh.
                ZGEOM* group = At(m_rDestGroup);
                ZGEOM* parent = m->ParentGroup();
                if (group && group->IsA<ZGROUP>()) {
                    auto* chain = static_cast<ZGROUP*>(group);
                    if (parent && parent->IsA<ZGROUP>())
                        chain->CreateParentsRecur(static_cast<ZGROUP*>(parent), chain, false);
                    chain->MakeActive();
                    destination = chain;
                }
            }
            ZGEOM* copy = m->Duplicate(destination, m->GetName(), true);
            if (copy) {
                copy->MakeDynamic(true);
                copy->SetAutoRoomAssign(true);
                SetObjectTM(copy, m);
                if (auto* anim = static_cast<ZMatPosAnim*>(copy->FindEvent("MatPosAnim")); anim && m->ParentGroup()) {
                    // The animation's keys are turned (and with offsets moved) like the copy:
                    // by the template's parent, carried through the placement geom when set.
                    float parentMat[9], parentPos[3], rotation[9];
                    m->ParentGroup()->GetRootTM(parentMat, parentPos);
                    mcpy(rotation, parentMat);
                    ZGEOM* place = At(m_rDestPos);
                    float placeMat[9], placePos[3];
                    if (place) {
                        place->GetRootTM(placeMat, placePos);
                        mmmul(rotation, parentMat, placeMat);
                    }
                    if (m_bOffsetAnimations)
                        anim->SetOffset(place ? placePos : parentPos);
                    anim->SetRotMat(rotation);
                    anim->RunOffscreen(true);
                }
                const REF copyRef = REF(copy->GetRef());
                copy->DoInit();
                if (At(copyRef) != copy)
                    return nullptr;
                Subtree(copy, [](ZGEOM* g) {
                    const ZGEOM* parent = g->ParentGroup();
                    const uint32_t parentControl = parent ? parent->m_pBaseGeom->GetControl() : 0;
                    if (!(parentControl & (ZBaseGeom::kControlDynamicParent | ZBaseGeom::kControlDynamic)))
                        g->MakeDynamic(true);
                    if (g->IsA<ZLIGHT>())
                        g->m_pBaseGeom->LightNotifyPotentialDetachment(true);
                    g->m_pBaseGeom->SetControl(0, ZBaseGeom::kControlLightPending);
                });
                copy->MakeActive();
                // An environment light's entry remembers whether its template was already
                // active; the template shines while the copy plays.
                bool templateActive = false;
                if (m->IsA<ZENVIRONMENT>()) {
                    templateActive = !Inactive(m);
                    m->MakeActive();
                }
                REF* e = NewEntry(m_Copies.Add(copyRef));
                if (e) {
                    e[kKeepPosition] = 0;
                    e[kUseCount] = 1;
                    e[kSource] = REF(m->GetRef());
                    e[kActive] = templateActive ? 1 : 0;
                }
                if (ZGEOM* ik = CutIkLinkObject(copy); ik && ik->IsA<ZLNKOBJ>())
                    static_cast<ZLNKOBJ*>(ik)->SetCutSequence(true);
                copy->Hide(false);
                result = copy;
            }
        }
    }
    if (result && m_pGeom) {
        const REF self = REF(result->GetRef());
        Subtree(result, [&](ZGEOM* g) { m_pGeom->SendCommand(g, s_msgRunOffScreen.Id(), reinterpret_cast<void*>(1)); });
        if (!At(self))
            return nullptr;
    }
    return result;
}

void CCutSequenceList::ActivateObjects(ZGEOM* sequence)
{
    ZLIST* members = sequence && sequence->IsA<ZLIST>() ? static_cast<ZLIST*>(sequence) : nullptr;
    const REF sequenceRef = sequence ? REF(sequence->GetRef()) : 0;
    // Refs first: pulling may change the list while it is walked.
    const int count = Members(members);
    REFTAB32 refs;
    for (int i = 0; i < count; ++i)
        refs.Add(members->m_pMembers->GetRefNr(i));
    for (int i = 0; i < refs.Count(); ++i) {
        ZGEOM* member = At(refs.GetRefNr(i));
        if (!member || SDL_strstr(CutName(member), "Position") || !At(sequenceRef))
            continue;
        const char* shortName = CutShortName(CutName(member));
        SSequenceInfo* info = RequestInfo(sequence, shortName);
        ZGEOM* object = GetObjectRef(shortName, sequence, info);
        if (!object)
            continue;
        // Lights sharing their prim get their own copy, so the cut sequence's changes stay theirs.
        Subtree(object, [](ZGEOM* g) {
            if (g->IsA<ZLIGHT>())
                static_cast<ZLIGHT*>(g)->MakeLightUnique();
        });
        if (!info)
            continue;
        const REF objectRef = REF(object->GetRef());
        if (info->m_bHasPosition)
            SetObjectTM(object, At(info->m_rPosition));
        if (ZLNKWHANDS* hands = BodyOf<ZLNKWHANDS>(object)) {
            ZGEOM* item = At(info->m_rItem);
            ZGEOM* group = hands->ParentGroup();
            if (item && item->IsA<ZItemTemplate>() && group && group->IsA<ZGROUP>()) {
                ZItem* made = static_cast<ZItemTemplate*>(item)->CreateItem(static_cast<ZGROUP*>(group), 0x4954454D,
                                                                            false, false);
                if (made && At(objectRef))
                    hands->ForceRHandItem(made, false);
            }
        }
        if (!At(objectRef))
            continue;
        ZLNKOBJ* body = IkBody(object);
        if (info->m_bHasAnimation && body) {
            // Every run stages the first animation again; the shared name buffer holds whatever
            // record parsed last, so the name is parsed afresh.
            info->m_iAnimIndex = 0;
            if (SSequenceInfo::ParseAnimName(info->m_pAnimations, 0)) {
                if (info->m_bSegment) {
                    StartNamedAnimation(body, 17, info->m_fSegmentStart, info->m_fSegmentEnd);
                    info->m_fNextAnimFrame = info->m_fSegmentEnd;
                } else {
                    const float frames = StartNamedAnimation(body, 1, 0.0f, -1.0f);
                    info->m_fNextAnimFrame = frames > 0.0f ? frames - 1.0f : 0.0f;
                }
            }
        }
        if (!At(objectRef))
            continue;
        if (info->m_bSegment && m_pGeom) {
            int32_t first = int32_t(info->m_fSegmentStart);
            int32_t last = int32_t(info->m_fSegmentEnd);
            m_pGeom->SendCommand(object, 2058, &first);
            m_pGeom->SendCommand(object, 2059, &last);
            m_pGeom->SendCommand(object, CutMsg::Activate.Id(), nullptr);
        }
    }
}

ZGEOM* CCutSequenceList::FindPlaying(const char* name)
{
    for (REFTAB* table : {&m_Copies, &m_Taken}) {
        for (int i = 0; i < table->Count(); ++i) {
            REF* e = table->GetRefPtrNr(i);
            ZGEOM* g = e ? At(e[0]) : nullptr;
            if (g && CutNameEnds(CutName(g), name))
                return g;
        }
    }
    return nullptr;
}

void CCutSequenceList::SetObjectTM(ZGEOM* object, ZGEOM* source)
{
    if (!object || !source)
        return;
    float matrix[9], position[3];
    if (ZGEOM* place = At(m_rDestPos)) {
        float placeMat[9], placePos[3], local[9], localPos[3];
        place->GetRootTM(placeMat, placePos);
        source->m_pBaseGeom->GetMatPos(local, localPos);
        mmmul(matrix, local, placeMat);
        for (int i = 0; i < 3; ++i)
            position[i] = placePos[i] + localPos[0] * placeMat[6 + i] + localPos[1] * placeMat[3 + i] +
                          localPos[2] * placeMat[i];
    } else {
        source->GetRootTM(matrix, position);
    }
    if (ZLNKOBJ* body = IkBody(object))
        body->MoveToMatPos(matrix, position);
    else
        object->SetRootTM(matrix, position);
}

void CCutSequenceList::SecondaryAnimations(ZGEOM* sequence)
{
    ZLIST* members = sequence && sequence->IsA<ZLIST>() ? static_cast<ZLIST*>(sequence) : nullptr;
    const REF sequenceRef = sequence ? REF(sequence->GetRef()) : 0;
    const float c = Frame();
    REFTAB32 refs;
    for (int i = 0; i < Members(members); ++i)
        refs.Add(members->m_pMembers->GetRefNr(i));
    for (int i = 0; i < refs.Count(); ++i) {
        ZGEOM* member = At(refs.GetRefNr(i));
        if (!member || SDL_strstr(CutName(member), "Position") || !At(sequenceRef))
            continue;
        // The object already playing the name is looked up, not pulled again: a pull would
        // raise its use count at every frame.
        const char* name = CutName(member);
        SSequenceInfo* info = RequestInfo(sequence, name);
        ZGEOM* object = info && info->m_bHasAnimation ? FindPlaying(name) : nullptr;
        ZLNKOBJ* body = IkBody(object);
        if (!body || !(c > info->m_fNextAnimFrame))
            continue;
        const int placements = info->m_pPositions ? info->m_pPositions->Count() : 0;
        if (info->m_iAnimIndex + 1 >= placements)
            continue;
        ++info->m_iAnimIndex;
        if (!SSequenceInfo::ParseAnimName(info->m_pAnimations, info->m_iAnimIndex))
            continue;
        if (info->m_bHasPosition)
            SetObjectTM(object, At(info->m_pPositions->GetRefNr(info->m_iAnimIndex)));
        const float frames = StartNamedAnimation(body, 17, 0.0f, -1.0f);
        if (frames > 0.0f)
            info->m_fNextAnimFrame += frames - 1.0f;
    }
}

void CCutSequenceList::DeactivateObjects(ZGEOM* sequence, bool restore)
{
    ZLIST* members = sequence && sequence->IsA<ZLIST>() ? static_cast<ZLIST*>(sequence) : nullptr;
    REFTAB32 refs;
    for (int i = 0; i < Members(members); ++i)
        refs.Add(members->m_pMembers->GetRefNr(i));
    for (int i = 0; i < refs.Count(); ++i) {
        const REF member = refs.GetRefNr(i);
        REF* taken = nullptr;
        for (int k = 0; k < m_Taken.Count() && !taken; ++k) {
            REF* e = m_Taken.GetRefPtrNr(k);
            if (e && e[0] == member)
                taken = e;
        }
        if (taken) {
            if (taken[kUseCount]-- == 1) {
                if (restore)
                    HandBack(taken);
                if (REF* again = EntryOf(m_Taken, member))
                    m_Taken.DelRefPtr(again);
                continue;
            }
        }
        for (int k = 0; k < m_Copies.Count(); ++k) {
            REF* e = m_Copies.GetRefPtrNr(k);
            if (e && e[kSource] == member) {
                if (e[kUseCount]-- == 1) {
                    const REF copy = e[0];
                    RemoveCopy(copy, restore);
                    if (REF* again = EntryOf(m_Copies, copy))
                        m_Copies.DelRefPtr(again);
                }
                break;
            }
        }
    }
}

void CCutSequenceList::HandBack(REF* entry)
{
    if (!entry)
        return;
    const REF ref = entry[0];
    const bool keep = entry[kKeepPosition] != 0;
    const bool wasInactive = entry[kActive] != 0;
    ZGEOM* object = At(ref);
    if (!object)
        return;
    ZGEOM* ik = CutIkLinkObject(object);
    if (ik && m_bPlayerTaken) {
        if (ZPlayer* player = BodyOf<ZPlayer>(object)) {
            player->EnableCollision();
            m_bPlayerTaken = false;
        }
    }
    if (ik && ik->IsA<ZLNKOBJ>() && keep) {
        auto* body = static_cast<ZLNKOBJ*>(ik);
        float matrix[9], position[3];
        body->GetRootTM(matrix, position);
        body->PopState();
        body->SetCutSequence(false);
        body->MoveToMatPos(matrix, position);
    } else {
        StateHolder(object)->PopState();
    }
    if (ik)
        HideHandItems(BodyOf<ZLNKWHANDS>(object), false);
    if (m_pGeom && At(ref))
        m_pGeom->SendCommand(object, CutMsg::End.Id(), reinterpret_cast<void*>(uintptr_t(m_pGeom->GetRef())));
    if (wasInactive && At(ref))
        object->MakeInactive();
}

void CCutSequenceList::RemoveCopy(REF copyRef, bool restore)
{
    ZGEOM* copy = At(copyRef);
    if (!copy)
        return;
    if (copy->IsA<ZENVIRONMENT>()) {
        REF* e = EntryOf(m_Copies, copyRef);
        ZGEOM* source = e ? At(e[kSource]) : nullptr;
        if (source && !e[kActive])
            source->MakeInactive();
    }
    if (restore) {
        // The level objects the copy stood for come back in the pose the copy ended in.
        ZLIST* objects = ListAt(m_rObjectsList);
        REFTAB32 same;
        for (int i = 0; i < Members(objects); ++i) {
            ZGEOM* m = Member(objects, i);
            if (m && CutNameEquals(CutName(m), CutName(copy)))
                same.Add(REF(m->GetRef()));
        }
        for (int i = 0; i < same.Count() && At(copyRef); ++i) {
            ZGEOM* m = At(same.GetRefNr(i));
            if (!m)
                continue;
            m->Hide(false);
            ZLNKOBJ* body = IkBody(m);
            ZLNKOBJ* copyBody = IkBody(copy);
            if (body && copyBody) {
                float matrix[9], position[3];
                if (ZGEOM* holder = copyBody->ParentGroup())
                    holder->GetRootTM(matrix, position);
                else
                    copyBody->GetRootTM(matrix, position);
                body->MoveToMatPos(matrix, position);
                body->CopyPoseFrom(copyBody);
                body->Hide(false);
            }
        }
        if (!At(copyRef))
            return;
    }
    uint8_t remove = 1;
    if (m_pGeom)
        m_pGeom->SendCommand(copy, CutMsg::DeleteObject.Id(), &remove);
    if (remove == 1 && At(copyRef))
        ZGEOM::Delete(copy);
}
