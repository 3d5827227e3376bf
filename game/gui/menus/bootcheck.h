// ZBootCheck2: the save-device check at start: with no problem the front end loads, otherwise the
// menu for the device's problem opens.
#pragma once

#include "game/campaign/loadsavestatemachine.h"

class ZBootCheck2 : public ZLoadSaveStateMachine {
public:
    // The device's answers that lead somewhere: no problem, unformatted, no card (8 and 9) and too
    // little space.
    enum : int { kOk = 0, kUnformatted = 7, kNoCard = 8, kNoCardOther = 9, kNoSpace = 14 };

    bool DoStateAction(EState state, bool entering) override;
    // The menu opened for a result, null for a result that opens none.
    static const char* MenuForResult(int result);

    int m_iResult = 0;
};

// The save device's progress hooks around creating, saving and deleting profiles and saving games.
void SaveProgress_Init(int, bool, float);
void SaveProgress_End();
