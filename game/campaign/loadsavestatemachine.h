// ZLoadSaveStateMachine: the base of the save device's step machines (the boot check, loading
// and saving); each step acts on entering a state and while in it. It only names its states and
// the step operation yet; the machines' own state lists and their driver are not here.
#pragma once

class ZLoadSaveStateMachine {
public:
    enum EState : int { kStart = 0 };
    virtual ~ZLoadSaveStateMachine() = default;
    // One step: entering the state or acting in it; true when the step is done.
    virtual bool DoStateAction(EState state, bool entering) = 0;
};
