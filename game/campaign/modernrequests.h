// The modern pad layout's requests carried out in play: leaving the scope, and the pickup and
// action menu entries the layout shows on its buttons (change clothes, drag a body, take downs,
// place or retrieve, opening the container menu).
#pragma once

#include <cstdint>

class ZOSD;

// `requests` are the layout's bits of the last 250 ms (host/input/modernpad.h). `state` is the
// GUI's menu state word; `containerOpen` and `lastAction` are its frame-clock seconds of the
// container menu's opening and of the last action. True when a request was carried out.
bool ModernGameplayRequests(uint32_t requests, ZOSD* osd, uint16_t* state, float* containerOpen, float* lastAction);
