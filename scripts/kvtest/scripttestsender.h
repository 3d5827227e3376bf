// Kvtest_Sender: a class of the KVTEST module that sends one message at a set time. Its imports
// are a float (the game time in seconds), a REF (the receiver) and a 16-bit message id; its root
// state enters a state that waits until the game clock reaches that time, sends the message to
// the receiver's geom (the instance's geom the sender) and then stops. It reads the clock
// (Engine__Gettime) through the module's import table, so mods' native hooks see those calls.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SSenderVars {
    float m_fDelay;
    uint32_t m_rReceiver;
    uint16_t m_nMessage;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_Sender;

// Kvtest_Cue: as Kvtest_Sender, but the message carries a body made from its further imports
// (three REFs, a float and a 32-bit word), laid out as its receiver reads that message: a car's
// path request {first, value, word, second}, a light-switch notice naming the characters first
// and second, each with the switch third, and the mode word; a meal served to the alligator and
// an area entered or left the REF first; a perception the record of the kind word perceived
// now from first where it stands, at the distance value; any other message the word alone.
#pragma pack(push, 1)
struct SCueVars {
    float m_fDelay;
    uint32_t m_rReceiver;
    uint16_t m_nMessage;
    uint32_t m_arRefs[3];
    float m_fValue;
    uint32_t m_lWord;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_Cue;

}  // namespace KvTest
