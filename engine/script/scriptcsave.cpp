// ZScriptC's part in the engine save image: its hooks hand the script state to the save writer
// and loader (scriptsave.h) through the event's own stream, field by field without names.
#include "engine/foundation/globalcom.h"
#include "engine/foundation/packed.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptsave.h"

namespace {

class SScriptStreamSink final : public IScriptSaveSink {
public:
    explicit SScriptStreamSink(ISerializerStream& stream) : m_rStream(stream) {}
    void Put(const void* data, uint32_t size) override
    {
        m_rStream.ExchangeRaw(ZToken::Void, const_cast<void*>(data), size);
    }

private:
    ISerializerStream& m_rStream;
};

class SScriptStreamSource final : public IScriptSaveSource {
public:
    explicit SScriptStreamSource(ISerializerStream& stream) : m_rStream(stream) {}
    bool Get(void* data, uint32_t size) override
    {
        auto& input = static_cast<IInputSerializerStream&>(m_rStream);
        if (input.IsFailed())
            return false;
        m_rStream.ExchangeRaw(ZToken::Void, data, size);
        return !input.IsFailed();
    }

private:
    ISerializerStream& m_rStream;
};

// A script state that cannot be taken makes the whole image count as damaged: the scene then
// starts fresh instead of running with half its scripts restored.
void RefuseImage(ISerializerStream& stream)
{
    if (auto* packed = dynamic_cast<ZPackedInput*>(&stream))
        packed->MarkFailed();
    if (CSharedCom* store = ZEngineDataBase::GetGlobalCom())
        store->SetVal("bLoadGameFailed", true, eCOMTypeBool);
}

}  // namespace

void ZScriptC::PreSaveGame()
{
    ScriptSavePrepare(*this);
}

void ZScriptC::PostSave(ISerializerStream& stream)
{
    ZBaseConRout::PostSave(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME || !stream.IsSaving())
        return;
    SScriptStreamSink sink(stream);
    ScriptSaveWrite(*this, sink);
}

bool ZScriptC::LoadSaveGame(ISerializerStream& stream)
{
    auto& input = static_cast<IInputSerializerStream&>(stream);
    if (input.IsFailed())
        return true;
    // The first event of a pass reads the table; an event that read in the current pass
    // already starts the next one (the image is applied again).
    if (m_lLoadPass == ScriptLoadPass())
        ScriptLoadNewPass();
    const bool first = !ScriptLoadHasTable();
    m_lLoadPass = ScriptLoadPass();
    SScriptStreamSource source(stream);
    if ((first && !ScriptLoadTable(source)) || !ScriptLoadThreads(*this, source)) {
        ScriptLoadForget();
        RefuseImage(stream);
    }
    return true;
}

void ZScriptC::PostInit()
{
    ZBaseConRout::PostInit();
    ScriptLoadForget();
}
