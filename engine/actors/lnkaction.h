// ZLnkAction: a short piece of body behaviour (take an item, reload, a special move) run on an
// IK link object, allocated from the one fixed link-action pool; and ZActionDispatcher, which
// runs at most one such action at a time for its owner and routes the owner's frame updates,
// target and animation callbacks, meta keys and animation ends to it.
#pragma once

#include <cstdint>
#include <cstddef>
#include <new>

class ISerializerStream;
class ZIKLNKOBJ;
class ZPoolAllocator;
namespace Animation {
class ActiveAnimation;
struct ZMetaKey;
}  // namespace Animation

class ZLnkAction {
public:
    explicit ZLnkAction(uint32_t id) : m_lActionId(id) {}
    virtual ~ZLnkAction() = default;
    ZLnkAction(const ZLnkAction&) = delete;
    ZLnkAction& operator=(const ZLnkAction&) = delete;

    virtual uint32_t GetActionId() const { return m_lActionId; }
    // For Execute, CallBack, Update and OnMetaKey true means the action goes on.
    virtual bool Execute() { return false; }
    virtual bool CallBack() { return true; }
    virtual bool Update() { return true; }
    virtual void Terminate() {}
    virtual void Save(ISerializerStream&) {}
    virtual void Load(ISerializerStream&) {}
    virtual const char* Name() const { return "N/A"; }
    // False: the action is not freed when it ends (its owner keeps it).
    virtual bool DeleteOnExit() { return true; }
    // True: the action is finished.
    virtual bool AnimEnd(Animation::ActiveAnimation*) { return false; }
    virtual bool OnMetaKey(Animation::ActiveAnimation*, const Animation::ZMetaKey*, const char*) { return true; }
    virtual bool SupportsLoadSave() const { return false; }
    virtual void LoadSave(ISerializerStream& stream, bool saving);

    // Actions live in the link-action pool only: a failed allocation gives null (the pool has
    // already printed its line) and a creator must not construct on it.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;
    // Pool memory for an action of `size` bytes, or null.
    static void* Alloc(std::size_t size);
    // Constructs T(args...) in pool memory; null when the pool is full.
    template <class T, class... Args>
    static T* Create(Args&&... args)
    {
        void* memory = Alloc(sizeof(T));
        return memory ? ::new (memory) T(static_cast<Args&&>(args)...) : nullptr;
    }

    static ZPoolAllocator& s_LinkActionPool;

    uint32_t m_lActionId;
};

class ZActionDispatcher {
public:
    explicit ZActionDispatcher(ZIKLNKOBJ* owner) : m_pOwner(owner) {}
    virtual ~ZActionDispatcher();
    ZActionDispatcher(const ZActionDispatcher&) = delete;
    ZActionDispatcher& operator=(const ZActionDispatcher&) = delete;

    virtual bool Execute(ZLnkAction* action);
    virtual bool Update();
    virtual bool CallBack();
    virtual bool OnMetaKey(Animation::ActiveAnimation* layer, const Animation::ZMetaKey* key, const char* text);
    virtual void DropAction();
    virtual void RemoveCurrentAction();
    virtual void AnimEnd(Animation::ActiveAnimation* layer);
    virtual void LoadSave(ISerializerStream& stream, bool saving);

    // "actionID" and the action's own record; on loading the slot is filled by the owner's
    // CreateLnkAction.
    void LoadSaveLnkAction(ISerializerStream& stream, bool saving, ZLnkAction*& slot);
    // The owner's CreateLnkAction(id) for a record being loaded, leaving the game's random
    // sequence as it was: making an action looks its animations up at random, and the record
    // read next names the ones the saved action ran.
    ZLnkAction* CreateLoadedLnkAction(uint32_t id);

    ZLnkAction* Current() const { return m_pCurrent; }
    ZIKLNKOBJ* Owner() const { return m_pOwner; }

    ZLnkAction* m_pCurrent = nullptr;
    ZIKLNKOBJ* m_pOwner;
};
