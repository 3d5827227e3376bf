// The mods' overrides of the difficulty settings.
#pragma once

struct sDifficultySettings;

// Applies the active mods' difficulty overrides to a copy of a record. No mod sets any yet.
void PortModApplyDifficulty(sDifficultySettings& record);
