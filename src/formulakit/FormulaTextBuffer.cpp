/*
 * Holds the editor's lines and a colour list for each in two vectors that grow, shrink and clear
 * together, so one index serves both. Edits refresh the longest-line length, except an insertion
 * without update, which leaves it to a later recomputation. The token sink at the end appends
 * tokens in the order the tokenizer reports them.
 */
#include "src/formulakit/FormulaTextBuffer.h"

#include <stdexcept>

CScriptText& CScriptText::operator=(const CScriptText& other) {
    if (this != &other) {
        m_lines = other.m_lines;
        m_colors = other.m_colors;
    }
    return *this;
}

void CScriptText::CheckIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_lines.size())
        throw std::invalid_argument("line index out of range");
}

// An index equal to the count is allowed here, which CheckIndex would refuse. A caller adding many
// lines can pass update 0 and recompute once afterwards.
void CScriptText::_InsertLine(const CString& line, int index, int update) {
    if (index < 0 || static_cast<size_t>(index) > m_lines.size())
        throw std::invalid_argument("line index out of range");
    m_lines.insert(m_lines.begin() + index, line);
    m_colors.insert(m_colors.begin() + index, std::vector<uint32_t>());
    if (update) FindMaxLineLen();
}

void CScriptText::_SetLine(const CString& line, int index) {
    CheckIndex(index);
    m_lines[static_cast<size_t>(index)] = line;
    FindMaxLineLen();
}

void CScriptText::_RemoveLine(int index) {
    CheckIndex(index);
    m_lines.erase(m_lines.begin() + index);
    m_colors.erase(m_colors.begin() + index);
    FindMaxLineLen();
}

CString CScriptText::_GetLine(int index) const {
    CheckIndex(index);
    return m_lines[static_cast<size_t>(index)];
}

void CScriptText::_RemoveAll() {
    m_lines.clear();
    m_colors.clear();
    FindMaxLineLen();
    _InsertLine(CString(), 0, 1);
}

const std::vector<uint32_t>& CScriptText::_GetLineColors(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_colors.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return m_colors[static_cast<size_t>(index)];
}

int32_t CScriptText::FindMaxLineLen() {
    int32_t longest = 0;
    for (const CString& line : m_lines) {
        if (line.GetLength() > longest) longest = line.GetLength();
    }
    m_nMaxLineLen = longest;
    return longest;
}

void CMyLexicalAnaly::AddToken(int kind, int start, int length) {
    m_tokens.push_back({static_cast<int16_t>(kind), start, length});
}

// The result is 1 even when the index lies outside the list and nothing is erased. Later tokens
// move down by one, so indexes held past this one go stale.
int CMyLexicalAnaly::EraseToken(int index) {
    if (index >= 0 && index < GetTokenCount()) m_tokens.erase(m_tokens.begin() + index);
    return 1;
}
