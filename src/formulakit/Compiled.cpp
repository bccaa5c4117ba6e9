// The compiled form of an indicator's statements: each statement is parsed once into a graph of
// operator chains and operands, kept with the indicator while its texts, statement names and
// parameter names stay the same (and per thread by those texts, so that the private copies the
// stock table makes of one indicator share one program).
//
// The graph replaces the walk of the operator levels (ReadExp ... ReadItem, ReadNumber); the
// built-in functions stay the readers they are: a call node puts the cursor behind the name and
// runs the reader, and each argument the reader evaluates is again a compiled expression,
// found by the place where it starts (EvalCompiledAt). Operands that already exist as whole
// arrays (a bar column, an earlier statement's values, a number) are read where they are
// instead of being copied into work arrays. Every level takes its first operand and combines
// the others exactly as the walk does, cell by cell in the same order, so the results are the
// same bits.
//
// Statements that name a function with effects or chance are not compiled. A statement whose
// compiled evaluation fails, or where a reader leaves the cursor elsewhere than the parse
// expected, is evaluated again by walking its text, so that error codes and places are always
// the walk's own.

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace formulakit {

struct CompiledNode {
    enum class Kind : uint8_t {
        Chain,   // an operator level: items combined left to right
        Number,  // a number, read where it is (cell 0)
        Field,   // a price or volume field: the bar column
        Line,    // an earlier statement's values
        Named,   // a built-in call, a parameter or another indicator: ReadNamed
    };
    Kind kind = Kind::Chain;
    bool closing = false;  // a registered expression closed by ")"
    short begin = 0;       // the token (operands) or the first character (expressions)
    short end = 0;         // behind the operand, or behind the consumed terminator
    short tokenEnd = 0;    // behind the operand's name
    int id = 0;            // built-in id (Field), statement index (Line)
    float number = 0;
    int firstItem = 0;
    int items = 0;
};

struct CompiledItem {
    Op op = Op::Assign;
    int node = 0;
};

struct CompiledStatement {
    // The node of the expression that starts at each place of the statement buffer, or -1.
    std::vector<int> expAt;
    bool readsItsLine = false;
};

class CompiledProgram {
public:
    std::vector<CompiledNode> nodes;
    std::vector<CompiledItem> items;
    std::vector<CompiledStatement> statements;
    std::vector<char> compiled;  // per statement: 1 when it has a compiled form

    static std::shared_ptr<const CompiledProgram> Compile(const CIndicator& indicator);

    BYTE EvalChain(CIndicator& ind, const CompiledNode& n, float* r, short& first, short& last,
                   BYTE& mode) const;
    // Reads one operand: into `target`, or (`view` set to it) where it already is.
    BYTE EvalOperand(CIndicator& ind, const CompiledNode& n, float* target, const float*& view, short& first,
                     short& last, BYTE& t) const;
    static bool IsView(const CompiledNode& n) {
        return n.kind == CompiledNode::Kind::Number || n.kind == CompiledNode::Kind::Field ||
               n.kind == CompiledNode::Kind::Line;
    }
};

namespace {

bool IsColumnField(int id) {
    BarColumns::Field column = BarColumns::kFields;
    float CHisDay::*member = nullptr;
    return BarFieldOf(id, column, member);
}

// Parses one statement the way the level readers walk it; every text the walk would refuse
// fails the parse (the statement, or the argument, is then walked).
class Parser {
public:
    Parser(CompiledProgram& program, const CIndicator& indicator, const char* text, int length,
           CompiledStatement& statement, int self)
        : m_program(program),
          m_indicator(indicator),
          m_text(text),
          m_length(length),
          m_expAt(statement.expAt),
          m_statement(statement),
          m_self(self) {}

    // The expression at `pos` up to and with its terminator.
    int Exp(int& pos, bool closing) {
        const int begin = pos;
        std::vector<CompiledItem> items;
        const auto ends = [](const char* p) { return *p == ';' || *p == ',' || *p == ')'; };
        const auto logical = [](const char* p, bool operandDue, bool, Op& pending) {
            return LogicalOperatorAt(p, operandDue, pending);
        };
        if (!Level(pos, items, ends, logical, [this](int& at) { return Exp1(at); })) return -1;
        if (closing != (m_text[pos] == ')')) return -1;
        ++pos;
        const int node = Chain(items, begin, pos);
        m_program.nodes[static_cast<size_t>(node)].closing = closing;
        return node;
    }

private:
    // One level of the grammar, walked as the level readers walk it (WalkLevel), into the
    // level's chain items; the level's end stays unread. operatorAt(p, operandDue, any,
    // pending) reads the level's operators (`any`: an operand was read). False where the walk
    // refuses the text or the text ends first.
    template <class Ends, class OperatorAt, class Next>
    bool Level(int& pos, std::vector<CompiledItem>& items, Ends ends, OperatorAt operatorAt, Next next) {
        const char* const limit = m_text + m_length;
        const char* p = m_text + pos;
        Op pending = Op::Assign;
        const BYTE code = WalkLevel(
            p, kErrUndefined, [&](const char* q) { return q >= limit || ends(q); },
            [&](const char* q, bool operandDue) {
                return operatorAt(q, operandDue, !items.empty(), pending);
            },
            [&]() -> BYTE {
                int at = static_cast<int>(p - m_text);
                const int node = next(at);
                p = m_text + at;
                if (node < 0) return kErrUndefined;
                items.push_back({pending, node});
                return kOk;
            });
        pos = static_cast<int>(p - m_text);
        return code == kOk && p < limit;
    }

    // A level below the expression: its chain ends where the level ends.
    template <class Ends, class OperatorAt, class Next>
    int Chained(int& pos, Ends ends, OperatorAt operatorAt, Next next) {
        const int begin = pos;
        std::vector<CompiledItem> items;
        if (!Level(pos, items, ends, operatorAt, next)) return -1;
        return Chain(items, begin, pos);
    }

    int Exp1(int& pos) {
        const auto comparison = [](const char* p, bool operandDue, bool, Op& pending) {
            return ComparisonOperatorAt(p, operandDue, pending);
        };
        return Chained(pos, EndsLevel2, comparison, [this](int& at) { return Exp2(at); });
    }

    int Exp2(int& pos) {
        bool signed_ = false;
        const auto additive = [&signed_](const char* p, bool operandDue, bool any, Op& pending) {
            return AdditiveOperatorAt(p, operandDue, any, signed_, pending);
        };
        return Chained(pos, EndsLevel3, additive, [this](int& at) { return Item(at); });
    }

    int Item(int& pos) {
        const auto multiplicative = [](const char* p, bool operandDue, bool, Op& pending) {
            return MultiplicativeOperatorAt(p, operandDue, pending);
        };
        return Chained(pos, EndsLevel4, multiplicative, [this](int& at) {
            if (m_text[at] == '(') {
                ++at;
                return Exp(at, true);
            }
            return Operand(at);
        });
    }

    int Operand(int& pos) {
        const int start = pos;
        int end = start;
        bool numeric = true;
        int dots = 0;
        while (end < m_length && !EndsOperandToken(m_text[end])) {
            if (m_text[end] == '.')
                ++dots;
            else if (m_text[end] < '0' || m_text[end] > '9')
                numeric = false;
            ++end;
        }
        const int length = end - start;
        if (length == 0) return -1;
        CompiledNode node;
        node.begin = static_cast<short>(start);
        node.end = static_cast<short>(end);
        node.tokenEnd = static_cast<short>(end);
        if (numeric) {
            if (dots > 1 || (m_text[start] == '0' && length > 1 && m_text[start + 1] != '.')) return -1;
            node.kind = CompiledNode::Kind::Number;
            node.number = static_cast<float>(std::strtod(m_text + start, nullptr));
            pos = end;
            return Add(node);
        }
        const std::string_view name(m_text + start, static_cast<size_t>(length));
        const int id = LookupBuiltin(name);
        if (id >= 0) {
            const FuncInfo& info = FuncInfoOf(id);
            if (info.family == Family::BarData && (info.flags & kShape1) && IsColumnField(id)) {
                node.kind = CompiledNode::Kind::Field;
                node.id = id;
                pos = end;
                return Add(node);
            }
            // A call ends behind the ")" that closes its arguments; every argument is compiled.
            node.kind = CompiledNode::Kind::Named;
            int p = end;
            while (p < m_length && m_text[p] == ' ') ++p;
            if (p < m_length && m_text[p] == '(') {
                const int close = CompileArguments(p);
                if (close < 0) return -1;
                node.end = static_cast<short>(close + 1);
            }
            pos = node.end;
            return Add(node);
        }
        pos = end;
        for (INT_PTR i = 0; i < m_indicator.m_arParam.GetSize(); ++i) {
            if (m_indicator.m_arParam[i]->m_strName.View() == name) {
                node.kind = CompiledNode::Kind::Named;
                return Add(node);
            }
        }
        for (INT_PTR i = 0; i < m_indicator.m_arExp.GetSize(); ++i) {
            if (m_indicator.m_arExp[i]->m_strName.View() == name) {
                node.kind = CompiledNode::Kind::Line;
                node.id = static_cast<int>(i);
                if (node.id == m_self) m_statement.readsItsLine = true;
                return Add(node);
            }
        }
        node.kind = CompiledNode::Kind::Named;  // another indicator
        return Add(node);
    }

    // The arguments of the call whose "(" is at `open`: each one that parses is registered where
    // it starts. Returns the place of the closing ")", or -1 when the call is not closed.
    int CompileArguments(int open) {
        int depth = 0;
        int argStart = open + 1;
        bool quoted = false;
        for (int p = open + 1; p < m_length; ++p) {
            const char c = m_text[p];
            if (c == ';') return -1;
            if (c == '\'') quoted = true;
            if (c == '(') {
                ++depth;
            } else if (c == ')' || (c == ',' && depth == 0)) {
                if (c == ')' && depth-- > 0) continue;
                if (!quoted) {
                    int at = argStart;
                    const int node = Exp(at, c == ')');
                    if (node >= 0 && at == p + 1) m_expAt[static_cast<size_t>(argStart)] = node;
                }
                if (c == ')') return p;
                argStart = p + 1;
            }
        }
        return -1;
    }

    int Chain(std::vector<CompiledItem>& items, int begin, int end) {
        // A level of one operand taken as it is, around a level of one operand, is that level:
        // taking the first operand again changes nothing.
        if (items.size() == 1 && items[0].op == Op::Assign) {
            const CompiledNode& inner = m_program.nodes[static_cast<size_t>(items[0].node)];
            if (inner.kind == CompiledNode::Kind::Chain && inner.items == 1) {
                CompiledNode node = inner;
                node.begin = static_cast<short>(begin);
                node.end = static_cast<short>(end);
                return Add(node);
            }
        }
        CompiledNode node;
        node.kind = CompiledNode::Kind::Chain;
        node.begin = static_cast<short>(begin);
        node.end = static_cast<short>(end);
        node.firstItem = static_cast<int>(m_program.items.size());
        node.items = static_cast<int>(items.size());
        m_program.items.insert(m_program.items.end(), items.begin(), items.end());
        return Add(node);
    }

    int Add(const CompiledNode& node) {
        m_program.nodes.push_back(node);
        return static_cast<int>(m_program.nodes.size() - 1);
    }

    CompiledProgram& m_program;
    const CIndicator& m_indicator;
    const char* m_text;
    int m_length;
    std::vector<int>& m_expAt;
    CompiledStatement& m_statement;
    int m_self;
};

// Whether test(token) holds for one of the text's tokens.
template <class Test>
bool AnyToken(const char* text, int length, Test test) {
    int i = 0;
    while (i < length) {
        if (EndsOperandToken(text[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < length && !EndsOperandToken(text[end])) ++end;
        if (test(std::string_view(text + i, static_cast<size_t>(end - i)))) return true;
        i = end;
    }
    return false;
}

// Statements that name a built-in with effects or chance are walked as text.
bool OnlyPureNames(const char* text, int length) {
    return !AnyToken(text, length, [](std::string_view token) {
        const int id = LookupBuiltin(token);
        return id >= 0 && !IsPureName(id);
    });
}

// True when a token of the text is `name`.
bool NamesToken(const char* text, int length, std::string_view name) {
    return AnyToken(text, length, [name](std::string_view token) { return token == name; });
}

// The key of a program: statement names and texts, parameter names.
void ProgramKey(const CIndicator& indicator, std::string& key) {
    key.clear();
    for (INT_PTR i = 0; i < indicator.m_arExp.GetSize(); ++i) {
        key += indicator.m_arExp[i]->m_strName.View();
        key += '\1';
        key += indicator.m_arExp[i]->m_strExp.View();
        key += '\0';
    }
    key += '\2';
    for (INT_PTR i = 0; i < indicator.m_arParam.GetSize(); ++i) {
        key += indicator.m_arParam[i]->m_strName.View();
        key += '\0';
    }
}

}  // namespace

std::shared_ptr<const CompiledProgram> CompiledProgram::Compile(const CIndicator& indicator) {
    auto program = std::make_shared<CompiledProgram>();
    const INT_PTR count = indicator.m_arExp.GetSize();
    program->statements.resize(static_cast<size_t>(count));
    program->compiled.assign(static_cast<size_t>(count), 0);
    char text[kStatementBuffer];
    short sourceAt[kStatementBuffer];
    for (INT_PTR i = 0; i < count; ++i) {
        bool tooLong = false;
        const int length = PrepareStatement(indicator.m_arExp[i]->m_strExp, text, sourceAt, tooLong);
        if (tooLong || length == 0 || !OnlyPureNames(text, length)) continue;
        // As CalExp reads it: the text ends at its first ";", the end of the text becoming one.
        text[length] = ';';
        const char* semicolon =
            static_cast<const char*>(std::memchr(text, ';', static_cast<size_t>(length) + 1));
        const int used = static_cast<int>(semicolon - text) + 1;
        CompiledStatement& statement = program->statements[static_cast<size_t>(i)];
        statement.expAt.assign(static_cast<size_t>(used), -1);
        Parser parser(*program, indicator, text, used, statement, static_cast<int>(i));
        int pos = 0;
        const int root = parser.Exp(pos, false);
        if (root < 0) continue;
        statement.expAt[0] = root;
        // Also where an argument is walked as text.
        if (NamesToken(text, used, indicator.m_arExp[i]->m_strName.View())) statement.readsItsLine = true;
        program->compiled[static_cast<size_t>(i)] = 1;
    }
    return program;
}

void UpdateProgram(const CIndicator& indicator, EvalScratch& scratch) {
    thread_local std::string key;
    ProgramKey(indicator, key);
    if (scratch.program && key == scratch.programKey) return;
    // Programs are kept per thread by their key, so that the private copies of one indicator
    // (one per stock on the stock table's path) compile it once.
    constexpr size_t kMaxPrograms = 256;
    thread_local std::unordered_map<std::string, std::shared_ptr<const CompiledProgram>> programs;
    auto it = programs.find(key);
    if (it == programs.end()) {
        if (programs.size() >= kMaxPrograms) programs.clear();
        it = programs.emplace(key, CompiledProgram::Compile(indicator)).first;
    }
    scratch.program = it->second;
    scratch.programKey = key;
}

const CompiledStatement* CompiledStatementOf(const CompiledProgram& program, int index) {
    if (index < 0 || index >= static_cast<int>(program.statements.size()) ||
        !program.compiled[static_cast<size_t>(index)])
        return nullptr;
    return &program.statements[static_cast<size_t>(index)];
}

BYTE CompiledProgram::EvalOperand(CIndicator& ind, const CompiledNode& n, float* target, const float*& view,
                                  short& first, short& last, BYTE& t) const {
    const BYTE series = t & kModeSeries;
    switch (n.kind) {
        case CompiledNode::Kind::Chain:
            view = target;
            return EvalChain(ind, n, target, first, last, t);
        case CompiledNode::Kind::Number:
            view = &n.number;
            t = 0;
            return kOk;
        case CompiledNode::Kind::Field: {
            t = 0;
            ClampToWindow(ind, first, last);
            if (last < first) return kErrRange;
            if (!series) return kErrSeries;
            view = ind.BarColumn(n.id);
            if (!view) return kErrUndefined;
            t = 1;
            return kOk;
        }
        case CompiledNode::Kind::Line: {
            t = 0;
            ClampToWindow(ind, first, last);
            if (last < first) return kErrRange;
            const CExpression* statement = ind.m_arExp[n.id];
            if (!statement->m_bValid || !statement->m_pValue || statement->m_nLen < ind.m_nBars)
                return kErrUndefined;
            if (!series && statement->m_bArray) return kErrSeries;
            view = statement->m_pValue;
            if (statement->m_nFirst > first) first = statement->m_nFirst;
            if (statement->m_nEnd - 1 < last) last = static_cast<short>(statement->m_nEnd - 1);
            t = statement->m_bArray;
            return kOk;
        }
        case CompiledNode::Kind::Named:
            break;
    }
    view = target;
    t = 0;
    char* const base = EvalScratch::Of(ind).statement;
    try {
        ClampToWindow(ind, first, last);
        if (last < first) return kErrRange;
        BYTE mode = series;
        const BYTE code =
            ind.ReadNamed(base + n.begin, n.tokenEnd - n.begin, target, first, last, mode, nullptr);
        t = mode;
        if (code == kOk && ind.m_pCur != base + n.end) {
            EvalScratch::Of(ind).graphFailed = true;
            return kErrNumber;
        }
        return code;
    } catch (...) {
        return kErrNumber;
    }
}

BYTE CompiledProgram::EvalChain(CIndicator& ind, const CompiledNode& n, float* r, short& first, short& last,
                                BYTE& mode) const {
    const BYTE series = mode & kModeSeries;
    const int cells = Cells(ind);
    BYTE shape = series;
    for (int i = 0; i < n.items; ++i) {
        const CompiledItem& item = items[static_cast<size_t>(n.firstItem + i)];
        const CompiledNode& operand = nodes[static_cast<size_t>(item.node)];
        BYTE t = series;
        const float* view = nullptr;
        if (i == 0) {
            const BYTE code = EvalOperand(ind, operand, r, view, first, last, t);
            if (code) return code;
            if (view == r)
                TakeFirst(r, shape, t, first, last, cells, item.op);
            else
                TakeFirstFrom(r, view, shape, t, first, last, cells, item.op);
            shape = t;
            continue;
        }
        BYTE code;
        if (IsView(operand)) {
            code = EvalOperand(ind, operand, nullptr, view, first, last, t);
            if (!code) code = Combine(r, shape, view, t, first, last, cells, item.op);
        } else {
            FloatArray array(ind);
            code = EvalOperand(ind, operand, array, view, first, last, t);
            if (!code) code = Combine(r, shape, view, t, first, last, cells, item.op);
        }
        if (code) return code;
    }
    mode = shape;
    return kOk;
}

bool WritesItsLine(const CompiledStatement& statement) {
    return !statement.readsItsLine;
}

namespace {

// The compiled expression that starts at the cursor and ends as the text now ends it, or null.
const CompiledNode* CompiledAt(CIndicator& ind, bool closing) {
    EvalScratch& scratch = EvalScratch::Of(ind);
    const CompiledStatement& statement = *scratch.graph;
    char* const base = scratch.statement;
    const ptrdiff_t at = ind.m_pCur - base;
    if (at < 0 || at >= static_cast<ptrdiff_t>(statement.expAt.size())) return nullptr;
    const int index = statement.expAt[static_cast<size_t>(at)];
    if (index < 0) return nullptr;
    const CompiledNode& node = scratch.program->nodes[static_cast<size_t>(index)];
    if (node.closing != closing || node.kind != CompiledNode::Kind::Chain) return nullptr;
    // The text must still end where the parse ended it (a condition reader evaluates parts of
    // an argument by putting a ";" behind them).
    const char terminator = base[node.end - 1];
    if (closing ? terminator != ')' : (terminator != ',' && terminator != ';')) return nullptr;
    if (std::memchr(base + at, ';', static_cast<size_t>(node.end - 1 - at))) return nullptr;
    return &node;
}

}  // namespace

namespace {

// A number taken across every cell, kept per thread for the numbers arguments name (window
// lengths, weights), so that it is spread once rather than on every call. Kept arrays are never
// changed or freed while the thread runs (a reader may hold several at once); null when the
// thread already keeps its share of them.
const float* ConstantCells(float value, int cells) {
    struct Entry {
        uint32_t bits;
        std::vector<float> cells;
    };
    constexpr size_t kMaxConstants = 64;
    thread_local std::vector<std::unique_ptr<const Entry>> constants;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (const auto& e : constants) {
        if (e->bits == bits && static_cast<int>(e->cells.size()) >= cells) return e->cells.data();
    }
    if (constants.size() >= kMaxConstants) return nullptr;
    constants.push_back(
        std::make_unique<const Entry>(Entry{bits, std::vector<float>(static_cast<size_t>(cells), value)}));
    return constants.back()->cells.data();
}

}  // namespace

BYTE EvalArgIn(CIndicator& ind, ArgArray& array, const float*& values, short& first, short& last, BYTE& mode,
               bool closing, bool* uniform) {
    values = array.get();
    if (uniform) *uniform = false;
    EvalScratch& scratch = EvalScratch::Of(ind);
    const CompiledNode* node = scratch.graph ? CompiledAt(ind, closing) : nullptr;
    if (!node || node->items == 0) {
        array.Zero();
        return EvalArg(ind, array.get(), first, last, mode, closing);
    }
    const CompiledProgram& program = *scratch.program;
    const CompiledItem& lead = program.items[static_cast<size_t>(node->firstItem)];
    const CompiledNode& operand = program.nodes[static_cast<size_t>(lead.node)];
    const BYTE series = mode & kModeSeries;
    const int cells = Cells(ind);
    if (node->items == 1 && lead.op == Op::Assign && operand.kind == CompiledNode::Kind::Number && series &&
        first <= 0 && last >= cells - 1) {
        // A number in series context over every cell: that number in every cell.
        if (const float* kept = ConstantCells(operand.number, cells)) {
            values = kept;
            mode = 1;
            ind.m_pCur = scratch.statement + node->end;
            if (uniform) *uniform = true;
            return kOk;
        }
    }
    if (node->items == 1 && lead.op == Op::Assign &&
        (operand.kind == CompiledNode::Kind::Field || operand.kind == CompiledNode::Kind::Line)) {
        // Taking the operand as the first of its level would copy every cell of it.
        short f = first, l = last;
        BYTE t = series;
        const float* view = nullptr;
        if (program.EvalOperand(ind, operand, nullptr, view, f, l, t) == kOk && t == 1 && f <= 0 &&
            l >= Cells(ind) - 1) {
            first = f;
            last = l;
            mode = 1;
            ind.m_pCur = scratch.statement + node->end;
            values = view;
            return kOk;
        }
    }
    // A level whose first operand is read where it is writes every cell of the array itself.
    if (!CompiledProgram::IsView(operand)) array.Zero();
    BYTE m = series;
    const BYTE code = program.EvalChain(ind, *node, array.get(), first, last, m);
    if (code == kOk) {
        ind.m_pCur = scratch.statement + node->end;
        mode = m;
    } else {
        array.Zero();
    }
    return code;
}

bool EvalCompiledAt(CIndicator& ind, float* result, short& first, short& last, BYTE& mode, BYTE& code) {
    EvalScratch& scratch = EvalScratch::Of(ind);
    const CompiledNode* found = CompiledAt(ind, (mode & kModeClosed) != 0);
    if (!found) return false;
    const CompiledNode& node = *found;
    const CompiledProgram& program = *scratch.program;
    char* const base = scratch.statement;
    BYTE m = mode & kModeSeries;
    code = program.EvalChain(ind, node, result, first, last, m);
    if (code == kOk) {
        ind.m_pCur = base + node.end;
        mode = m;
    }
    return true;
}

}  // namespace formulakit
