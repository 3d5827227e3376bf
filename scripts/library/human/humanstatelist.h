// The class's state list: each state's parent, which of enter, run and destroy it has, and how
// it takes messages (its own handler, that of another state, or none: the class handlers). The
// states whose behaviour later parts give start as least forms: a run that suspends, an enter
// and a destroy that return, a handler that passes every message on.
#pragma once

#include "scripts/library/human/human.h"

enum : uint8_t { kHmEnter = 1, kHmRun = 2, kHmDestroy = 4, kHmGroup = 8 };

struct SHmStateRow {
    EHumanState m_eState;
    int m_iParent;   // -1: the root
    uint8_t m_nHas;  // kHmEnter | kHmRun | kHmDestroy; kHmGroup: suspends until a child is entered
    int m_iMessagesAs;  // the state whose handler it carries (itself: own); -1: the class handlers
    const char* m_pName;
};

const SHmStateRow* HmStateRows();  // kHmStates rows, in the list's order

// Fills the states of a module's records from the list (HumanUse).
void HmFillStates(SHumanRecords* records);
// Fills the function table: the base's slots with the class's overrides and its own slots.
void HmFillSlots(SHumanRecords* records, SBasefuncRecords* base);
