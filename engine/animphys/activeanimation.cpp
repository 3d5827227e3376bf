/*
 * Keeps one animation's callbacks in a table sorted by frame and calls them as playback reaches
 * them. The table is made from the shared pool on the first add and given back once an update
 * leaves it empty or the animation is destroyed. UpdateCallBacks takes due elements out one at a
 * time, because a callback may add elements, destroy the animation or update it again. Two
 * file-wide variables support this: a stamp that holds re-armed elements back until the next
 * update, and a chain of running updates that tells a loop its table is gone. Saved games store
 * callbacks as ids, not member pointers.
 */
#include "engine/animphys/activeanimation.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>

#include "engine/actors/lnkobj.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/poolallocpools.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/geombuffer.h"

namespace Animation {

namespace {

// Extra words of a callback element (the element's own ref word is the argument).
enum : int { kTarget = 0, kType = 1, kCallBack = 2, kStamp = 4, kExtraWords = 5 };
// The callback fills extra words 2 and 3, which is why kStamp is 4; a larger member pointer would
// run over the stamp.
static_assert(sizeof(ZAnimCallBack) <= 2 * sizeof(REF), "a callback fits two words");

// Updates are numbered; an element re-armed during an update carries that update's number and
// waits for the next one.
REF s_lUpdateStamp = 0;

REF* Extra(REF* entry)
{
    return entry + 1;
}

// The member pointer is stored as raw words, so it is copied out with memcpy instead of being read
// through a cast pointer.
ZAnimCallBack CallBackOf(REF* entry)
{
    ZAnimCallBack callback;
    std::memcpy(&callback, Extra(entry) + kCallBack, sizeof callback);
    return callback;
}

// The animations whose callbacks are firing, innermost first. A callback that drops its
// animation's table ends that firing, even when it makes a new table meanwhile: what the new
// table holds waits for the next update.
struct SFiring {
    // Used for comparison only, never dereferenced through this chain.
    const ActiveAnimation* m_pAnim;
    bool m_bDropped;
    SFiring* m_pOuter;
};
// The SFiring records live on the stack of UpdateCallBacks, so every way out of its loop must put
// the outer record back here.
SFiring* s_pFiring = nullptr;

// Marks every matching record and not just the innermost, since nested updates of one animation
// all iterate the same table.
void NoteTableDropped(const ActiveAnimation* anim)
{
    for (SFiring* f = s_pFiring; f; f = f->m_pOuter)
        if (f->m_pAnim == anim)
            f->m_bDropped = true;
}

// Target 0 means the playing body. The result can be null when there is no body either, so callers
// test it before calling.
ZGEOM* Resolve(REF target, ZLNKOBJ* body)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    ZGEOM* geom = target && buffer ? buffer->GeomRefToPtr(target) : nullptr;
    return geom ? geom : body;
}

}  // namespace

ZPoolAllocator& ActiveAnimation::s_AnimationCallbackAllocator = g_AnimationCallbackPool;

// Clears the table pointer without freeing anything, so an animation that still holds a table has
// to go through Destroy first. The header, frames and mode are left for the caller to set.
void ActiveAnimation::Create(ZLNKOBJ* body)
{
    SequenceId = 0;
    // No played frame from 0 up equals -1, so the first UpdateCallBacks is not taken for a repeat.
    m_fRemCallBackFrame = -1.0f;
    lnk = body;
    callbacks = nullptr;
    NoteTableDropped(this);
}

int ActiveAnimation::CallBackCount() const
{
    return callbacks ? callbacks->Count() : 0;
}

// Returns false when the pool has no chunk left; the caller then gives up the callback. The frame
// serves just the log message.
bool ActiveAnimation::EnsureTable(float frame)
{
    if (callbacks)
        return true;
    void* chunk = s_AnimationCallbackAllocator.Alloc(sizeof(ZPoolAllocLinkSortRefTab));
    if (!chunk) {
        SDL_Log("animation: the callback pool is full; the callback at frame %g is dropped", double(frame));
        return false;
    }
    // Built in place in a pool chunk, and its elements draw on the same pool. It must therefore be
    // ended by an explicit destructor call followed by Free, as FreeTable and Destroy do.
    callbacks = ::new (chunk) ZPoolAllocLinkSortRefTab(&s_AnimationCallbackAllocator, 32, kExtraWords);
    return true;
}

void ActiveAnimation::FreeTable()
{
    if (!callbacks)
        return;
    ZPoolAllocLinkSortRefTab* table = callbacks;
    // The pointer is cleared and the running updates are told before the table is destroyed, so
    // none of them goes on with freed storage.
    callbacks = nullptr;
    NoteTableDropped(this);
    table->~ZPoolAllocLinkSortRefTab();
    s_AnimationCallbackAllocator.Free(table);
}

void ActiveAnimation::AddCallBack(float frame, ZAnimCallBack callback, unsigned long argument, uint16_t type,
                                  unsigned long target)
{
    if (!EnsureTable(frame))
        return;
    REF* extra = callbacks->AddSort(argument, frame, 2);
    if (!extra) {
        SDL_Log("animation: no room for the callback at frame %g; it is dropped", double(frame));
        // A table made just for this callback would otherwise stay behind empty.
        if (callbacks->Count() == 0)
            FreeTable();
        return;
    }
    extra[kTarget] = target;
    extra[kType] = type;
    std::memcpy(extra + kCallBack, &callback, sizeof callback);
    // Stamp 0 marks an element that was not re-armed. If a callback running at Frame 20 adds one
    // for frame 18, the new one still fires in the same update.
    extra[kStamp] = 0;
}

void ActiveAnimation::AddCallBackAlways(float frame, ZAnimCallBack callback, unsigned long argument)
{
    AddCallBack(frame, callback, argument, kFireOnDestroy, 0);
}

// Adds one callback for each meta key with this id, so a key that occurs three times gives three.
// Without a playing entry nothing is added.
void ActiveAnimation::AddMetaKeyCallBack(uint32_t id, ZAnimCallBack callback, unsigned long argument, uint16_t type,
                                         unsigned long target)
{
    if (!header || !manager)
        return;
    uint32_t count = manager->GetMetaKeyDataLength(header->m_lMetaKeyOffset);
    const ZMetaKey* keys = manager->GetMetaKeyData(header->m_lMetaKeyOffset);
    for (uint32_t k = 0; keys && k < count; ++k)
        if (keys[k].m_lId == id)
            AddCallBack(float(keys[k].m_lFrame), callback, argument, type, target);
}

// The same by key text; keys without a string are skipped, and the callbacks belong to the playing
// body (target 0).
void ActiveAnimation::AddMetaKeyCallBack(const char* name, ZAnimCallBack callback, unsigned long argument,
                                         uint16_t type)
{
    if (!header || !manager || !name)
        return;
    uint32_t count = manager->GetMetaKeyDataLength(header->m_lMetaKeyOffset);
    const ZMetaKey* keys = manager->GetMetaKeyData(header->m_lMetaKeyOffset);
    for (uint32_t k = 0; keys && k < count; ++k) {
        const char* text = keys[k].GetString();
        if (text && std::strcmp(text, name) == 0)
            AddCallBack(float(keys[k].m_lFrame), callback, argument, type, 0);
    }
}

void ActiveAnimation::UpdateCallBacks()
{
    // An unchanged Frame means this position was already handled, so a callback added for it
    // afterwards waits until Frame moves.
    if (!callbacks || m_fRemCallBackFrame == Frame)
        return;
    m_fRemCallBackFrame = Frame;
    // When the counter wraps to 0 it is stepped once more, because 0 is the stamp of ordinary
    // elements.
    const REF stamp = ++s_lUpdateStamp ? s_lUpdateStamp : ++s_lUpdateStamp;
    SFiring firing{this, false, s_pFiring};
    s_pFiring = &firing;
    for (;;) {
        // The first due element not re-armed in this update. Fired elements leave the table, so
        // the search starts from the smallest frame each time; callbacks may add more.
        REF* entry = callbacks->FirstEntry();
        // Skipping by stamp keeps the loop finite: in a one-frame animation a re-armed element is
        // due again at this very Frame.
        while (entry && callbacks->GetSort(entry) <= Frame && Extra(entry)[kStamp] == stamp)
            entry = callbacks->GetNextRefPtr(entry);
        if (!entry || !(callbacks->GetSort(entry) <= Frame))
            break;
        // Everything needed is copied out now, since the element is deleted before its callback
        // runs.
        const float frame = callbacks->GetSort(entry);
        const REF argument = entry[0];
        const REF target = Extra(entry)[kTarget];
        const uint16_t type = uint16_t(Extra(entry)[kType]);
        const ZAnimCallBack callback = CallBackOf(entry);
        if (type & kRearm) {
            int frames = header ? header->m_sFrames : 1;
            // The next round counts from the current Frame, not from the element's own. With 31
            // frames, an element for frame 10 that fires at Frame 12.5 is set to 42.5.
            REF* copy = callbacks->AddSort(argument, Frame + float(frames - 1), 2);
            if (copy) {
                copy[kTarget] = target;
                copy[kType] = type;
                std::memcpy(copy + kCallBack, &callback, sizeof callback);
                copy[kStamp] = stamp;
            }
        }
        callbacks->DelRefPtr(entry);
        ZGEOM* geom = Resolve(target, lnk);
        if (geom && callback)
            (geom->*callback)(this, frame, Frame, argument);
        // The flag is needed besides the null test: a callback may drop the table and add to a new
        // one, leaving the pointer non-null.
        if (firing.m_bDropped || !callbacks) {
            s_pFiring = firing.m_pOuter;
            return;
        }
    }
    s_pFiring = firing.m_pOuter;
    if (callbacks->Count() == 0)
        FreeTable();
}

// With `fire`, the callbacks marked kFireOnDestroy run in frame order; the others are discarded.
// Without a table there is nothing to do.
void ActiveAnimation::Destroy(bool fire)
{
    if (!callbacks)
        return;
    // The table leaves the animation before any callback runs, so that a callback that adds or
    // destroys cannot reach it.
    ZPoolAllocLinkSortRefTab* table = callbacks;
    callbacks = nullptr;
    // Ends an UpdateCallBacks of this animation further up the stack when Destroy is called from
    // one of its callbacks.
    NoteTableDropped(this);
    const int32_t sequence = SequenceId;
    const Header* playing = header;
    if (fire) {
        for (REF* entry = table->FirstEntry(); entry; entry = table->GetNextRefPtr(entry)) {
            if (!(Extra(entry)[kType] & kFireOnDestroy))
                continue;
            ZAnimCallBack callback = CallBackOf(entry);
            ZGEOM* geom = Resolve(Extra(entry)[kTarget], lnk);
            // The current frame is passed as -1 and the argument as 0 in place of the stored one,
            // so a callback can tell this call from one made during playback.
            if (geom && callback)
                (geom->*callback)(this, table->GetSort(entry), -1.0f, 0);
        }
    }
    table->~ZPoolAllocLinkSortRefTab();
    s_AnimationCallbackAllocator.Free(table);
    // What a callback added meanwhile goes with this animation; when a callback started another
    // animation in this place, the callbacks are that one's and stay.
    if (SequenceId == sequence && header == playing)
        FreeTable();
}

// The order of the exchanges is the saved format, so both directions must keep it. An animation
// whose low three mode bits are 0 stores its mode and nothing more.
void ActiveAnimation::LoadSave(ISerializerStream& stream, bool saving)
{
    stream.Exchange("Mode", Mode);
    if ((Mode & 7) == 0)
        return;
    int id = saving ? ToIndex(header) : -1;
    stream.Exchange("Id", id);
    if (!saving)
        header = FromIndex(id);
    stream.Exchange("Frame", Frame);
    stream.Exchange("StartFrame", StartFrame);
    stream.Exchange("EndFrame", EndFrame);
    stream.Exchange("Blend", Blend);
    stream.Exchange("DFrame", DFrame);
    stream.Exchange("SequenceId", SequenceId);
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    int body = saving && buffer && lnk ? int(buffer->GeomPtrToRef(lnk)) : 0;
    stream.Exchange("lnk ref", body);
    // The body has to be restored before the callbacks, because those with target 0 look up their
    // ids through it.
    if (!saving) {
        ZGEOM* geom = buffer && body ? buffer->GeomRefToPtr(unsigned(body)) : nullptr;
        lnk = geom && geom->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(geom) : nullptr;
    }
    // Saved so that loading does not repeat the update for a frame already handled.
    stream.Exchange("m_fRemCallBackFrame", m_fRemCallBackFrame);
    unsigned count = saving ? unsigned(CallBackCount()) : 0u;
    stream.Exchange("lNrCallBacks", count);
    if (saving) {
        for (REF* entry = callbacks ? callbacks->FirstEntry() : nullptr; entry;
             entry = callbacks->GetNextRefPtr(entry)) {
            float frame = callbacks->GetSort(entry);
            short type = short(Extra(entry)[kType]);
            unsigned long argument = entry[0];
            unsigned long target = Extra(entry)[kTarget];
            ZAnimCallBack callback = CallBackOf(entry);
            ZGEOM* geom = Resolve(target, lnk);
            // Id 0 stands for no callback and -1 for one whose geom cannot be found; -1 loads as a
            // null callback, which the update removes without a call.
            int callbackId = callback ? (geom ? geom->AnimCallBackToId(callback) : -1) : 0;
            stream.Exchange("fSortValue", frame);
            stream.Exchange("lType", type);
            stream.Exchange("rGeomRef", argument);
            stream.Exchange("rCallReference", target);
            stream.Exchange("lCallBackId", callbackId);
        }
        return;
    }
    auto* input = static_cast<IInputSerializerStream*>(&stream);
    // The count comes from the stream, so the loop also ends once reading has failed.
    for (unsigned k = 0; k < count && !input->IsFailed(); ++k) {
        float frame = 0.0f;
        short type = 0;
        unsigned long argument = 0, target = 0;
        int callbackId = -1;
        stream.Exchange("fSortValue", frame);
        stream.Exchange("lType", type);
        stream.Exchange("rGeomRef", argument);
        stream.Exchange("rCallReference", target);
        stream.Exchange("lCallBackId", callbackId);
        ZGEOM* geom = Resolve(target, lnk);
        ZAnimCallBack callback = callbackId >= 0 && geom ? geom->AnimCallBackFromId(callbackId) : nullptr;
        AddCallBack(frame, callback, argument, uint16_t(type), target);
    }
}

}  // namespace Animation
