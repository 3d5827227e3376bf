// ZActionController ("ActionController"): the scene's one keeper of action-list owners. It
// keeps the owners in a master distance list and one copy per evaluator (at most four
// characters), re-sorts one section per evaluator each frame, evaluates a fifth of the owners
// within 500 units of each evaluator, and removes the actions queued by SafeDelete.
#pragma once

#include "engine/events/distcheck.h"
#include "engine/scene/baseconrout.h"

class ZAction;
class REFTAB32;

class ZActionController : public ZBaseConRout {
public:
    static constexpr int kMaxEvaluators = 4;

    ZActionController();
    ~ZActionController() override;

    virtual void Add(ZAction* action);
    using ZEventBase::Remove;
    virtual void Remove(ZAction* action);

    // The controller named by the scene value "rActionController"; when there is none and
    // `create` is set, a new one on a new object "ActionController" under the scene root.
    static ZActionController* GetCurrentController(bool create);
    void UpdateSingleObject(ZAction* action);
    void AddEvaluator(uint64_t ref);
    void RemoveEvaluator(uint64_t ref);
    int GetEvaluatorCount() const { return m_nEvaluators; }
    ZDistCheck* GetEvaluator(int index) const { return index >= 0 && index < m_nEvaluators ? m_apEvaluators[index] : nullptr; }

    void Init() override;
    void End() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    ZDistCheck* m_apEvaluators[kMaxEvaluators] = {};
    int32_t m_aCursor[kMaxEvaluators] = {};
    int32_t m_nEvaluators = 0;
    ZDistCheck m_Master;
    uint16_t m_msgAddEvaluator = 0;
    uint16_t m_msgRemoveEvaluator = 0;

    // Refs of the actions waiting for removal, made on demand.
    static REFTAB32* m_pDeleteActions;

private:
    void FreeEvaluators();
};
