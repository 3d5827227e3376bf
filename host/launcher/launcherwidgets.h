// The launcher's other widgets: group headings with ALL ON and CLEAR, the end of the scrolling
// list, help cards, tracked text, prompt and key-cap measurement, the dialog callback and the
// render pass that records a launcher frame.
#pragma once

#include "host/launcher/launcherrows.h"

#include <SDL3/SDL_gpu.h>

// One entry of the prompt bar: key-cap names separated by two spaces, and the label.
struct SPrompt {
    const char* m_pszKeys;
    const char* m_pszLabel;
};

struct SPromptWidth {
    float m_fTotal;
    float m_fLabelOffset;
    float m_fGap;
};

// +1 ALL ON, -1 CLEAR, 0 none; a null id draws the heading alone.
int GroupLabelActions(const char* heading, const char* id);
void EndScrollList();
// Font kind 2 is the heavy font, any other the bold one.
void TrackedTextAt(ImDrawList* list, float size, ImVec2 position, ImU32 colour, const char* text, float tracking, int kind);
void DrawHelpCard(ImVec2 position, float width, const char* title, const char* body);
SPromptWidth PromptWidth(const SPrompt& prompt);
float KeyCapWidth(const char* text);
// The file and folder dialogs' callback (SDL may call it on another thread).
void DialogDone(void* user, const char* const* files, int filter);
void DrawInto(SDL_GPUCommandBuffer* commandBuffer, ImDrawData* drawData, SDL_GPUTexture* target, int width, int height);
