// The in-game GUI manager's saved field read from a packed stream as a save file holds it: the
// first byte picks whether the rest is the stream itself or a flag written with the packed
// writer. Whatever is read, the manager keeps only its disabled flag, its menu state stays
// clear, and a save of what was loaded loads back to the same bytes.
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "fuzz/savefuzzscene.h"
#include "game/gui/gui.h"
#include "game/gui/hud/guiworld.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string GuiSaved(ZGui& gui)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        gui.LoadSave(stream, true);
        stream.End();
    }
    return out.m_Data;
}

void GuiLoad(ZGui& gui, const uint8_t* data, size_t size)
{
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    gui.LoadSave(stream, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ZGuiWorld world;
    ZGui gui;
    gui.SetWorld(&world);
    std::string stream;
    if (data[0] & 1) {
        gui.m_bDisabled = size > 1 && (data[1] & 1);
        stream = GuiSaved(gui);
        gui.m_bDisabled = false;
    } else {
        stream.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    GuiLoad(gui, reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    if (gui.m_sUIState != 0 || gui.m_fMenuTime != 0.0f)
        __builtin_trap();
    gui.ClassFrameUpdate();
    const std::string again = GuiSaved(gui);
    GuiLoad(gui, reinterpret_cast<const uint8_t*>(again.data()), again.size());
    if (GuiSaved(gui) != again)
        __builtin_trap();
    return 0;
}
