#!/usr/bin/env python3
"""Makes the native interface table and the script message tables from the checked-in data.

    scriptgen.py [--game <classes.txt> <game row chunks>] <scriptinterfaces.tsv> <scriptmessages.tsv>
                 <output folder> <row chunks> [<scriptlayouts.tsv>]

The rows of the script classes the classes file names (one a line, the part of a row's name
before "__") are the game's: their natives are declared in game/natives/natives.h and their
thunks and adapters compile with the game. Every other row is the engine's.

Writes, into the output folder:
  scriptnativesgen.h      the engine rows' natives: the written ones' headers, and a declaration
                          of a body for each row not written yet
  scriptadaptersgen.h     the engine rows' adapter and thunk declarations
  scriptgamenativesgen.h  the same two for the game's rows (with the engine's: every row)
  scriptgameadaptersgen.h
  scriptrows<N>.cpp       the bodies, thunks and adapters of one chunk of the engine's rows
  scriptgamerows<N>.cpp   the same for one chunk of the game's rows
  scripttablegen.cpp      g_aScriptInterfaces with the argument codes and signatures (every row,
                          so it compiles with the game)
  scriptfailuresgen.cpp   every row's failure value (g_aScriptFailures)
  scriptimports.h         typed import accessors for compiled scripts
  scriptmsgids.h          the script message ids as constants for compiled scripts
  scriptmsgtablegen.cpp   the built-in message-name table and the body sizes
  scriptlayoutsgen.cpp    the payload layouts of the two layout tables (with the layouts file)
Python standard library only. A file is rewritten only when its text changes.
"""
import os
import re
import sys

ROWS = 716
FIRST_MSG = 2048
LOG_PRIORITY = {"Print": "SDL_LOG_PRIORITY_INFO", "Warning": "SDL_LOG_PRIORITY_WARN", "Error": "SDL_LOG_PRIORITY_ERROR"}
NATIVE_HEADER = "engine/script/natives/natives.h"
GAME_NATIVE_HEADER = "game/natives/natives.h"


def fail(text):
    sys.stderr.write("scriptgen: " + text + "\n")
    sys.exit(1)


def read_tsv(path, columns):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != columns:
                fail("%s:%d: %d columns, expected %d" % (path, number, len(cells), columns))
            rows.append(cells)
    return rows


class Row:
    pass


def parse_rows(path):
    rows = []
    for cells in read_tsv(path, 7):
        r = Row()
        r.index = int(cells[0])
        r.name, r.sig = cells[1], cells[2]
        r.codes = [] if cells[3] == "-" else [int(c) for c in cells[3].split()]
        r.conv, r.special = "none", -1
        if cells[4] != "-":
            kind, _, arg = cells[4].partition(":")
            r.conv = kind
            r.special = int(arg) if arg else -1
        r.failure = cells[5]
        r.written = cells[6] == "1"
        if r.index != len(rows):
            fail("row %d out of order" % r.index)
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", r.name):
            fail("row %d: bad name %r" % (r.index, r.name))
        if not re.fullmatch(r"[vwfm][wfps]*v?", r.sig):
            fail("row %d: bad signature %r" % (r.index, r.sig))
        r.variadic = r.conv == "variadic"
        if r.variadic != (len(r.sig) > 1 and r.sig.endswith("v")):
            fail("row %d: variadic conversion and signature differ" % r.index)
        r.args = r.sig[1:-1] if r.variadic else r.sig[1:]
        expect = [3] if r.sig[0] == "m" else []
        for j, letter in enumerate(r.args):
            if letter == "f":
                expect.append(2)
            elif letter == "w":
                expect.append(0)
            elif r.conv in ("event", "task") and j == r.special:
                expect.append(1)
            else:
                expect.append(3)
        if expect != r.codes:
            fail("row %d: argument codes %s do not follow the signature %s" % (r.index, r.codes, r.sig))
        if r.conv in ("refout", "refarray", "event", "task") and (
                r.special >= len(r.args) or r.args[r.special] != "p"):
            fail("row %d: the %s argument must be a pointer" % (r.index, r.conv))
        if r.conv == "refarray" and (r.special + 1 >= len(r.args) or r.args[r.special + 1] != "w"):
            fail("row %d: a REF array is followed by its capacity" % r.index)
        if len(r.codes) > 10:
            fail("row %d: more than 10 arguments" % r.index)
        r.failure_slot = -1
        if r.failure.startswith("arg"):
            r.failure_slot = failure_slot(r)
        r.record_size, r.record_field, r.record_value = 0, -1, 0
        if r.failure.startswith("record"):
            parse_record_failure(r)
        rows.append(r)
    if len(rows) != ROWS:
        fail("%d rows, expected %d" % (len(rows), ROWS))
    lower = set()
    for r in rows:
        if r.name.lower() in lower:
            fail("row %d: name %s twice (ignoring case)" % (r.index, r.name))
        lower.add(r.name.lower())
    return rows


def parse_record_failure(r):
    """A failure value "record SIZE [OFFSET=VALUE]": an "m" row whose native answers a whole record
    of SIZE bytes through the result pointer; on failure all zero but for one signed 32-bit field."""
    cells = r.failure.split()
    if r.sig[0] != "m" or len(cells) not in (2, 3) or not cells[1].isdigit():
        fail("row %d: bad record failure value %r" % (r.index, r.failure))
    r.record_size = int(cells[1])
    if r.record_size <= 12 or r.record_size % 4 or r.record_size > 256:
        fail("row %d: record size %d" % (r.index, r.record_size))
    if len(cells) == 3:
        offset, _, value = cells[2].partition("=")
        if not offset.isdigit() or int(offset) % 4 or int(offset) + 4 > r.record_size:
            fail("row %d: record field %r" % (r.index, cells[2]))
        r.record_field, r.record_value = int(offset), int(value)


def failure_slot(r):
    """The word slot of the script argument a failure value "argN" names (N counts the arguments
    after an "m" row's result pointer): a word for a word result, a pointer to three floats for
    an "m" row."""
    if r.sig[0] not in "wm" or not r.failure[3:].isdigit() or int(r.failure[3:]) >= len(r.args):
        fail("row %d: failure value %s names no argument it could answer" % (r.index, r.failure))
    n = int(r.failure[3:])
    if r.args[n] != ("p" if r.sig[0] == "m" else "w"):
        fail("row %d: failure value %s names a %s argument" % (r.index, r.failure, r.args[n]))
    return (1 if r.sig[0] == "m" else 0) + sum(1 for a in r.args[:n] if a != "f")


def parse_messages(path):
    msgs = []
    for cells in read_tsv(path, 3):
        mid, name, size = int(cells[0]), cells[1], int(cells[2])
        if mid != FIRST_MSG + len(msgs):
            fail("message %s: id %d leaves a gap" % (name, mid))
        if not re.fullmatch(r"[a-z0-9_]+", name):
            fail("message %r: not a lower-case name" % name)
        if not 0 <= size <= 256:
            fail("message %s: body size %d" % (name, size))
        msgs.append((mid, name, size))
    if len({n for _, n, _ in msgs}) != len(msgs):
        fail("a message name stands twice")
    return msgs


FIELD_SIZES = {0: (1, 1), 1: (4, 4), 2: (12, 12), 3: (4, 8), 4: (8, 8), 5: (4, 8), 6: (4, 8)}


def parse_layouts(path):
    tables = {1: [], 2: []}
    for cells in read_tsv(path, 6):
        table, name, mid, ssize, esize = int(cells[0]), cells[1], int(cells[2]), int(cells[3]), int(cells[4])
        if table not in tables:
            fail("layout %s: table %d" % (name, table))
        if not re.fullmatch(r"[a-z0-9_]+", name):
            fail("layout %r: not a lower-case name" % name)
        if not (0 <= mid < 65536 and 0 < ssize < 65536 and 0 < esize < 65536):
            fail("layout %s: id or sizes out of range" % name)
        fields = []
        for text in cells[5].split():
            kind, so, eo = (int(v) for v in text.split(":"))
            if kind not in FIELD_SIZES:
                fail("layout %s: field kind %d" % (name, kind))
            if so + FIELD_SIZES[kind][0] > ssize or eo + FIELD_SIZES[kind][1] > esize:
                fail("layout %s: field %s lies outside its record" % (name, text))
            fields.append((kind, so, eo))
        tables[table].append((name, mid, ssize, esize, fields))
    return tables[1], tables[2]


def layouts_source(first, second):
    text = [HEAD, "// The payload layouts of script messages, in their two tables' search order.\n",
            '#include "engine/script/scriptpayload.h"\n\nnamespace {\n\n']
    for t, rows in (("First", first), ("Second", second)):
        for i, (_, _, _, _, fields) in enumerate(rows):
            text.append("const SScriptMessageField k%sFields%d[] = {%s};\n" % (
                t, i, ", ".join("{%d, %d, %d}" % f for f in fields)))
    text.append("\n}  // namespace\n")
    for t, rows in (("First", first), ("Second", second)):
        text.append("\nconst SScriptMessageLayout g_aScriptLayouts%s[] = {\n" % t)
        for i, (name, mid, ssize, esize, fields) in enumerate(rows):
            text.append("    {%s, %d, %d, %d, %d, k%sFields%d},\n" % (cxx_string(name), mid, ssize, esize, len(fields), t, i))
        text.append("};\nconst uint32_t g_lScriptLayouts%s = %d;\n" % (t, len(rows)))
    return "".join(text)


# ---- natives ---------------------------------------------------------------------------------


def stub_params(r):
    """The C++ parameter types of a body written for a row that has no native yet."""
    out = []
    for j, letter in enumerate(r.args):
        special = j == r.special
        if special and r.conv == "event":
            out += ["unsigned short", "void*"]
        elif special and r.conv == "task":
            out.append("ScriptTask")
        elif special and r.conv == "refout":
            out.append("REF&")
        elif special and r.conv == "refarray":
            out.append("REF*")
        elif letter == "w":
            out.append("int")
        elif letter == "f":
            out.append("float")
        elif letter == "s":
            out.append("const char*")
        else:
            out.append("void*")
    return out


RESULT_TYPE = {"v": "void", "w": "int", "f": "float", "m": "ZVector3<float>"}


def failure_expr(r):
    res = r.sig[0]
    if res == "v":
        return None
    if r.failure.startswith("arg") or r.record_size:
        fail("row %d: a failure value taken from an argument or a record needs a written native" % r.index)
    if res == "m":
        x, y, z = (float(v) for v in r.failure.split())
        return "ZVector3<float>{%sf, %sf, %sf}" % (repr(x), repr(y), repr(z))
    if res == "f":
        v = float(r.failure)
        return "%sf" % repr(v) if v != int(v) or abs(v) > 1e9 else "%d.0f" % int(v)
    return str(int(r.failure))


def native_index_of(r, j):
    """The native parameter index of script argument j."""
    n = 0
    for k in range(j):
        n += 2 if (r.conv == "event" and k == r.special) else 1
    return n


def adapter_params(r):
    """(declaration list, store statements, format parameter name or None)."""
    params = []
    stores = []
    word = 0
    real = 0
    fmt = None
    if r.sig[0] == "m":
        params.append("ScriptOut<&%s> out" % r.name)
        stores.append("call.m_aWords[0] = ScriptStoreWord(out);")
        word = 1
    for j, letter in enumerate(r.args):
        name = "a%d" % j
        special = j == r.special
        if letter == "f":
            params.append("float " + name)
            stores.append("call.m_afFloats[%d] = %s;" % (real, name))
            real += 1
            continue
        if special and r.conv == "event":
            params.append("_ZSC_EVENT " + name)
            stores.append("ScriptStoreEvent(&call, %d, %s);" % (word, name))
        elif special and r.conv == "task":
            params.append("ScriptTask " + name)
            stores.append("call.m_aWords[%d] = ScriptStoreTask(%s);" % (word, name))
        elif r.variadic and j == len(r.args) - 1:
            params.append("const char* " + name)
            fmt = name
            stores.append("call.m_aWords[%d] = ScriptStoreWord(static_cast<const char*>(text));" % word)
        else:
            params.append("ScriptArg<&%s, %d> %s" % (r.name, native_index_of(r, j), name))
            stores.append("call.m_aWords[%d] = ScriptStoreWord(%s);" % (word, name))
        word += 1
    if word > 16 or real > 8:
        fail("row %d: too many slots" % r.index)
    if r.variadic:
        params.append("...")
    return params, stores, fmt


def adapter_result(r):
    res = r.sig[0]
    if res == "w":
        return "ScriptResult<&%s>" % r.name
    if res == "f":
        return "float"
    return "void"


def shape(r):
    conv = {"none": 0, "refout": 1, "refarray": 2, "event": 3, "task": 4, "variadic": 5}[r.conv]
    sig = r.sig[:-1] if r.variadic else r.sig
    return 'ScriptRowShape{"%s", %d, %d, %s}' % (sig, conv, r.special, LOG_PRIORITY.get(r.name, "0"))


def adapter_decl(r):
    params, _, _ = adapter_params(r)
    return "%s ScriptAdapter_%s(%s)" % (adapter_result(r), r.name, ", ".join(params))


# ---- message-name table ------------------------------------------------------------------------

SLOT_BITS = 12  # 4,096 slots for 831 names: short probe runs


def name_hash(name):
    """The hash the engine's lookup computes (scriptmessages.cpp): h = h * 31 + byte, 32 bits."""
    h = 0
    for c in name.encode("ascii"):
        h = (h * 31 + c) & 0xFFFFFFFF
    return h


def slot_of(h):
    return (h ^ (h >> 15)) & ((1 << SLOT_BITS) - 1)


def build_slots(msgs):
    """Open addressing with linear probing: slot = index of the name + 1, 0 empty."""
    slots = [0] * (1 << SLOT_BITS)
    longest = 0
    for index, (_, name, _) in enumerate(msgs):
        s, run = slot_of(name_hash(name)), 1
        while slots[s]:
            s, run = (s + 1) & ((1 << SLOT_BITS) - 1), run + 1
        slots[s] = index + 1
        longest = max(longest, run)
    return slots, longest


def table_lookup(slots, msgs, name):
    """The same walk as the engine's lookup, to check the table made here."""
    s = slot_of(name_hash(name))
    while slots[s]:
        mid, known, _ = msgs[slots[s] - 1]
        if known == name:
            return mid
        s = (s + 1) & ((1 << SLOT_BITS) - 1)
    return 0


# ---- output ------------------------------------------------------------------------------------

HEAD = "// Made by engine/script/scriptgen.py from the data beside it; do not edit.\n"


def write(folder, name, text):
    path = os.path.join(folder, name)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def cxx_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def script_class(name):
    """The script class of a row: its name up to the two underscores (the whole name without)."""
    return name.split("__", 1)[0]


def read_game_classes(path):
    classes = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", line):
                fail("%s:%d: bad class name %r" % (path, number, line))
            classes.append(line)
    if len(set(classes)) != len(classes):
        fail("%s: a class stands twice" % path)
    return set(classes)


def natives_header(rows, header, comment):
    """The natives of a set of rows: the written ones' headers and the bodies not written yet."""
    text = [HEAD, comment, "#pragma once\n\n",
            '#include "engine/foundation/reftypes.h"\n#include "engine/foundation/zmathtypes.h"\n',
            '#include "engine/script/scriptcall.h"\n#include "%s"\n\n' % header,
            "// Rows whose natives are not written yet: each returns the row's failure value and\n"
            "// writes nothing.\n"]
    for r in rows:
        if not r.written:
            text.append("%s %s(%s);\n" % (RESULT_TYPE[r.sig[0]], r.name, ", ".join(stub_params(r))))
    return "".join(text)


def adapters_header(rows, includes, comment):
    text = [HEAD, comment, "#pragma once\n\n"] + ['#include "%s"\n' % i for i in includes] + ["\n"]
    for r in rows:
        text.append("%s;\nvoid ScriptThunk_%s(ScriptCall* call);\n" % (adapter_decl(r), r.name))
    return "".join(text)


def write_chunks(out, rows, chunks, stem, header, what):
    per = max(1, (len(rows) + chunks - 1) // chunks)
    for c in range(chunks):
        part = rows[c * per:(c + 1) * per]
        span = "from row %d to row %d" % (part[0].index, part[-1].index) if part else "none"
        text = [HEAD, "// %s of the native interface table: %s.\n" % (what[0].upper() + what[1:], span),
                '#include "%s"\n\n#include <SDL3/SDL_log.h>\n\n#include <cstdarg>\n#include <cstdio>\n\n' % header]
        for r in part:
            if not r.written:
                params = stub_params(r)
                value = failure_expr(r)
                text.append("%s %s(%s)\n{\n%s}\n\n" % (
                    RESULT_TYPE[r.sig[0]], r.name, ", ".join(params),
                    "    return %s;\n" % value if value else ""))
            if r.record_size:
                text.append("static_assert(sizeof(ScriptThunkDetail::NativeTypes<decltype(&%s)>::Result) == %d,\n"
                            "              \"the record %s answers has the size the table gives\");\n\n" % (
                                r.name, r.record_size, r.name))
            text.append("void ScriptThunk_%s(ScriptCall* call)\n{\n    ScriptThunkRun<%d, %s, &%s>(call, %s);\n}\n\n" % (
                r.name, r.index, shape(r), r.name, cxx_string(r.name)))
            params, stores, fmt = adapter_params(r)
            body = ["    ScriptCall call;\n    ScriptCallClear(call);\n"]
            if fmt:
                body.append("    char text[kScriptTextBuffer];\n    va_list list;\n    va_start(list, %s);\n"
                            "    std::vsnprintf(text, sizeof text, %s ? %s : \"\", list);\n    va_end(list);\n" % (fmt, fmt, fmt))
            body += ["    %s\n" % s for s in stores]
            body.append("    ScriptDispatch(&g_aScriptInterfaces[%d], &call);\n" % r.index)
            if r.sig[0] == "w":
                body.append("    return ScriptReadResult<%s>(call.m_lWordResult);\n" % adapter_result(r))
            elif r.sig[0] == "f":
                body.append("    return call.m_fFloatResult;\n")
            text.append("%s\n{\n%s}\n\n" % (adapter_decl(r), "".join(body)))
        write(out, "%s%d.cpp" % (stem, c), "".join(text))


def main():
    args = sys.argv[1:]
    game_classes, game_chunks = set(), 0
    if args[:1] == ["--game"]:
        if len(args) < 3 or not args[2].isdigit() or int(args[2]) < 1:
            fail("--game takes the classes file and the number of game row chunks")
        game_classes, game_chunks = read_game_classes(args[1]), int(args[2])
        args = args[3:]
    if len(args) not in (4, 5):
        fail("usage: scriptgen.py [--game <classes.txt> <game chunks>] <interfaces.tsv> <messages.tsv> "
             "<output folder> <chunks> [<layouts.tsv>]")
    rows = parse_rows(args[0])
    msgs = parse_messages(args[1])
    out = args[2]
    chunks = int(args[3])
    layouts_path = args[4] if len(args) == 5 else None
    os.makedirs(out, exist_ok=True)
    named = {script_class(r.name) for r in rows}
    for c in sorted(game_classes - named):
        fail("game class %s has no row" % c)
    engine_rows = [r for r in rows if script_class(r.name) not in game_classes]
    game_rows = [r for r in rows if script_class(r.name) in game_classes]

    # Natives: written rows come from the natives' headers, the others get a body here. The
    # engine's rows see the engine's natives only, so a row of an engine class written in the game
    # does not build.
    write(out, "scriptnativesgen.h", natives_header(
        engine_rows, NATIVE_HEADER, "// The native of every row of the engine's script classes.\n"))
    write(out, "scriptadaptersgen.h", adapters_header(
        engine_rows, ["script/scriptnativesgen.h", "engine/script/scriptthunk.h"],
        "// Adapters (import slots) and thunks of the engine's rows of the native interface table.\n"))
    write(out, "scriptgamenativesgen.h", natives_header(
        game_rows, GAME_NATIVE_HEADER, "// The native of every row of the game's script classes.\n"))
    write(out, "scriptgameadaptersgen.h", adapters_header(
        game_rows, ["script/scriptgamenativesgen.h", "script/scriptadaptersgen.h"],
        "// Adapters (import slots) and thunks of the game's rows of the native interface table; with\n"
        "// the engine's, those of every row.\n"))
    write_chunks(out, engine_rows, chunks, "scriptrows", "script/scriptadaptersgen.h", "the engine's rows")
    if game_chunks:
        write_chunks(out, game_rows, game_chunks, "scriptgamerows", "script/scriptgameadaptersgen.h",
                     "the game's rows")

    text = [HEAD, "// The native interface table: row i's adapter is what import slot i of every compiled\n"
            "// module holds.\n", '#include "script/scriptgameadaptersgen.h"\n\nnamespace {\n\n']
    for r in rows:
        if r.codes:
            text.append("const uint8_t kCodes%d[] = {%s};\n" % (r.index, ", ".join(map(str, r.codes))))
    text.append("\n}  // namespace\n\nconst ScriptInterface g_aScriptInterfaces[] = {\n")
    for r in rows:
        text.append("    {%s, &ScriptThunk_%s, reinterpret_cast<void*>(&ScriptAdapter_%s), %s, %d, %d, {}, %s},\n" % (
            cxx_string(r.name), r.name, r.name, "kCodes%d" % r.index if r.codes else "nullptr",
            len(r.codes), 1 if r.sig[0] in "wf" else 0, cxx_string(r.sig)))
    text.append("};\n\nconst uint32_t g_lScriptInterfaces = %d;\n" % ROWS)
    write(out, "scripttablegen.cpp", "".join(text))

    text = [HEAD, '#include "engine/script/scriptfailures.h"\n\n',
            "const ScriptFailure g_aScriptFailures[] = {\n"]
    for r in rows:
        res = r.sig[0]
        arg, word, real, vec = r.failure_slot, 0, 0.0, (0.0, 0.0, 0.0)
        if arg >= 0 or r.record_size:
            pass
        elif res == "m":
            vec = tuple(float(v) for v in r.failure.split())
        elif res == "w":
            word = int(r.failure)
        elif res == "f":
            real = float(r.failure)
        text.append("    {'%s', %d, %d, %sf, {%sf, %sf, %sf}, %d, %d, %d},\n" % (
            res, arg, word, repr(real), repr(vec[0]), repr(vec[1]), repr(vec[2]),
            r.record_size, r.record_field, r.record_value))
    text.append("};\n")
    write(out, "scriptfailuresgen.cpp", "".join(text))

    text = [HEAD, "// Typed import accessors for compiled scripts: slot i of a module's import table holds\n"
            "// row i's adapter.\n#pragma once\n\n", '#include "script/scriptgameadaptersgen.h"\n\n',
            "namespace ScriptImport {\n\n"]
    for r in rows:
        text.append("inline auto %s(void* const* slots)\n{\n    return reinterpret_cast<decltype(&ScriptAdapter_%s)>(slots[%d]);\n}\n"
                    % (r.name, r.name, r.index))
    text.append("\n}  // namespace ScriptImport\n")
    write(out, "scriptimports.h", "".join(text))

    layouts = parse_layouts(layouts_path) if layouts_path else ([], [])
    text = [HEAD, "// The fixed ids of the messages compiled scripts define, and the script-side sizes of\n"
            "// the payload layouts (the records compiled scripts declare for them).\n#pragma once\n\n"]
    for mid, name, _ in msgs:
        text.append("inline constexpr unsigned short kScriptMsg_%s = %d;\n" % (name, mid))
    sized = set()
    for name, _, ssize, _, _ in layouts[0] + layouts[1]:
        if name not in sized:
            sized.add(name)
            text.append("inline constexpr unsigned short kScriptLayoutSize_%s = %d;\n" % (name, ssize))
    write(out, "scriptmsgids.h", "".join(text))

    slots, longest = build_slots(msgs)
    names = {n for _, n, _ in msgs}
    for mid, name, _ in msgs:
        if table_lookup(slots, msgs, name) != mid:
            fail("the message table does not find %s" % name)
        if table_lookup(slots, msgs, name[:-1]) and name[:-1] not in names:
            fail("the message table finds a prefix of %s" % name)
    text = [HEAD, "// The script message names: a hash table of their indexes (%d slots, probe runs of at\n"
            "// most %d) and the names in id order from %d.\n" % (len(slots), longest, FIRST_MSG),
            '#include "engine/script/scriptmessages.h"\n\nnamespace {\n\nconst uint16_t kSlots[] = {\n']
    for k in range(0, len(slots), 16):
        text.append("    %s,\n" % ", ".join(str(v) for v in slots[k:k + 16]))
    text.append("};\n\n}  // namespace\n\nconst char* const Uniques[] = {\n")
    for _, name, _ in msgs:
        text.append("    %s,\n" % cxx_string(name))
    text.append("};\n\nconst ScriptMsgTable ZScriptC_ZMessages = {kSlots, %d, %d, %d};\n\n" % (
        len(slots) - 1, FIRST_MSG, len(msgs)))
    text.append("const uint16_t g_aScriptMessageSizes[] = {\n")
    for k in range(0, len(msgs), 16):
        text.append("    %s,\n" % ", ".join(str(sz) for _, _, sz in msgs[k:k + 16]))
    text.append("};\nconst uint32_t g_lScriptMessageCount = %d;\n" % len(msgs))
    write(out, "scriptmsgtablegen.cpp", "".join(text))

    if layouts_path:
        write(out, "scriptlayoutsgen.cpp", layouts_source(*layouts))


if __name__ == "__main__":
    main()
