// Button prompts: an engine action name ("UseAction") or a pad button name ("cross") turned into
// a short bracketed label ("[SPACE]", "[TRIANGLE]", "[A]") naming the key the player presses or
// the connected gamepad's button in its own style. Results share one 32-byte buffer that each
// call overwrites; null means no prompt.
#pragma once

// True when prompts show keyboard keys.
bool InputKeyboardPrompts();
// A keyboard label for an action or a pad button name, or null.
const char* InputPromptKeyText(const char* action);
// The pad button name an action uses.
const char* InputPromptPadName(const char* action);
// The gamepad label for a pad button name, or null.
const char* InputPromptPadLabel(const char* padName);
// The key label, else the pad label of the action's pad button.
const char* InputPromptLabel(const char* action);
// The label of the physical button that performs an action kind under the modern layout (not
// bracketed).
const char* InputModernActionButton(int kind);

// The label of a key ("ENTER", "SPACE", or SDL's name in upper case), or null.
const char* KeyPrompt(int scancode);
// The Xbox-style label of a pad binding for a gamepad type, or null.
const char* ButtonLabel(int gamepadType, int binding);
// The PlayStation label of a pad binding, or null.
const char* PlayStationLabel(int binding);
// True when PlayStation-style labels apply.
bool InputPromptsPlayStation();
