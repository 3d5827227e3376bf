// ZLnkActionQueue: the player's action dispatcher. Link actions handed to it wait in a queue
// and run one at a time, first in first out: the running action is the queue's first entry
// and its id is folded into the owner's active-action word until it ends. A saved game keeps
// the whole queue by the actions' ids.
#pragma once

#include "engine/actors/lnkaction.h"

#include <cstdint>

class LINKREFTAB;

class ZLnkActionQueue : public ZActionDispatcher {
public:
    // `activeWord` is the owner's word that the running action's id is ORed into (may be null).
    ZLnkActionQueue(ZIKLNKOBJ* owner, uint32_t* activeWord);
    // Every action still queued is deleted without being terminated.
    ~ZLnkActionQueue() override;

    // Appends the action to the queue; it starts on a later Update.
    bool Execute(ZLnkAction* action) override;
    bool Update() override;
    void RemoveCurrentAction() override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    virtual bool CheckActionQueueForId(unsigned id);

    // Drops the running action (terminated) and deletes the waiting ones (never started).
    void RemoveAllActions();
    int Count() const;
    ZLnkAction* Entry(int i) const;

    // Entries a saved queue may name: more are refused.
    static constexpr unsigned kMaxSavedActions = 64;
    // The game's own actions, 0x10000001 to 0x10000046: each but the lock pick saves nothing but
    // its id, so a saved one that cannot be made again is read past (any other id's record, the
    // lock pick's among them, cannot be).
    static constexpr uint32_t kFirstGameId = 0x10000001;
    static constexpr uint32_t kGameIds = 0x46;

    LINKREFTAB* m_pQueue = nullptr;
    uint32_t* m_pActiveWord;

private:
    LINKREFTAB& Queue();
    void DeleteEntries();
};
