// ZTK3Options: the game's option set, the options interface its menus bind to: the player's
// auto-aim, the picture-in-picture event camera and the crouch while the fibre wire tightens, on
// top of the engine's eleven options, saved together as fourteen integers.
#pragma once

#include "game/gui/xmlmenu/defaultoptions.h"

class ZTK3Options : public ZDefaultOptions {
public:
    enum ETK3_OPTIONS { AutoAim, PipCam, AutoCrouchWhenTighteningFiberWire, kTK3OptionCount };
    static const char* const kTK3OptionNames[kTK3OptionCount];
    // The configuration key each option is kept under.
    static const char* const kTK3OptionKeys[kTK3OptionCount];
    static constexpr int kRecordSize = int(kTK3OptionCount) + int(kOptionCount);

    int GetOptionValue(const char* name, int controller) override;
    void SetOptionValue(const char* name, int value, int controller) override;
    // The three game options, then the engine's eleven; nothing for a count below fourteen.
    void SaveOptions(int* values, int count, int controller) override;
    // Sets the three game options, then the engine's eleven; a count below fourteen (a short
    // profile record) changes nothing.
    void LoadOptions(const int* values, int count, int controller) override;
    int GetSize() override { return kRecordSize; }

    // The live value when its owner (the player, the event camera) exists, else the
    // configuration's, true when the key is absent; 0 for an index past the three.
    int GetOption(ETK3_OPTIONS option, int controller);
    void SetOption(ETK3_OPTIONS option, int value, int controller);
    // An int index is the engine's option of that number.
    using ZDefaultOptions::GetOption;
    using ZDefaultOptions::SetOption;
    // Null past the three.
    static const char* GetName(int option);
    // kTK3OptionCount for a name not among the three.
    static int GetEnum(const char* name);
};
