// ColorEditWnd: font, colours and painting. Every visible line is tokenized on its own with the
// tokenizer's colouring scan and each token drawn in the colour of its kind and text, on the
// editor's character grid; selected bytes get the selection background behind their cells.
#include "src/formulakit/ColorEditWnd.h"

#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>

// Runs its body once: a font already made is kept, so a second call changes nothing. The negative
// height asks for 14 units of character height rather than cell height. The pitch must be fixed
// because every run is placed by m_nCharWidth, not by the width of the text before it.
void ColorEditWnd::CreateEditFont() {
    if (m_pFont) return;
    m_pFont = std::make_unique<CFont>();
    m_pFont->CreateFont(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Fixedsys");
}

// A class other than 1, 2 or 3 gets the plain text colour, so an unknown class still draws.
COLORREF ColorEditWnd::GetColor(int colourClass) const {
    switch (colourClass) {
        case 1:
            return m_crNumber;
        case 2:
            return m_crKeyword;
        case 3:
            return m_crFunction;
        default:
            return m_crText;
    }
}

// Leading blanks are skipped, trailing ones are not, and the comparison is case-sensitive. It
// works for painting because PaintContent puts the line in capitals first.
int ColorEditWnd::IsKeyWord(const std::string& word) const {
    size_t b = 0;
    while (b < word.size() && (word[b] == ' ' || word[b] == '\t' || word[b] == '\r' || word[b] == '\n')) ++b;
    return std::find(m_keyWords.begin(), m_keyWords.end(), word.substr(b)) != m_keyWords.end() ? 1 : 0;
}

int ColorEditWnd::IsFunName(const std::string& word) const {
    return g_MyFunsMng.FindFun(word.c_str(), 0) != nullptr ? 1 : 0;
}

// Splits the text at its last dot. "macd.dif" gives form 1, name "MACD" and lineName "DIF";
// "macd", or a text whose only dot comes first, gives form 2 with the whole text as name. Only the
// indicator is looked up: the result does not tell whether it has a line called lineName.
CIndicator* ColorEditWnd::IsIndicatorName(const char* text, char& form, std::string& name,
                                          std::string& lineName) {
    std::string upper = text ? text : "";
    SynUpperGbk(upper);
    lineName.clear();
    const size_t dot = upper.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        form = 2;
        name = upper;
        return g_MyGetIndicator(upper.c_str(), 0);
    }
    form = 1;
    name = upper.substr(0, dot);
    // A dot with nothing behind it, as in "MACD.", names no line: form goes back to 2 and no
    // lookup is made.
    if (dot + 1 >= upper.size()) {
        form = 2;
        return nullptr;
    }
    lineName = upper.substr(dot + 1);
    return g_MyGetIndicator(name.c_str(), 0);
}

// Cuts one line into coloured runs whose starts are byte columns of the line as passed in. The
// flag continuing carries an open brace comment from one call to the next, so lines have to come
// in their text order.
std::vector<ColorEditWnd::ColorRun> ColorEditWnd::ColorLine(std::string line, bool& continuing) {
    std::vector<ColorRun> runs;
    if (!m_paint) return runs;
    int offset = 0;
    if (continuing) {
        const size_t close = line.find('}');
        if (close == std::string::npos) {
            runs.push_back({0, line, m_crComment});
            return runs;
        }
        // For "ab} MA" the comment run is "ab}" and offset becomes 3. The scan then sees " MA",
        // finds MA at 1, and the run is stored at 3 + 1 = 4, its column in the full line.
        runs.push_back({0, line.substr(0, close + 1), m_crComment});
        offset = static_cast<int>(close + 1);
        line = line.substr(close + 1);
        continuing = false;
    }
    // The scan takes a writable, zero-terminated buffer, so it gets a copy and line stays intact
    // for cutting out the token texts.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    CMyLexicalAnaly sink;
    m_paint(buffer.data(), &sink);
    const int size = static_cast<int>(line.size());
    for (int i = 0; i < sink.Count(); ++i) {
        const LexToken t = sink.TokenAt(i);
        // Tokens without length or starting outside the line are skipped, and the length is cut at
        // the line's end below, so substr stays in range.
        if (t.nStart < 0 || t.nLength <= 0 || t.nStart >= size) continue;
        const std::string text = line.substr(static_cast<size_t>(t.nStart),
                                             static_cast<size_t>(std::min(t.nLength, size - t.nStart)));
        COLORREF colour = m_crText;
        switch (t.nType) {
            case TokenKind::Name:
            case TokenKind::Keyword: {
                if (IsKeyWord(text))
                    colour = m_crKeyword;
                else if (IsFunName(text))
                    colour = m_crFunction;
                char form = 0;
                std::string name, lineName;
                // This lookup comes last and overrides the two above: a word that is both a
                // keyword and an indicator is drawn as a function.
                if (IsIndicatorName(text.c_str(), form, name, lineName)) colour = m_crFunction;
                break;
            }
            case TokenKind::Number:
                colour = m_crNumber;
                break;
            case TokenKind::Comment:
                colour = m_crComment;
                // A comment token without its closing brace runs on, so the next line starts in
                // the comment colour.
                continuing = text.find('}') == std::string::npos;
                break;
            default:
                continuing = false;
                break;
        }
        runs.push_back({offset + t.nStart, text, colour});
    }
    return runs;
}

// Draws at the left top corner of rect and moves rect.left past the text, so that a caller could
// draw the next piece with the same rect. The text is not clipped to rect.
void ColorEditWnd::DrawColorText(CDC* pDC, CRect& rect, const std::string& text, COLORREF colour) {
    const CSize size = pDC->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    pDC->SetTextColor(colour);
    pDC->TextOut(rect.left, rect.top, text.c_str(), static_cast<int>(text.size()));
    rect.left += size.cx;
}

// Works in two passes, first the cell backgrounds and then the text over them. The text pass
// relies on the transparent background mode set in PaintContent; an opaque one would paint over
// the selection.
void ColorEditWnd::DrawSingleLineColorText(CDC* pDC, const std::string& line, CRect lineRect, int lineIndex,
                                           int firstColumn) {
    // Without the colouring scan the cells (and so the selection) still show, the text does not.
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        // The line passed in is already cut at firstColumn, so cell i stands for text column i +
        // firstColumn: with firstColumn 10, cell 3 asks about column 13.
        const bool selected = m_edit.IsSelected(i + firstColumn, lineIndex);
        pDC->FillSolidRect(lineRect.left + i * m_nCharWidth, lineRect.top, m_nCharWidth, m_nLineHeight,
                           selected ? m_crSelection : m_crBackground);
    }
    if (!m_paint) return;
    for (const ColorRun& run : ColorLine(line, m_bCommentContinues)) {
        // Runs stand on the character grid, so a gap the scan leaves never shifts what follows.
        CRect at(lineRect.left + run.start * m_nCharWidth, lineRect.top, lineRect.right, lineRect.bottom);
        DrawColorText(pDC, at, run.text, run.colour);
    }
}

// Fills the whole client area and then draws the visible lines from top to bottom, the order
// ColorLine needs for its comment state.
void ColorEditWnd::PaintContent(CDC* pDC, const CRect& client) {
    m_bCommentContinues = false;
    CFont* old = m_pFont ? pDC->SelectObject(m_pFont.get()) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->FillSolidRect(&client, m_crBackground);
    const int end = std::min(LastVisibleLine() + 1, m_edit.LineCount());
    int y = 0;
    for (int l = std::max(0, m_nFirstLine); l < end; ++l, y += m_nLineHeight) {
        std::string text = m_edit.Line(l);
        // Only the copy returned by Line() is put in capitals; the edited text keeps its case.
        SynUpperGbk(text);
        int first = m_nFirstColumn;
        int left = 0;
        if (first > 0) {
            // A column inside a double-byte character: start at the next character, one cell on.
            if (!formulakit::IsCharBoundary(text, first)) {
                // With first column 5 inside a character at columns 4 and 5, drawing starts at
                // column 6, one cell from the left, where column 6 belongs on the grid.
                ++first;
                left = m_nCharWidth;
            }
            text = first < static_cast<int>(text.size()) ? text.substr(static_cast<size_t>(first))
                                                         : std::string();
        }
        DrawSingleLineColorText(pDC, text, CRect(client.left + left, y, client.right, y + m_nLineHeight), l,
                                first);
    }
    if (old) pDC->SelectObject(old);
}

// Returning TRUE reports the background as erased. PaintContent fills the whole area anyway, and a
// separate erase would show as flicker.
BOOL ColorEditWnd::OnEraseBkgnd(CDC* /*pDC*/) {
    return TRUE;
}

void ColorEditWnd::OnPaint() {
    // Constructed outside the try block, so the paint request is answered even when drawing
    // throws; otherwise Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    try {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        // A client area without width or height still asks for a bitmap of 1 by 1.
        bitmap.CreateCompatibleBitmap(&dc, std::max(1, client.Width()), std::max(1, client.Height()));
        CBitmap* oldBitmap = mem.SelectObject(&bitmap);
        PaintContent(&mem, client);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
        // The bitmap is destroyed before the memory DC, and GDI does not delete a bitmap that is
        // still selected, so the old one goes back first.
        mem.SelectObject(oldBitmap);
    } catch (const std::exception&) {
        // A failed paint leaves the old picture; the editor stays usable.
    }
    ShowEditCaret();
}

// Measures the character cell that painting uses as its grid. The font must exist by then; without
// it the earlier cell sizes stay.
void ColorEditWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    if (bShow && m_pFont) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(m_pFont.get());
        TEXTMETRIC tm{};
        if (dc.GetTextMetrics(&tm)) {
            m_nCharWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
            m_nLineHeight = std::max(1, static_cast<int>(tm.tmHeight));
        }
        dc.SelectObject(old);
        // Comes after the measuring, because the cell size decides how many lines and columns fit.
        UpdateScrollBars();
    }
    CWnd::OnShowWindow(bShow, nStatus);
}
