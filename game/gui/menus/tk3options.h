// ZTK3Options: the game's option set, the options interface its menus bind to. It offers the
// engine's eleven options; the game's own options are not among them yet.
#pragma once

#include "game/gui/xmlmenu/defaultoptions.h"

class ZTK3Options : public ZDefaultOptions {
public:
    int GetOptionValue(const char* name, int controller) override
    {
        return ZDefaultOptions::GetOptionValue(name, controller);
    }
    void SetOptionValue(const char* name, int value, int controller) override
    {
        ZDefaultOptions::SetOptionValue(name, value, controller);
    }
};
