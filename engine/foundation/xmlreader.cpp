/*
 * Splits a writable buffer into tags and comments and reports the tags through virtual callbacks.
 * XML_Parse sets the bounds and calls getElement until the end or an error; getElement fills the
 * name and attribute list that the callbacks receive, using ReadName for tag names. The read
 * position moves on only when an item is complete. Nesting is not tracked, so matching start and
 * end tags is up to the derived class.
 */
#include "engine/foundation/xmlreader.h"

#include <cstring>

namespace {

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameChar(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '_';
}

// Accepts blanks, control characters, bytes above 0x7F and four punctuation marks. Those four are
// name characters too, so a leading one is dropped from an attribute name: _b="1" is stored as b.
bool IsSkippable(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x21 || u > 0x7F || c == '-' || c == '.' || c == ':' || c == '_';
}

}  // namespace

void SimpleXML::startElement(const char*, const char**) {}

void SimpleXML::endElement(const char*) {}

int SimpleXML::printError(const char*)
{
    // The message is discarded; returning the error code lets getElement report and leave in one
    // statement.
    return ELEMENT_ERROR;
}

const char* SimpleXML::GetAttr(const char** attributes, const char* name)
{
    // The list alternates names and values and ends with a null name. A null list is treated as
    // empty.
    for (int i = 0; attributes && attributes[i]; i += 2) {
        if (std::strcmp(attributes[i], name) == 0) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

bool SimpleXML::XML_Parse(char* buffer, int length, int)
{
    m_pStart = buffer;
    // A negative length counts as an empty buffer.
    m_pEnd = buffer + (length > 0 ? length : 0);
    m_pPosition = buffer;
    for (;;) {
        switch (getElement()) {
        case ELEMENT_START:
            // The attribute array is reused by the next getElement call, so a callback must copy
            // the pointers it wants to keep.
            startElement(m_pName, m_apAttributes);
            break;
        case ELEMENT_END:
            endElement(m_pName);
            break;
        case ELEMENT_EMPTY:
            // An empty tag produces both callbacks, so handlers need no separate case for it.
            startElement(m_pName, m_apAttributes);
            endElement(m_pName);
            break;
        case ELEMENT_COMMENT:
            break;
        case ELEMENT_END_OF_BUFFER:
            return true;
        default:
            return false;
        }
    }
}

// A name at p: a quoted text (its closing quote becomes the NUL) or one character taken as it
// is followed by name characters. Leaves p after the name; false when the buffer ends first.
bool SimpleXML::ReadName(char*& p, char*& name)
{
    if (p >= m_pEnd) {
        return false;
    }
    if (*p == '"') {
        name = ++p;
        while (p < m_pEnd && *p != '"') {
            ++p;
        }
        if (p >= m_pEnd) {
            return false;
        }
        *p++ = '\0';
        // The callers read *p straight away, so a name that ends exactly at the buffer's end is a
        // failure as well.
        return p < m_pEnd;
    }
    name = p++;
    while (p < m_pEnd && IsNameChar(*p)) {
        ++p;
    }
    return p < m_pEnd;
}

int SimpleXML::getElement()
{
    // Cleared first, so an item without a name or attributes does not show those of the one
    // before.
    m_pName = nullptr;
    m_iAttributeCount = 0;
    m_apAttributes[0] = nullptr;

    char* p = m_pPosition;
    // Once the end has been passed, further calls keep giving the same answer.
    if (!p) {
        return ELEMENT_END_OF_BUFFER;
    }
    while (p < m_pEnd && IsSkippable(*p)) {
        ++p;
    }
    if (p >= m_pEnd) {
        m_pPosition = nullptr;
        return ELEMENT_END_OF_BUFFER;
    }
    if (*p != '<') {
        return printError("text content");
    }
    char* open = p;

    if (m_pEnd - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
        // Starting two characters in keeps q[-2] inside the item. The opening dashes may also
        // close the comment, so <!--> is complete.
        for (char* q = open + 2; q < m_pEnd; ++q) {
            if (*q == '>' && q[-1] == '-' && q[-2] == '-') {
                m_pPosition = q + 1;
                return ELEMENT_COMMENT;
            }
        }
        return printError("unterminated comment");
    }

    if (m_pEnd - p >= 2 && p[1] == '/') {
        p += 2;
        char* name = nullptr;
        if (!ReadName(p, name)) {
            m_pName = nullptr;
            return printError("end tag cut off");
        }
        // Nothing may stand between the name and '>': a blank, as in </a >, is an error.
        if (*p != '>') {
            return printError("end tag without '>'");
        }
        *p++ = '\0';
        m_pName = name;
        m_pPosition = p;
        return ELEMENT_END;
    }

    ++p;
    char* name = nullptr;
    if (!ReadName(p, name)) {
        return printError("tag cut off");
    }
    m_pName = name;
    // The NUL that ends the name overwrites this character, so it is saved first to decide the
    // kind of tag.
    char after = *p;
    *p++ = '\0';
    if (after == '>') {
        m_pPosition = p;
        return ELEMENT_START;
    }
    // Handles <a/>, where the slash touches the name; <a /> reaches the check after the
    // attributes.
    if (after == '/') {
        if (p < m_pEnd && *p == '>') {
            m_pPosition = p + 1;
            return ELEMENT_EMPTY;
        }
        return printError("'/' without '>'");
    }

    while (p < m_pEnd && IsSkippable(*p)) {
        ++p;
    }
    while (p < m_pEnd && IsLetter(*p)) {
        // An attribute starts with a letter, so its name is always a bare run; skippable
        // characters before the '=' stay part of it.
        char* attrName = p;
        while (p < m_pEnd && IsNameChar(*p)) {
            ++p;
        }
        while (p < m_pEnd && IsSkippable(*p)) {
            ++p;
        }
        if (p >= m_pEnd || *p != '=') {
            return printError("attribute without '='");
        }
        *p++ = '\0';

        if (p >= m_pEnd) {
            return printError("attribute value cut off");
        }
        char* value = nullptr;
        if (*p == '"') {
            // Inside quotes everything up to the next quote is kept, including '>' and blanks.
            value = ++p;
            while (p < m_pEnd && *p != '"') {
                ++p;
            }
            if (p >= m_pEnd) {
                return printError("attribute value cut off");
            }
            *p++ = '\0';
        } else {
            // The first character is taken unchecked, so +5 is read although '+' is not a name
            // character.
            value = p++;
            while (p < m_pEnd && IsNameChar(*p)) {
                ++p;
            }
            if (p >= m_pEnd) {
                return printError("attribute value cut off");
            }
            *p++ = '\0';
        }

        // Checked before storing: 50 pairs fill entries 0 to 99, and entry 100 is left for the
        // closing null.
        if (m_iAttributeCount == kMaxAttributes) {
            return printError("too many attributes");
        }
        m_apAttributes[2 * m_iAttributeCount] = attrName;
        m_apAttributes[2 * m_iAttributeCount + 1] = value;
        ++m_iAttributeCount;
        // The list is closed again after each pair, so it is well formed whenever the tag ends.
        m_apAttributes[2 * m_iAttributeCount] = nullptr;

        while (p < m_pEnd && IsSkippable(*p)) {
            ++p;
        }
    }

    if (p < m_pEnd && *p == '/') {
        ++p;
        if (p < m_pEnd && *p == '>') {
            m_pPosition = p + 1;
            return ELEMENT_EMPTY;
        }
        return printError("'/' without '>'");
    }
    if (p < m_pEnd && *p == '>') {
        // Also reached by a tag with blanks but no attributes, such as <a >.
        m_pPosition = p + 1;
        return ELEMENT_START;
    }
    return printError("tag without '>'");
}
