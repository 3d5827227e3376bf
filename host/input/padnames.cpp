/*
 * Translates between control names and numbers with two fixed tables, searched by name without
 * regard to case.
 */
#include "host/input/padnames.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Each row must sit at the index of its own number, because PadButtonName reads the table by
// index: 4 gives "triangle". The null row ends the search in FindNoCase.
const ZInputDevice::CtrlInfo kButtons[] = {
    {"left2", 0}, {"right2", 1}, {"left1", 2}, {"right1", 3}, {"triangle", 4}, {"circle", 5},
    {"cross", 6}, {"square", 7}, {"select", 8}, {"leftstick", 9}, {"rightstick", 10},
    {"start", 11}, {"up", 12}, {"right", 13}, {"down", 14}, {"left", 15}, {nullptr, 0}};
const ZInputDevice::CtrlInfo kAxes[] = {
    {"leftx", 0}, {"lefty", 1}, {"rightx", 2}, {"righty", 3}, {nullptr, 0}};

int FindNoCase(const ZInputDevice::CtrlInfo* table, const char* name)
{
    if (!name)
        return -1;
    for (; table->name; ++table) {
        if (SDL_strcasecmp(table->name, name) == 0)
            return table->number;
    }
    return -1;
}

}  // namespace

const ZInputDevice::CtrlInfo* PadButtonNames()
{
    return kButtons;
}

const ZInputDevice::CtrlInfo* PadAxisNames()
{
    return kAxes;
}

int PadButtonFromName(const char* name)
{
    return FindNoCase(kButtons, name);
}

int PadAxisFromName(const char* name)
{
    return FindNoCase(kAxes, name);
}

const char* PadButtonName(int button)
{
    return button >= 0 && button < 16 ? kButtons[button].name : nullptr;
}
