/*
 * Runs Lua patterns with a recursive backtracking matcher over raw bytes. FindAux, GmatchStep and
 * LuaPatternGsub try start positions in turn, calling ReprepState and then Match, which returns
 * the end of the match or null and leaves the groups in SMatchState for PushCaptures or AddValue.
 * The group and repeat helpers call Match for the rest of the pattern before they return, so a
 * wrong choice is undone simply by returning null. Step and ModLuaCharge bill the work while it
 * happens, and a plain search in FindAux goes round the matcher altogether.
 */
#include "host/mods/lua/luapattern.h"

#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cctype>
#include <cstring>

namespace {

constexpr int kMaxCaptures = 32;
// Bounds the C++ recursion, not the pattern length: single characters loop inside one Match call,
// while groups, repeats and a '?' that matched nest one call deeper.
constexpr int kMaxMatchDepth = 200;
constexpr char kEscape = '%';
// A ']' is missing here because outside a set Match takes it as an ordinary character.
constexpr const char* kSpecials = "^$*+?.([%-";
// Both marks are negative, so they can share m_lLength with real lengths, which start at zero.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;

// The state of one match attempt. Only captures below m_iLevel hold values. The pointers lead into
// Lua strings, which the caller keeps alive on its stack or as upvalues.
struct SMatchState {
    const char* m_pSource;
    const char* m_pSourceEnd;
    const char* m_pPattern;
    const char* m_pPatternEnd;
    lua_State* L;
    // Nested Match calls still allowed; it counts down, and Match gives its unit back on return.
    int m_iDepth;
    int m_iLevel;
    struct {
        const char* m_pInit;
        ptrdiff_t m_lLength;
    } m_aCapture[kMaxCaptures];
};

// One matcher step of the running call's budget; past it the instruction limit stops the call.
void Step(SMatchState* ms)
{
    if (g_ModLua.m_iCallDepth <= 0)
        return;
    // The step that takes the budget from 1 to 0 already raises. Once the limit is reached the
    // decrement is skipped and further steps raise again.
    if (!g_ModLua.m_bLimitReached && --g_ModLua.m_iBudget >= 1)
        return;
    ModLuaRaiseLimit(ms->L);
}

// Turns the digit character into a zero-based index, so '1' gives 0. '0' gives -1 and is refused,
// and so is a group that is still open, as in '(a%1)'.
int CheckCapture(SMatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->m_iLevel || ms->m_aCapture[l].m_lLength == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

// The group to close is the unfinished one with the highest index: in '((a)b)' the first ')'
// closes 1, and the second passes over 1 and closes 0.
int CaptureToClose(SMatchState* ms)
{
    int level = ms->m_iLevel;
    for (level--; level >= 0; level--) {
        if (ms->m_aCapture[level].m_lLength == kCapUnfinished)
            return level;
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the place just past one single-character item, where a repeat sign may stand: for
// '[%a_]*' that is the '*'. Callers make sure p is before the pattern end.
const char* ClassEnd(SMatchState* ms, const char* p)
{
    switch (*p++) {
    case kEscape:
        if (p == ms->m_pPatternEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        // The body runs before the test, so a ']' directly after '[' or '[^' is a member and not
        // the end: '[]]' matches a ']'.
        do {
            if (p == ms->m_pPatternEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            // The character after an escape is skipped too, so '%]' does not close the set.
            if (*(p++) == kEscape && p < ms->m_pPatternEnd)
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// c must be a byte value from 0 to 255, since the ctype functions are undefined for most negative
// numbers; callers cast through uint8_t.
bool MatchClass(int c, int cl)
{
    bool res;
    switch (tolower(cl)) {
    case 'a': res = isalpha(c); break;
    case 'c': res = iscntrl(c); break;
    case 'd': res = isdigit(c); break;
    case 'g': res = isgraph(c); break;
    case 'l': res = islower(c); break;
    case 'p': res = ispunct(c); break;
    case 's': res = isspace(c); break;
    case 'u': res = isupper(c); break;
    case 'w': res = isalnum(c); break;
    case 'x': res = isxdigit(c); break;
    case 'z': res = c == 0; break;   // kept for old patterns
    // Any other escaped character stands for itself, so '%.' matches only a dot. Returning here
    // passes by the inversion below.
    default: return cl == c;
    }
    // An upper-case letter means the complement: '%D' accepts whatever '%d' refuses.
    if (isupper(cl))
        res = !res;
    return res;
}

// p is at the '[' and ec at the closing ']'. sig is the answer for a hit, so a leading '^' turns
// both outcomes round.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            p++;
            if (MatchClass(c, uint8_t(*p)))
                return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A range needs an end before ec, so the dash in '[a-]' is an ordinary member. For
            // '[a-f]' p now stands on 'f' and p - 2 on 'a'.
            p += 2;
            if (uint8_t(*(p - 2)) <= c && c <= uint8_t(*p))
                return sig;
        } else if (uint8_t(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool SingleMatch(SMatchState* ms, const char* s, const char* p, const char* ep)
{
    // At the end of the source nothing matches, not even '.' or a negated set; this is what ends
    // the count in MaxExpand.
    if (s >= ms->m_pSourceEnd)
        return false;
    const int c = uint8_t(*s);
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, uint8_t(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return uint8_t(*p) == c;
    }
}

const char* Match(SMatchState* ms, const char* s, const char* p);

// p is at the two delimiters after '%b'. For '%b()' on '(a(b)c)d' cont goes 1, 2, 1, 0 and the
// result points at the 'd'.
const char* MatchBalance(SMatchState* ms, const char* s, const char* p)
{
    if (p >= ms->m_pPatternEnd - 1)
        luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (*s != *p)
        return nullptr;
    const int b = *p;
    const int e = *(p + 1);
    int cont = 1;
    while (++s < ms->m_pSourceEnd) {
        Step(ms);
        // The closer is tested before the opener, so with equal delimiters, as in '%b||', the next
        // '|' ends the match instead of nesting.
        if (*s == e) {
            if (--cont == 0)
                return s + 1;
        } else if (*s == b) {
            cont++;
        }
    }
    return nullptr;
}

// Takes as many characters as it can, then gives them back one by one until the pattern after the
// repeat sign at ep matches. '.*b' on 'abcb' counts to 4, fails there and succeeds with i = 3.
const char* MaxExpand(SMatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep)) {
        Step(ms);
        i++;
    }
    while (i >= 0) {
        Step(ms);
        if (const char* res = Match(ms, s + i, ep + 1))
            return res;
        i--;
    }
    return nullptr;
}

// Tries the rest of the pattern first and takes one more character only when that fails, so '.-b'
// on 'abcb' ends after the first 'b'.
const char* MinExpand(SMatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        Step(ms);
        if (const char* res = Match(ms, s, ep + 1))
            return res;
        if (!SingleMatch(ms, s, p, ep))
            return nullptr;
        s++;
    }
}

const char* StartCapture(SMatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    if (ms->m_iLevel >= kMaxCaptures)
        luaL_error(ms->L, "too many captures");
    ms->m_aCapture[ms->m_iLevel].m_pInit = s;
    ms->m_aCapture[ms->m_iLevel].m_lLength = what;
    ms->m_iLevel++;
    const char* res = Match(ms, s, p);
    // A failed attempt must drop its group again, or the next choice would number its groups from
    // too high a level.
    if (!res)
        ms->m_iLevel--;
    return res;
}

const char* EndCapture(SMatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->m_aCapture[l].m_lLength = s - ms->m_aCapture[l].m_pInit;
    const char* res = Match(ms, s, p);
    // Reopening lets an earlier choice close the group elsewhere: '(a*)ab' on 'aab' first closes
    // it with length 2, fails, and then closes it with length 1.
    if (!res)
        ms->m_aCapture[l].m_lLength = kCapUnfinished;
    return res;
}

const char* MatchCapture(SMatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const size_t len = size_t(ms->m_aCapture[l].m_lLength);
    ModLuaCharge(ms->L, len / 64);   // the comparison is as long as the capture
    // The remaining length is tested first, so the comparison cannot read past the end of the
    // source.
    if (size_t(ms->m_pSourceEnd - s) >= len && SDL_memcmp(ms->m_aCapture[l].m_pInit, s, len) == 0)
        return s + len;
    return nullptr;
}

// Returns where the match of p at s ends, or null. Items that consume and go on set again and stay
// in the loop; where a helper has already matched the rest, again stays false and its result is
// final.
const char* Match(SMatchState* ms, const char* s, const char* p)
{
    // The test comes before the decrement, so kMaxMatchDepth nested calls pass and the next one
    // raises.
    if (ms->m_iDepth-- == 0)
        luaL_error(ms->L, "pattern too complex");
    Step(ms);
    for (;;) {
        if (p == ms->m_pPatternEnd)
            break;
        bool again = false;
        switch (*p) {
        case '(':
            if (*(p + 1) == ')')
                s = StartCapture(ms, s, p + 2, kCapPosition);
            else
                s = StartCapture(ms, s, p + 1, kCapUnfinished);
            break;
        case ')':
            s = EndCapture(ms, s, p + 1);
            break;
        case '$':
            // '$' is an anchor only as the last pattern character; elsewhere it matches itself.
            if (p + 1 != ms->m_pPatternEnd)
                goto dflt;
            s = s == ms->m_pSourceEnd ? s : nullptr;
            break;
        case kEscape:
            switch (*(p + 1)) {
            case 'b':
                s = MatchBalance(ms, s, p + 2);
                if (s) {
                    // Passes '%b' and its two delimiters.
                    p += 4;
                    again = true;
                }
                break;
            case 'f': {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // Both ends of the source count as a zero byte, so '%f[%w]' can match before the
                // first letter. When the search starts further in, previous is still the real byte
                // before s. The test consumes nothing.
                const int previous = s == ms->m_pSource ? '\0' : uint8_t(*(s - 1));
                const int current = s < ms->m_pSourceEnd ? uint8_t(*s) : '\0';
                if (!MatchBracketClass(previous, p, ep - 1) && MatchBracketClass(current, p, ep - 1)) {
                    p = ep;
                    again = true;
                } else {
                    s = nullptr;
                }
                break;
            }
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                s = MatchCapture(ms, s, uint8_t(*(p + 1)));
                if (s) {
                    p += 2;
                    again = true;
                }
                break;
            default:
                goto dflt;
            }
            break;
        default:
        dflt: {
            const char* ep = ClassEnd(ms, p);
            if (!SingleMatch(ms, s, p, ep)) {
                // These three signs accept zero occurrences, so the item and its sign are passed
                // over. '+' needs one and fails.
                if (*ep == '*' || *ep == '?' || *ep == '-') {
                    p = ep + 1;
                    again = true;
                } else {
                    s = nullptr;
                }
            } else {
                switch (*ep) {
                case '?': {
                    // Tries with the character first; on null the loop goes on without it from the
                    // same s.
                    const char* res = Match(ms, s + 1, ep + 1);
                    if (res) {
                        s = res;
                    } else {
                        p = ep + 1;
                        again = true;
                    }
                    break;
                }
                case '+':
                    // One occurrence is known to match here, so the greedy count starts after it
                    // and may be zero.
                    s = MaxExpand(ms, s + 1, p, ep);
                    break;
                case '*':
                    s = MaxExpand(ms, s, p, ep);
                    break;
                case '-':
                    s = MinExpand(ms, s, p, ep);
                    break;
                default:
                    s++;
                    p = ep;
                    again = true;
                    break;
                }
            }
            break;
        }
        }
        if (!again)
            break;
        Step(ms);
    }
    ms->m_iDepth++;
    return s;
}

// A position capture pushes its one-based integer itself and returns kCapPosition cast to size_t.
// Callers cast back and compare before they use the result as a length.
size_t GetOneCapture(SMatchState* ms, int i, const char* s, const char* e, const char** cap)
{
    // When the pattern has no groups, index 0 stands for the whole match from s to e.
    if (i >= ms->m_iLevel) {
        if (i != 0)
            luaL_error(ms->L, "invalid capture index %%%d", i + 1);
        *cap = s;
        return size_t(e - s);
    }
    const ptrdiff_t capl = ms->m_aCapture[i].m_lLength;
    *cap = ms->m_aCapture[i].m_pInit;
    if (capl == kCapUnfinished)
        luaL_error(ms->L, "unfinished capture");
    else if (capl == kCapPosition)
        lua_pushinteger(ms->L, (ms->m_aCapture[i].m_pInit - ms->m_pSource) + 1);
    return size_t(capl);
}

void PushOneCapture(SMatchState* ms, int i, const char* s, const char* e)
{
    const char* cap;
    const ptrdiff_t l = ptrdiff_t(GetOneCapture(ms, i, s, e, &cap));
    if (l != kCapPosition)
        lua_pushlstring(ms->L, cap, size_t(l));
}

int PushCaptures(SMatchState* ms, const char* s, const char* e)
{
    // Without groups the whole match is the single value, unless s is null: find passes null
    // because it has pushed the positions already.
    const int nlevels = (ms->m_iLevel == 0 && s) ? 1 : ms->m_iLevel;
    luaL_checkstack(ms->L, nlevels, "too many captures");
    for (int i = 0; i < nlevels; i++)
        PushOneCapture(ms, i, s, e);
    return nlevels;
}

bool NoSpecials(const char* p, size_t l)
{
    size_t upto = 0;
    do {
        // strpbrk stops at a zero byte, so a pattern holding zeros is searched piece by piece.
        // With 'a', a zero byte and '%d', the first pass starts at 0 and the second at 2, where it
        // finds the '%'.
        if (strpbrk(p + upto, kSpecials))
            return false;
        upto += SDL_strlen(p + upto) + 1;
    } while (upto <= l);
    return true;
}

// Leaves m_iLevel unset, so ReprepState has to run before each Match.
void PrepState(SMatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp)
{
    ms->L = L;
    ms->m_iDepth = kMaxMatchDepth;
    ms->m_pSource = s;
    ms->m_pSourceEnd = s + ls;
    ms->m_pPattern = p;
    ms->m_pPatternEnd = p + lp;
}

void ReprepState(SMatchState* ms)
{
    ms->m_iLevel = 0;
    ms->m_iDepth = kMaxMatchDepth;
}

// Gives a one-based start of at least 1: for length 10, -3 gives 8 and -20 gives 1. Positions past
// the end are not clamped, so callers compare the result with the length.
size_t StartPosition(lua_Integer pos, size_t len)
{
    if (pos > 0)
        return size_t(pos);
    if (pos == 0)
        return 1;
    if (pos < -lua_Integer(len))
        return 1;
    return len + size_t(pos) + 1;
}

// A plain search charges its scan to the budget: one step per 64 bytes passed over and per 64
// bytes compared at each place where the first byte matches.
const char* FindPlain(lua_State* L, const char* s1, size_t l1, const char* s2, size_t l2)
{
    // An empty search text matches at once, before s2[0] is looked at.
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    const char* at = s1;
    // One past the last place where s2 still fits: lengths 10 and 3 leave the starts 0 to 7. This
    // keeps memcmp inside the source.
    const char* const end = s1 + (l1 - l2) + 1;
    while (at < end) {
        const char* next = static_cast<const char*>(std::memchr(at, static_cast<unsigned char>(s2[0]), size_t(end - at)));
        ModLuaCharge(L, uint64_t(((next ? next : end) - at) / 64) + 1);
        if (!next)
            return nullptr;
        ModLuaCharge(L, l2 / 64);
        if (std::memcmp(next, s2, l2) == 0)
            return next;
        at = next + 1;
    }
    return nullptr;
}

int FindAux(lua_State* L, bool find)
{
    size_t ls, lp;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const size_t init = StartPosition(luaL_optinteger(L, 3, 1), ls) - 1;
    // init may equal ls, so an empty pattern can still match just after the last byte.
    if (init > ls) {
        luaL_pushfail(L);
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
        if (const char* s2 = FindPlain(L, s + init, ls - init, p, lp)) {
            lua_pushinteger(L, (s2 - s) + 1);
            // The one-based inclusive end equals the zero-based exclusive end: 3 bytes found at
            // offset 2 give 3 and 5.
            lua_pushinteger(L, lua_Integer((s2 - s) + lp));
            return 2;
        }
    } else {
        SMatchState ms;
        const char* s1 = s + init;
        // Match has no case for '^' and would take it literally, so the anchor is stripped here
        // and limits the loop to one round.
        const bool anchor = *p == '^';
        if (anchor) {
            p++;
            lp--;
        }
        PrepState(&ms, L, s, ls, p, lp);
        // s1 also takes the value of the source end, so an empty match there is tried.
        do {
            ReprepState(&ms);
            if (const char* e = Match(&ms, s1, p)) {
                if (find) {
                    lua_pushinteger(L, (s1 - s) + 1);
                    lua_pushinteger(L, e - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, e);
            }
        } while (s1++ < ms.m_pSourceEnd && !anchor);
    }
    luaL_pushfail(L);
    return 1;
}

struct SGmatchState {
    const char* m_pSource;
    const char* m_pPattern;
    // End of the previous match. A match that ends there again is refused, which keeps an empty
    // match from repeating for ever.
    const char* m_pLastMatch;
    SMatchState m_Ms;
};

int GmatchStep(lua_State* L)
{
    SGmatchState* gm = static_cast<SGmatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
    // The iterator may run in another coroutine than the one that made it, so values and errors
    // must go to the current state.
    gm->m_Ms.L = L;
    for (const char* src = gm->m_pSource; src <= gm->m_Ms.m_pSourceEnd; src++) {
        ReprepState(&gm->m_Ms);
        const char* e = Match(&gm->m_Ms, src, gm->m_pPattern);
        if (e && e != gm->m_pLastMatch) {
            gm->m_pSource = gm->m_pLastMatch = e;
            return PushCaptures(&gm->m_Ms, src, e);
        }
    }
    return 0;
}

void AddString(SMatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l;
    lua_State* L = ms->L;
    // A number given as replacement becomes a string in its stack slot here.
    const char* news = lua_tolstring(L, 3, &l);
    const char* p;
    while ((p = static_cast<const char*>(std::memchr(news, kEscape, l))) != nullptr) {
        luaL_addlstring(b, news, size_t(p - news));
        p++;
        if (*p == kEscape) {
            luaL_addchar(b, *p);
        } else if (*p == '0') {
            luaL_addlstring(b, s, size_t(e - s));
        } else if (isdigit(uint8_t(*p))) {
            const char* cap;
            const ptrdiff_t resl = ptrdiff_t(GetOneCapture(ms, *p - '1', s, e, &cap));
            // GetOneCapture has pushed the position in this case, and luaL_addvalue pops it into
            // the buffer.
            if (resl == kCapPosition)
                luaL_addvalue(b);
            else
                luaL_addlstring(b, cap, size_t(resl));
        } else {
            luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
        }
        // Takes off the literal part and the two-character escape: for 'a%1b' l falls from 4 to 1.
        l -= size_t(p + 1 - news);
        news = p + 1;
    }
    luaL_addlstring(b, news, l);
}

// Returns whether a replacement was written. A false or nil from the function or table keeps the
// matched text and returns false.
bool AddValue(SMatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr)
{
    lua_State* L = ms->L;
    switch (tr) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        AddString(ms, b, s, e);
        return true;
    }
    if (!lua_toboolean(L, -1)) {
        // The buffer may keep a value of its own on the stack, so the result has to go before more
        // text is added.
        lua_pop(L, 1);
        luaL_addlstring(b, s, size_t(e - s));
        return false;
    }
    if (!lua_isstring(L, -1))
        return luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(b);
    return true;
}

}  // namespace

int LuaPatternFind(lua_State* L)
{
    return FindAux(L, true);
}

int LuaPatternMatch(lua_State* L)
{
    return FindAux(L, false);
}

int LuaPatternGmatch(lua_State* L)
{
    size_t ls, lp;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    size_t init = StartPosition(luaL_optinteger(L, 3, 1), ls) - 1;
    // Leaves just the two strings, which become upvalues 1 and 2 of the iterator with the userdata
    // as 3. They keep the bytes alive that gm points into.
    lua_settop(L, 2);
    SGmatchState* gm = static_cast<SGmatchState*>(lua_newuserdatauv(L, sizeof(SGmatchState), 0));
    // One past the end makes the iterator's first call return nothing. No caret is stripped for
    // gmatch, so '^' is literal there.
    if (init > ls)
        init = ls + 1;
    PrepState(&gm->m_Ms, L, s, ls, p, lp);
    gm->m_pSource = s + init;
    gm->m_pPattern = p;
    gm->m_pLastMatch = nullptr;
    lua_pushcclosure(L, GmatchStep, 3);
    return 1;
}

int LuaPatternGsub(lua_State* L)
{
    size_t srcl, lp;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* lastmatch = nullptr;
    const int tr = lua_type(L, 3);
    // The default is enough for a match at each byte and one at the end: an empty pattern on 'abc'
    // matches 4 times.
    const lua_Integer max_s = luaL_optinteger(L, 4, lua_Integer(srcl) + 1);
    const bool anchor = *p == '^';
    lua_Integer n = 0;
    bool changed = false;
    luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                     "string/function/table");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (anchor) {
        p++;
        lp--;
    }
    SMatchState ms;
    PrepState(&ms, L, src, srcl, p, lp);
    while (n < max_s) {
        ReprepState(&ms);
        const char* e = Match(&ms, src, p);
        if (e && e != lastmatch) {
            n++;
            // AddValue stands first and the operator is '|', so it runs for each match even when
            // changed is already true.
            changed = AddValue(&ms, &b, src, e, tr) | changed;
            src = lastmatch = e;
        } else if (src < ms.m_pSourceEnd) {
            // With no usable match one byte is copied and the search moves on, so the loop always
            // makes progress.
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchor)
            break;
    }
    // If nothing was replaced the original string is returned and the buffer's text is dropped.
    if (!changed) {
        lua_pushvalue(L, 1);
    } else {
        luaL_addlstring(&b, src, size_t(ms.m_pSourceEnd - src));
        luaL_pushresult(&b);
    }
    lua_pushinteger(L, n);
    return 2;
}

void ModLuaInstallPatterns(lua_State* L)
{
    const luaL_Reg functions[] = {
        {"find", LuaPatternFind},
        {"match", LuaPatternMatch},
        {"gmatch", LuaPatternGmatch},
        {"gsub", LuaPatternGsub},
        {nullptr, nullptr},
    };
    luaL_setfuncs(L, functions, 0);
}
