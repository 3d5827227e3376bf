// The quick save and quick load of the running scene into the profile in play.
#pragma once

#include "engine/foundation/bytestream.h"

#include <cstddef>
#include <cstdint>

constexpr uint64_t kQuickSaveControlMax = 0x6500;   // 25,856 bytes as framed
constexpr uint64_t kQuickSaveDataMax = 0xA9400;     // 693,248 bytes as framed
constexpr int kQuickSaveAction = 24;
constexpr int kQuickLoadAction = 25;

bool CanQuickSave();
bool SaveQuickSaveWrite(const void* control, size_t controlLength, const void* data, size_t dataLength, int level,
                        const char* levelName);
bool SaveQuickSaveLoad(char* controlName, size_t controlCapacity, char* dataName, size_t dataCapacity);

// The in-game GUI's state bits; bit 8 is set while the in-game map is open.
constexpr uint32_t kInGameMapOpen = 8;
extern uint32_t g_uInGameGuiState;

// For tests: the engine save the quick save and the slot save run (ZEngineDataBase::SaveGame by
// default; null puts that back).
using FnSaveEngineImage = bool (*)(IOutputStream& control, IOutputStream& data);
void SaveSetEngineImageHook(FnSaveEngineImage hook);
bool SaveEngineImage(IOutputStream& control, IOutputStream& data);
// For tests: forgets the held keys, the request and the suppress flag.
void QuickSaveReset();
