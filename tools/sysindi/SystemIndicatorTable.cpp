/*
 * Turns a text table of indicators into the bytes of a binary indicator file. ReadTable loads the
 * table and ParseTable splits it into IndicatorSource entries, with texts still in UTF-8 and
 * numbers already range checked. BuildFile passes the entries in table order to Compile, which
 * converts the texts to GBK, runs the formula checker and fills a CIndicator. Each result goes
 * into the global registry before the next one is compiled, so the order of the table matters.
 * WriteFile is a separate last step that takes the finished bytes. Failures come back as false or
 * null with a message in error.
 */
#include "tools/sysindi/SystemIndicatorTable.h"

#include "src/formulakit/FormulaSyntax.h"
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/formulakit/ParodyFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace sysindi {

namespace {

// Sizes of the record's text fields (bytes with the terminating zero) and list limits.
constexpr size_t kNameField = 32;
constexpr size_t kDescField = 128;
constexpr size_t kShortSourceField = 2048;
constexpr size_t kUsageField = 1024;
constexpr size_t kTipField = 512;
constexpr size_t kAxeTextField = 128;
constexpr size_t kMaxParams = 8;  // what the formula editor's parameter pages hold

// Strips carriage returns as well as blanks, so a table with CR LF line ends parses like one with
// LF alone. Text made only of such characters becomes empty.
std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

std::string At(int line) {
    return "line " + std::to_string(line) + ": ";
}

// A whole decimal number within a 16-bit value.
bool ReadShort(const std::string& text, int& value) {
    const std::string t = Trim(text);
    // Needed because strtol turns empty text into 0 with end at the terminator, which would pass
    // the check below.
    if (t.empty()) return false;
    char* end = nullptr;
    // strtol stops at the first character it cannot use, so "12x" and "3.5" leave end short of the
    // terminator and are refused. A number too long for long comes back as its limit and fails the
    // 16-bit range. On failure value keeps what it had.
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || v < SHRT_MIN || v > SHRT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// An empty piece in the middle is kept but one after a last separator is not: "a,,b" gives three
// pieces, "a,b," gives two and empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) pieces.push_back(piece);
    return pieces;
}

// Several codes share a wording, so Compile prints the number beside it to keep them apart.
const char* CodeText(int code) {
    switch (code) {
        case SYN_EMPTY:
            return "no formula";
        case SYN_BAD_FUNCTION:
            return "unknown function";
        case SYN_BAD_ARGUMENTS:
            return "wrong number of arguments";
        case SYN_OPEN_CALL:
            return "call not closed";
        case SYN_SYNTAX:
        case SYN_SECOND_ASSIGN:
        case SYN_BAD_START:
            return "syntax error";
        case SYN_UNKNOWN_NAME:
            return "unknown name";
        case SYN_INDICATOR_ARGS:
            return "too many arguments for the indicator";
        case SYN_EXPRESSION:
            return "expression error";
        case SYN_STRING:
            return "text outside the text functions";
        case SYN_REDEFINED:
            return "name defined twice or not defined";
        case SYN_NO_TOKENIZER:
            return "the tokenizer module could not be loaded from the program folder";
        default:
            return "refused";
    }
}

// Counts bytes, not characters, and leaves room for the terminating zero: a field of 32 takes a
// name of 31 bytes and refuses one of 32.
bool FitText(const IndicatorSource& s, const char* what, const std::string& gbk, size_t field,
             std::string& error) {
    if (gbk.size() < field) return true;
    error = At(s.line) + s.name + ": " + what + " is " + std::to_string(gbk.size()) +
            " bytes in GBK; the field holds " + std::to_string(field - 1);
    return false;
}

// Ensures the checker finds the catalogue.
void LoadCatalogue() {
    // Loads only while the catalogue is empty, so Compile can call this for every indicator.
    if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
}

}  // namespace

// Reads line by line with inSource as its state. A "[NAME]" line opens an entry and ends the
// formula before it; up to "source:" the lines are key=value pairs for the latest entry, after it
// they are formula text. The first error stops the reading and leaves out partly filled, so
// callers may use it only on true.
bool ParseTable(const std::string& text, std::vector<IndicatorSource>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool inSource = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(raw);
        // Tested before the formula state, so even inside a formula a line that starts with '['
        // and ends with ']' begins a new indicator. The size test leaves out "[]", which has no
        // name.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            IndicatorSource s;
            s.line = lineNo;
            s.name = line.substr(1, line.size() - 2);
            out.push_back(s);
            inSource = false;
            continue;
        }
        if (inSource) {
            IndicatorSource& s = out.back();
            // Blank lines ahead of the formula are skipped, while those inside it are kept. A '#'
            // line is formula text here, since comments are recognised only outside a formula.
            if (line.empty() && s.source.empty()) continue;
            if (!s.source.empty()) s.source += "\r\n";
            s.source += line;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        if (out.empty()) {
            error = At(lineNo) + "text before the first indicator";
            return false;
        }
        IndicatorSource& s = out.back();
        if (line == "source:") {
            inSource = true;
            continue;
        }
        // Only the first '=' separates, so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = At(lineNo) + "expected key=value";
            return false;
        }
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        bool ok = true;
        if (key == "desc") {
            s.desc = value;
        } else if (key == "usage" || key == "tip") {
            std::string& text = key == "usage" ? s.usage : s.tip;
            // A backslash followed by n in the table becomes CR LF, and the extra step skips the
            // n. Repeated usage or tip lines are appended with nothing between them, so a line
            // break there has to be written out, whereas a second desc replaces the first.
            for (size_t at = 0; at < value.size(); ++at) {
                if (value.compare(at, 2, "\\n") == 0) {
                    text += "\r\n";
                    ++at;
                } else {
                    text += value[at];
                }
            }
        } else if (key == "type") {
            ok = ReadShort(value, s.type) && s.type >= 0 && s.type <= 3;
        } else if (key == "group") {
            ok = ReadShort(value, s.group);
        } else if (key == "place") {
            ok = ReadShort(value, s.place) && (s.place == 0 || s.place == 1);
        } else if (key == "axes") {
            s.axes = value;
            // Only validates the levels; the text is kept whole and Compile splits it again. Empty
            // pieces are allowed, so "20;;80;" passes and later gives two axis lines.
            for (const std::string& piece : Split(value, ';')) {
                int level = 0;
                if (!Trim(piece).empty() && !ReadShort(piece, level)) ok = false;
            }
        } else if (key == "param") {
            const std::vector<std::string> f = Split(value, ',');
            ParamSource p;
            // The order is name, minimum, maximum, default, as in "N,1,100,12". The chain stops at
            // the first bad field, and the half-filled p is then dropped.
            ok = f.size() == 4 && !Trim(f[0]).empty() && ReadShort(f[1], p.minimum) &&
                 ReadShort(f[2], p.maximum) && ReadShort(f[3], p.value);
            if (ok) p.name = Trim(f[0]);
            // The rules of the formula editor's parameter check.
            if (ok && (p.minimum >= p.maximum || p.value < p.minimum || p.value > p.maximum)) {
                // Equal bounds are refused, but the default may sit on a bound: 1 to 100 with
                // default 100 passes, 5 to 5 with default 5 does not.
                error = At(lineNo) + s.name + ": parameter " + p.name +
                        " needs minimum < maximum and a default between";
                return false;
            }
            // Tested before the push, so the eighth parameter is still accepted and the ninth
            // fails.
            if (ok && s.params.size() >= kMaxParams) {
                error = At(lineNo) + s.name + ": more than " + std::to_string(kMaxParams) + " parameters";
                return false;
            }
            if (ok) s.params.push_back(p);
        } else {
            error = At(lineNo) + "unknown key " + key;
            return false;
        }
        if (!ok) {
            error = At(lineNo) + "bad value for " + key;
            return false;
        }
    }
    // The registry keeps one indicator per name and type.
    for (size_t i = 0; i < out.size(); ++i) {
        // Looks only at earlier entries, so the message names the line of the second definition.
        // The same name under another type is allowed.
        for (size_t j = 0; j < i; ++j) {
            if (out[j].name == out[i].name && out[j].type == out[i].type) {
                error = At(out[i].line) + "indicator " + out[i].name + " is defined twice";
                return false;
            }
        }
    }
    for (IndicatorSource& s : out) {
        // Cuts one CR LF per round, which removes the blank lines between a formula and the next
        // "[NAME]". The formula starts with a non-blank line, so a real one never shrinks to
        // nothing.
        while (s.source.size() >= 2 && s.source.compare(s.source.size() - 2, 2, "\r\n") == 0)
            s.source.resize(s.source.size() - 2);
        if (s.source.empty()) {
            error = At(s.line) + s.name + ": no formula";
            return false;
        }
    }
    if (out.empty()) error = "the table holds no indicator";
    return !out.empty();
}

bool ReadTable(const std::string& path, std::vector<IndicatorSource>& out, std::string& error) {
    // Binary mode passes the bytes on unchanged; the carriage returns are trimmed during parsing.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseTable(text.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Converts, measures and checks before it builds, so no CIndicator is created for a refused entry.
// The caller takes over the returned object.
CIndicator* Compile(const IndicatorSource& s, std::string& error) {
    LoadCatalogue();
    // Converted before measuring because the limits apply to GBK bytes: a common Chinese character
    // takes three bytes in UTF-8 but two in GBK.
    const std::string name = platform::Utf8ToGbk(s.name);
    const std::string desc = platform::Utf8ToGbk(s.desc);
    const std::string usage = platform::Utf8ToGbk(s.usage);
    const std::string tip = platform::Utf8ToGbk(s.tip);
    const std::string source = platform::Utf8ToGbk(s.source);
    if (!FitText(s, "the name", name, kNameField, error) ||
        !FitText(s, "the description", desc, kDescField, error) ||
        !FitText(s, "the usage notes", usage, kUsageField, error) ||
        !FitText(s, "the parameter layout", tip, kTipField, error) ||
        !FitText(s, "the formula", source, kShortSourceField, error) ||
        !FitText(s, "the axis text", s.axes, kAxeTextField, error))
        return nullptr;

    std::vector<CParam> params;
    for (const ParamSource& p : s.params) {
        CParam param;
        param.m_strName = platform::Utf8ToGbk(p.name).c_str();
        // These casts lose nothing, since ParseTable accepts only values that fit 16 bits.
        param.m_nMin = static_cast<short>(p.minimum);
        param.m_nMax = static_cast<short>(p.maximum);
        param.m_nDefault = static_cast<short>(p.value);
        if (!FitText(s, "a parameter name", std::string(param.m_strName.GetString()), kNameField, error))
            return nullptr;
        params.push_back(param);
    }

    CFormulaSyntax syntax;
    const SYNTestResult result = syntax.GetTestResult(source, params);
    if (result.code != SYN_OK) {
        error = At(s.line) + s.name + ": " + CodeText(result.code) + " (code " + std::to_string(result.code) +
                ")";
        // The checker was given GBK text, so the word it reports is converted back for a message
        // that is otherwise UTF-8.
        if (!result.errorWord.empty()) error += " at \"" + platform::GbkToUtf8(result.errorWord) + "\"";
        if (result.errorPos >= 0) error += ", byte " + std::to_string(result.errorPos) + " of the formula";
        return nullptr;
    }

    auto indicator = std::make_unique<CIndicator>();
    indicator->m_strName = name.c_str();
    indicator->m_strDesc = desc.c_str();
    // Stores the text the checker returned, not the one handed in, so the formula and its output
    // lines come from the same check.
    indicator->m_strSource = result.text.c_str();
    indicator->m_strUsage = usage.c_str();
    indicator->m_strParamTip = tip.c_str();
    indicator->m_nPlace = static_cast<BYTE>(s.place);
    indicator->m_MainType = static_cast<short>(s.type);
    indicator->m_SubType = static_cast<short>(s.group);
    indicator->m_SysIndex = 1;
    // The arrays for lines, parameters and axis lines take pointers, so each element is its own
    // heap object and is not deleted here.
    for (const SYNLineItem& item : result.items) {
        auto* line = new CExpression;
        line->m_strName = item.name.c_str();
        line->m_strExp = item.expression.c_str();
        line->m_nStyle = static_cast<short>(item.lineStyle);
        line->m_nColor = item.color;
        line->m_nWidth = static_cast<short>(item.thickness);
        indicator->m_arExp.Add(line);
    }
    for (const CParam& p : params) indicator->m_arParam.Add(new CParam(p));
    // Needs no conversion: ParseTable lets through only whole numbers, blanks and semicolons,
    // which are the same bytes in GBK.
    indicator->m_strAxeText = s.axes.c_str();
    for (const std::string& piece : Split(s.axes, ';')) {
        int level = 0;
        if (Trim(piece).empty() || !ReadShort(piece, level)) continue;
        auto* axe = new CAxeValue;
        axe->m_nValue = static_cast<short>(level);
        indicator->m_arAxe.Add(axe);
    }
    return indicator.release();
}

bool BuildFile(const std::vector<IndicatorSource>& sources, std::string& bytes, std::string& error) {
    // Starts from an empty registry, so entries left from earlier cannot clash with the table or
    // be picked up by its formulas.
    g_MyRemoveIndicators();
    std::vector<CIndicator*> built;
    bool ok = true;
    for (const IndicatorSource& s : sources) {
        CIndicator* indicator = Compile(s, error);
        if (!indicator) {
            ok = false;
            break;
        }
        // A non-negative result alone is not enough: looking up the name and type must also give
        // back this very object, or later formulas would reach a different one.
        if (g_MyAddIndicator(indicator) < 0 ||
            g_MyGetIndicator(indicator->m_strName, indicator->m_MainType) != indicator) {
            delete indicator;
            error = At(s.line) + s.name + ": registered twice";
            ok = false;
            break;
        }
        built.push_back(indicator);
    }
    // The header stores the count as a short, so 32767 is the most it can express.
    if (ok && built.size() > SHRT_MAX) {
        error = "too many indicators";
        ok = false;
    }
    if (ok) {
        cParodyFile stream;
        // The header takes 2 + 2 + 8 = 12 bytes and the records follow in table order. The
        // caller's bytes are set only on this path, so a failed build leaves them as they were.
        const short reserved = 0;
        const short count = static_cast<short>(built.size());
        const char marker[8] = {'m', 'y', 'o', 'k', 0, 0, 0, 0};
        stream.Write(&reserved, sizeof reserved);
        stream.Write(&count, sizeof count);
        stream.Write(marker, sizeof marker);
        for (const CIndicator* indicator : built) indicator->Save(&stream, 0);
        bytes = stream.m_strBuf;
    }
    // Runs after success and failure alike, and only once the records are saved, because the
    // pointers in built must not be used after it.
    g_MyRemoveIndicators();
    return ok;
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // Made absolute first so that a bare file name also has a parent folder to create.
    const std::filesystem::path native = std::filesystem::absolute(path, ec);
    std::filesystem::create_directories(native.parent_path(), ec);
    // A folder that already exists sets no error, so ec here means that it could not be made.
    if (ec || !platform::WriteFileAtomically(platform::ToWindowsPath(native.string()).c_str(), bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sysindi
