/*
 * Turns the text of a menu file into objects as the parser reports the starts and ends of
 * elements. A start is checked against the conditional blocks, has its template resolved and gets
 * an object that reads the merged attributes; the matching end hands the finished object to the
 * one below it on the stack. Conditional blocks and open elements have separate stacks, both reset
 * for each file, while templates stay, so a later file can use those of an earlier one.
 */
#include "game/gui/xmlmenu/guixmlreader.h"

#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysinterface.h"
#include "game/gui/desktop/pcmenupatch.h"
#include "game/gui/desktop/quittolauncher.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>

namespace {

// The first letter tells the three apart and spares the comparisons for every other element.
bool IsConditional(const char* name)
{
    switch (name[0]) {
    case 'P':
        return SameText(name, "Platform");
    case 'B':
        return SameText(name, "BuildTag");
    case 'M':
        return SameText(name, "MainIniOption");
    default:
        return false;
    }
}

// An XML declaration at the very start (after a UTF-8 byte-order mark) becomes blanks: the
// parser knows no declarations and would stop at its '?'.
void BlankDeclaration(char* text, int length)
{
    int at = 0;
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        at = 3;
    if (length - at < 5 || std::memcmp(text + at, "<?xml", 5) != 0)
        return;
    for (int end = at + 2; end + 1 < length; ++end) {
        if (text[end] == '?' && text[end + 1] == '>') {
            std::memset(text + at, ' ', static_cast<size_t>(end + 2 - at));
            return;
        }
    }
}

// The engine option's value as a number: not set 0, set to an empty text 1, else atoi.
int OptionValue(const char* name)
{
    const char* value = nullptr;
    if (!name || !g_pSysInterface || !g_pSysInterface->GetOption(name, &value))
        return 0;
    if (!value || !*value)
        return 1;
    return std::atoi(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Templates

const char* ZGUIXMLReader2::ZGUITemplate::AddAttrToBuffer(const char* text)
{
    const size_t length = std::strlen(text);
    // The terminator counts too: with 1020 of 1024 bytes used, a text of three characters still
    // fits, while one of four gives null and leaves m_iUsed as it was.
    if (length + 1 > static_cast<size_t>(kBufferSize - m_iUsed))
        return nullptr;
    char* at = m_aBuffer + m_iUsed;
    std::memcpy(at, text, length + 1);
    m_iUsed += static_cast<int>(length + 1);
    return at;
}

uint32_t ZGUIXMLReader2::ZGUITemplate::HashName(const char* name, size_t length)
{
    uint32_t hash = 2166136261u;  // FNV-1a
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return hash;
}

const char* ZGUIXMLReader2::ZGUITemplate::SetScope(const char* scope)
{
    m_pScope = AddAttrToBuffer(scope);
    m_lScopeLength = m_pScope ? std::strlen(m_pScope) : 0;
    return m_pScope;
}

void ZGUIXMLReader2::ZGUITemplate::readParams(const char** attributes, ZMenuElements*)
{
    m_iAttributes = 0;
    m_apAttributes[0] = nullptr;
    bool named = false;
    for (int i = 0; attributes && attributes[i]; i += 2) {
        if (!named && SameText(attributes[i], "Name")) {
            named = true;
            char name[kNameSize];
            SDL_strlcpy(name, attributes[i + 1], sizeof name);
            m_pName = AddAttrToBuffer(name);
            m_lNameLength = m_pName ? std::strlen(m_pName) : 0;
            // Hashes the text as stored in the buffer, so a name that did not fit is indexed under
            // the empty name that Name() then returns.
            m_lNameHash = HashName(Name(), m_lNameLength);
            SetName(name);
            continue;
        }
        // Goes on instead of stopping, because the Name may still follow the 49th attribute.
        if (m_iAttributes == kMaxAttributes)
            continue;
        const int used = m_iUsed;
        const char* key = AddAttrToBuffer(attributes[i]);
        const char* value = key ? AddAttrToBuffer(attributes[i + 1]) : nullptr;
        if (!value) {
            // What does not fit in the buffer is not kept.
            m_iUsed = used;
            continue;
        }
        m_apAttributes[2 * m_iAttributes] = key;
        m_apAttributes[2 * m_iAttributes + 1] = value;
        ++m_iAttributes;
        m_apAttributes[2 * m_iAttributes] = nullptr;
    }
}

void ZGUIXMLReader2::ZGUITemplate::addElement(const char* elementName, ZGUIBase* child)
{
    if (!child || m_iChildren == kMaxChildren)
        return;
    SChild& slot = m_aChildren[m_iChildren++];
    SDL_strlcpy(slot.m_szElement, elementName, sizeof slot.m_szElement);
    slot.m_pChild = child;
}

void ZGUIXMLReader2::ZGUITemplate::addElementsToParent(ZGUIBase* parent)
{
    // Each use hands over the same child pointers, not copies, so the elements that use the
    // template share these objects.
    for (int i = 0; parent && i < m_iChildren; ++i)
        parent->addElement(m_aChildren[i].m_szElement, m_aChildren[i].m_pChild);
}

// ---------------------------------------------------------------------------------------------
// The reader

ZGUIXMLReader2::ZGUIXMLReader2()
{
    std::fill(std::begin(m_aiTemplateFirst), std::end(m_aiTemplateFirst), -1);
    std::fill(std::begin(m_aiTemplateLast), std::end(m_aiTemplateLast), -1);
}

void ZGUIXMLReader2::IndexTemplate(int index)
{
    const unsigned bucket = m_apTemplates[index]->NameHash() % kTemplateBuckets;
    m_aiTemplateNext[index] = -1;
    // Appends at the tail, so that FindTemplate, walking from the first, meets the oldest
    // definition first and a later one of the same name cannot displace it.
    if (m_aiTemplateLast[bucket] < 0)
        m_aiTemplateFirst[bucket] = index;
    else
        m_aiTemplateNext[m_aiTemplateLast[bucket]] = index;
    m_aiTemplateLast[bucket] = index;
}

ZGUIXMLReader2::~ZGUIXMLReader2()
{
    for (int i = 0; i < m_iTemplates; ++i)
        delete m_apTemplates[i];
}

bool ZGUIXMLReader2::XMLParse(const char* path, ZMenuElements* elements)
{
    if (!path || !g_pSysFile)
        return false;
    const int32_t size = g_pSysFile->GetSize(path, false);
    if (size <= 0)
        return false;
    if (size > ZMenuElements::kMaxFileSize) {
        SDL_Log("menu: %s holds %d bytes, more than a menu file may (%d); not read", path, size,
                ZMenuElements::kMaxFileSize);
        return false;
    }
    char* buffer = new char[static_cast<size_t>(size)];
    const int32_t read = g_pSysFile->Load(path, buffer, size, 0, false);
    if (read <= 0 || read > size) {
        SDL_Log("menu: %s could not be read", path);
        delete[] buffer;
        return false;
    }
    // The scope: the file name without folder and extension.
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':')
            base = p + 1;
    }
    char scope[ZGUIBase::kNameSize];
    SDL_strlcpy(scope, base, sizeof scope);
    if (char* dot = std::strrchr(scope, '.'))
        *dot = '\0';
    // Passes the count read, since the buffer has no terminator. The result is not looked at, so a
    // file with a syntax error still returns true.
    ParseText(buffer, read, scope, elements, path);
    delete[] buffer;
    return true;
}

bool ZGUIXMLReader2::ParseText(char* text, int length, const char* scope, ZMenuElements* elements, const char* what)
{
    SDL_strlcpy(m_szScope, scope ? scope : "", sizeof m_szScope);
    SDL_strlcpy(m_szPlatform, "PS2", sizeof m_szPlatform);
    const char* tag = nullptr;
    if (!g_pSysInterface || !g_pSysInterface->GetOption("BuildTag", &tag) || !tag)
        tag = "Default";
    SDL_strlcpy(m_szBuildTag, tag, sizeof m_szBuildTag);
    m_pElements = elements;
    // Every file starts with no open element or block, whatever the one before left open.
    m_bActive = true;
    m_iConditions = 0;
    m_iConditionOverflow = 0;
    m_iElements = 0;
    // Deeper counts need no reset here, because Push clears the count of each depth as it enters
    // it.
    m_aiUnpushed[0] = 0;

    int parsedLength = length;
    char* parsed = PortPcMenuPrepare(text, &parsedLength);
    if (!parsed)
        parsed = text, parsedLength = length;
    BlankDeclaration(parsed, parsedLength);
    const bool whole = XML_Parse(parsed, parsedLength, 0);
    if (!whole) {
        const char* at = GetPosition();
        SDL_Log("menu: %s: syntax error at offset %ld; the rest of the file is not read", what ? what : m_szScope,
                at ? static_cast<long>(at - parsed) : static_cast<long>(parsedLength));
    }
    PortPcMenuFinish(parsed, text);
    return whole;
}

bool ZGUIXMLReader2::Condition(const char** attributes) const
{
    bool condition = false;
    // When ReadBool finds the platform attribute, it decides alone, even with false; the build tag
    // is asked only without it, and a block naming neither is closed.
    if (ReadBool(condition, attributes, m_szPlatform))
        return condition;
    if (ReadBool(condition, attributes, m_szBuildTag, true))
        return condition;
    return false;
}

void ZGUIXMLReader2::PushCondition(bool condition)
{
    // Past 19 saved states, blocks are just counted: the 20th notes the current state and switches
    // its content off, the 21st raises the count to 2. PopCondition counts back down and restores
    // the noted state at 0.
    if (m_iConditionOverflow > 0 || m_iConditions == kMaxConditions) {
        if (m_iConditionOverflow++ == 0)
            m_bOverflowActive = m_bActive;
        m_bActive = false;
        return;
    }
    // Stores the state outside the block, not the condition, so that the end can restore it; the
    // AND keeps a true block inside a closed one closed.
    m_abConditions[m_iConditions++] = m_bActive;
    m_bActive = m_bActive && condition;
}

void ZGUIXMLReader2::PopCondition()
{
    if (m_iConditionOverflow > 0) {
        if (--m_iConditionOverflow == 0)
            m_bActive = m_bOverflowActive;
        return;
    }
    if (m_iConditions > 0)
        m_bActive = m_abConditions[--m_iConditions];
}

void ZGUIXMLReader2::Push(ZGUIBase* object)
{
    // Inside an unpushed element nothing is pushed, or its object would be attached to an outer
    // element that does not directly enclose it. At 128 open elements the count uses the extra
    // last entry of m_aiUnpushed.
    if (m_aiUnpushed[m_iElements] > 0 || m_iElements == kMaxOpenElements) {
        ++m_aiUnpushed[m_iElements];
        return;
    }
    m_apElements[m_iElements++] = object;
    m_aiUnpushed[m_iElements] = 0;
}

void ZGUIXMLReader2::startElement(const char* name, const char** attributes)
{
    // Conditions are pushed even inside closed content, since endElement pops one for each
    // conditional end.
    if (IsConditional(name) && name[0] != 'M') {
        bool condition = Condition(attributes);
        if (name[0] == 'P') {
            const int8_t forced = PortPcMenuBlock();
            if (forced > 0)
                condition = true;
            else if (forced < 0)
                condition = false;
        }
        PushCondition(condition);
        return;
    }
    if (name[0] == 'M' && IsConditional(name)) {
        int wanted = 1;
        ReadInt(wanted, attributes, "Value");
        PushCondition(OptionValue(::GetAttr(attributes, "Name")) == wanted);
        return;
    }

    if (!m_bActive && !PortPcMenuElementStart(name, ::GetAttr(attributes, "Name"))) {
        ++m_aiUnpushed[m_iElements];
        return;
    }
    ZGUITemplate* templ = GetTemplate(::GetAttr(attributes, "Template"));
    if (templ && templ->IsElementTemplate()) {
        if (m_iElements > 0 && m_aiUnpushed[m_iElements] == 0 && m_apElements[m_iElements - 1])
            templ->addElementsToParent(m_apElements[m_iElements - 1]);
        // The null entry keeps the depth right: the element's end pops it, and elements nested
        // inside find no parent object to join.
        Push(nullptr);
        return;
    }
    const char* merged[2 * kMaxAttributes + 1];
    // Collects pointers into the file's attributes and the template's buffer, not copies of the
    // text. Type is looked up in the merged list, so a template can supply it.
    CreateAtts(merged, attributes, templ);
    ZAttributeIndex index(merged);
    const char* type = ::GetAttr(merged, "Type");
    ZGUIBase* object = Factory(name, type);
    // A CloseWindowOptions that the definitions do not create is built as a CloseWindow;
    // PortCreateMenuElement comes last, for a GuiElement type still without an object.
    if (!object && type && SameText(name, "GuiElement") && SameText(type, "CloseWindowOptions"))
        object = Factory(name, "CloseWindow");
    if (!object && type && m_pElements && SameText(name, "GuiElement"))
        object = PortCreateMenuElement(type, m_pElements);
    // A null object is pushed too, so that the depth follows the nesting; its children are then
    // dropped at their ends for want of a parent object.
    Push(object);
    if (object) {
        object->readParams(merged, m_pElements);
        // Indexing waits until readParams has set the name's hash; done earlier, it would put the
        // template into the chain of the empty name.
        if (m_iTemplates > 0 && object == m_apTemplates[m_iTemplates - 1])
            IndexTemplate(m_iTemplates - 1);
    }
}

void ZGUIXMLReader2::endElement(const char* name)
{
    if (IsConditional(name)) {
        PopCondition();
        return;
    }
    // An end closes the element opened last, which may be one that was never pushed.
    const bool skipped = !m_bActive && !PortPcMenuElementEnd();
    // By now PortPcMenuElementEnd has been asked about this end if the block is closed, just as
    // the start function is for starts there, whether or not the element was pushed.
    if (m_aiUnpushed[m_iElements] > 0) {
        --m_aiUnpushed[m_iElements];
        return;
    }
    if (skipped)
        return;
    // Inner ends come first, so a child already has its attributes and its own children when its
    // parent receives it. The outermost element has no parent and is just popped.
    if (m_iElements >= 2 && m_apElements[m_iElements - 1] && m_apElements[m_iElements - 2])
        m_apElements[m_iElements - 2]->addElement(name, m_apElements[m_iElements - 1]);
    if (m_iElements > 0)
        --m_iElements;
}

void ZGUIXMLReader2::CreateAtts(const char** out, const char** attributes, const ZGUITemplate* templ)
{
    int n = 0;
    // n counts pairs, so out needs room for 99 pointers with the closing null. With 40 own
    // attributes and 12 in the template, the template's first 9 are taken.
    for (int i = 0; attributes && attributes[i] && n < kMaxAttributes; i += 2, ++n) {
        out[2 * n] = attributes[i];
        out[2 * n + 1] = attributes[i + 1];
    }
    if (templ && !templ->IsElementTemplate()) {
        const char* const* extra = templ->Attributes();
        for (int i = 0; extra[i] && n < kMaxAttributes; i += 2, ++n) {
            out[2 * n] = extra[i];
            out[2 * n + 1] = extra[i + 1];
        }
    }
    out[2 * n] = nullptr;
}

ZGUIXMLReader2::ZGUITemplate* ZGUIXMLReader2::FindTemplate(const char* reference, size_t length) const
{
    const char* colon = static_cast<const char*>(std::memchr(reference, ':', length));
    const char* scope = m_szScope;
    size_t scopeLength = std::strlen(m_szScope);
    const char* name = reference;
    size_t nameLength = length;
    // "main::Button" gives the scope "main" and the name "Button". Just those 4 characters of the
    // scope are compared, so a template of the scope "main_pc" matches too; ":Button" gives length
    // 0 and matches any scope.
    if (colon) {
        scope = reference;
        scopeLength = static_cast<size_t>(colon - reference);
        name = colon;
        while (name < reference + length && *name == ':')
            ++name;
        nameLength = static_cast<size_t>(reference + length - name);
    }
    const uint32_t hash = ZGUITemplate::HashName(name, nameLength);
    for (int i = m_aiTemplateFirst[hash % kTemplateBuckets]; i >= 0; i = m_aiTemplateNext[i]) {
        const ZGUITemplate* t = m_apTemplates[i];
        if (t->NameHash() == hash && t->NameLength() == nameLength && std::memcmp(t->Name(), name, nameLength) == 0 &&
            t->ScopeLength() >= scopeLength && std::memcmp(t->Scope(), scope, scopeLength) == 0)
            return m_apTemplates[i];
    }
    return nullptr;
}

ZGUIXMLReader2::ZGUITemplate* ZGUIXMLReader2::GetTemplate(const char* reference) const
{
    if (!reference)
        return nullptr;
    // For "A|B", B is looked up only when A is not found. The first bar alone splits, so a further
    // one becomes part of the second reference.
    const char* bar = std::strchr(reference, '|');
    const size_t firstLength = bar ? static_cast<size_t>(bar - reference) : std::strlen(reference);
    if (ZGUITemplate* found = FindTemplate(reference, firstLength))
        return found;
    return bar ? FindTemplate(bar + 1, std::strlen(bar + 1)) : nullptr;
}

ZGUIXMLReader2::ZGUITemplate* ZGUIXMLReader2::CreateTemplate()
{
    // The reader owns what it creates here and deletes it in its destructor. Once 128 exist, the
    // null result makes startElement push an entry without an object, and the template's content
    // is dropped.
    if (m_iTemplates == kMaxTemplates)
        return nullptr;
    auto* templ = new ZGUITemplate();
    templ->SetScope(m_szScope);
    m_apTemplates[m_iTemplates++] = templ;
    return templ;
}

ZGUIBase* ZGUIXMLReader2::Factory(const char* elementName, const char* type)
{
    if (SameText(elementName, "Template"))
        return CreateTemplate();
    return m_pElements ? m_pElements->Create(elementName, type) : nullptr;
}
