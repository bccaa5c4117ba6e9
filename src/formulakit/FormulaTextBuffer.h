#pragma once
// The formula editor's text buffer (CScriptText: lines, a colour list per line and the
// longest line's length for the horizontal scroll range) and the token sink the tokenizer
// fills (CMyLexicalAnaly).

#include "src/tokenizer/LexicalAnalysis.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

class CScriptText {
public:
    CScriptText() = default;
    CScriptText(const CScriptText&) = default;
    // Copies the lines and colour lists; the longest-line length stays until the next
    // recomputation, as the editor expects.
    CScriptText& operator=(const CScriptText& other);

    // Inserts before index (index == count appends) with an empty colour list; recomputes the
    // longest length when update is non-zero. Throws std::invalid_argument outside 0..count.
    void _InsertLine(const CString& line, int index, int update);
    // The following throw std::invalid_argument for an index outside the lines and then
    // change nothing.
    void _SetLine(const CString& line, int index);
    void _RemoveLine(int index);
    CString _GetLine(int index) const;
    // Removes everything, then leaves exactly one empty line.
    void _RemoveAll();
    int32_t _GetSize() const { return static_cast<int32_t>(m_lines.size()); }
    // Throws std::out_of_range ("invalid vector<T> subscript") outside the lists.
    const std::vector<uint32_t>& _GetLineColors(int index) const;

    void FullUpdate() { FindMaxLineLen(); }
    int32_t FindMaxLineLen();

    int32_t m_nMaxLineLen = 0;  // bytes of the longest line at the last recomputation

private:
    void CheckIndex(int index) const;

    std::vector<CString> m_lines;
    std::vector<std::vector<uint32_t>> m_colors;  // one list per line, same index
};

// Token sink for one tokenizer run, created on the caller's stack. Positions are kept in
// 32 bits, so texts longer than 32 KB keep correct token offsets.
class CMyLexicalAnaly : public IMyLexicalAnalysis {
public:
    CMyLexicalAnaly() = default;
    ~CMyLexicalAnaly() = default;

    // IMyLexicalAnalysis overrides
    int GetTokenCount() override { return static_cast<int>(m_tokens.size()); }
    void AddToken(int kind, int start, int length) override;
    LexToken* GetToken(int index) override { return &m_tokens[static_cast<size_t>(index)]; }
    int EraseToken(int index) override;
    void Reserved() override {}

    // A copy of the record at index; callers stay below GetTokenCount().
    LexToken TokenAt(int index) const { return m_tokens[static_cast<size_t>(index)]; }
    int Count() const { return static_cast<int>(m_tokens.size()); }

private:
    std::vector<LexToken> m_tokens;
};
