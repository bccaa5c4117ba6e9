// ColorEditWnd: the function tip that follows the innermost open call on the cursor line, and
// the list of an indicator's output-line names from which a NAME.LINE reference is completed.
#include "src/formulakit/ColorEditWnd.h"

#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/FunctionTip.h"
#include "src/formulakit/Indicator.h"

#include "platform/afx/ListCtrl.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cstring>

namespace {

std::string TipWithExample(const FUN_ITEM& f) {
    return std::string(f.brief) + "\r\n用法\r\n" + f.usage.GetString() +
           "\r\n  例如:" + f.example.GetString();
}

std::string TipWithoutExample(const FUN_ITEM& f) {
    return std::string(f.brief) + "\r\n用法\r\n" + f.usage.GetString();
}

// The list's width: wide enough for the longest name beside its icon.
constexpr int kRefListMinWidth = 15;
constexpr int kRefListHeight = 70;

}  // namespace

void ColorEditWnd::HideFunctionTip() {
    m_openFunctions.clear();
    if (m_pTip) m_pTip->Hide();
}

void ColorEditWnd::UpdateFunctionTip() {
    m_openFunctions.clear();
    const MyLexicalAnalysisFn scan = m_syntax.CheckEntry();
    if (!scan || !m_pTip) return;
    std::string line = m_edit.Line(m_edit.m_cursor.y);
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    CMyLexicalAnaly sink;
    scan(buffer.data(), &sink);
    const std::string scanned(buffer.data());
    const int size = static_cast<int>(scanned.size());
    CPoint caret((m_edit.m_cursor.x - m_nFirstColumn) * m_nCharWidth - 1,
                 (m_edit.m_cursor.y - m_nFirstLine) * m_nLineHeight);
    ClientToScreen(&caret);
    auto tokenText = [&](const LexToken& t) {
        if (t.nStart < 0 || t.nLength <= 0 || t.nStart >= size) return std::string();
        return scanned.substr(static_cast<size_t>(t.nStart),
                              static_cast<size_t>(std::min(t.nLength, size - t.nStart)));
    };
    for (int i = 0; i < sink.Count(); ++i) {
        const LexToken t = sink.TokenAt(i);
        if (t.nType == TokenKind::Keyword) {
            if (const FUN_ITEM* f = g_MyFunsMng.FindFun(tokenText(t).c_str(), 0)) {
                m_pTip->AddFunTip(TipWithExample(*f).c_str(), caret);
                m_openFunctions.push_back(f);
            }
        } else if (t.nType == TokenKind::RightParen) {
            if (!m_openFunctions.empty()) m_openFunctions.pop_back();
            if (m_openFunctions.empty())
                m_pTip->Hide();
            else
                m_pTip->AddFunTip(TipWithoutExample(*m_openFunctions.back()).c_str(), caret);
        }
    }
    if (m_openFunctions.empty()) m_pTip->Hide();
    if (sink.Count() > 0) {
        // The scanner gives NAME.LINE as three adjacent tokens; the reference is read whole.
        const int n = sink.Count();
        const LexToken last = sink.TokenAt(n - 1);
        int from = last.nStart;
        if (n >= 3 && last.nType == TokenKind::Name) {
            const LexToken dot = sink.TokenAt(n - 2), base = sink.TokenAt(n - 3);
            if (tokenText(dot) == "." && dot.nStart + 1 == last.nStart &&
                base.nStart + base.nLength == dot.nStart &&
                (base.nType == TokenKind::Name || base.nType == TokenKind::Keyword))
                from = base.nStart;
        }
        LexToken reference = last;
        reference.nLength = last.nStart + last.nLength - from;
        reference.nStart = from;
        char form = 0;
        std::string name, lineName;
        if (CIndicator* indicator = IsIndicatorName(tokenText(reference).c_str(), form, name, lineName))
            ShowRefTip(indicator, lineName);
        else
            HiddRefTip();
    }
    RefreshDialog();
}

void ColorEditWnd::ShowRefTip(CIndicator* indicator, const std::string& prefix) {
    if (!m_pRefList || !m_pRefList->m_hWnd || !indicator) return;
    if (!m_pRefList->IsWindowVisible()) {
        CPoint caret((m_edit.m_cursor.x - m_nFirstColumn) * m_nCharWidth - 1,
                     (m_edit.m_cursor.y - m_nFirstLine) * m_nLineHeight);
        CRect client;
        GetClientRect(&client);
        const int top = client.bottom < caret.y + 86 ? caret.y - 70 : caret.y + 16;
        int width = kRefListMinWidth;
        for (int i = 0; i < indicator->m_arExp.GetSize(); ++i)
            width = std::max(width, m_pRefList->GetStringWidth(indicator->m_arExp[i]->m_strName) + 40);
        m_pRefList->MoveWindow(caret.x, top, width, kRefListHeight);
        m_pRefList->ShowWindow(SW_SHOW);
        m_pRefList->DeleteAllItems();
        for (int i = 0; i < indicator->m_arExp.GetSize(); ++i)
            m_pRefList->InsertItem(0, indicator->m_arExp[i]->m_strName, 0);
        // A list that opens on a typed line-name prefix picks its name at once.
    }
    if (prefix.empty()) return;
    m_pRefList->SetFocus();
    const int selected = m_pRefList->GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) m_pRefList->SetItemState(selected, 0, LVIS_SELECTED);
    int chosen = 0;
    for (int i = 0; i < m_pRefList->GetItemCount(); ++i) {
        const CString text = m_pRefList->GetItemText(i, 0);
        if (std::strncmp(text.GetString(), prefix.c_str(), prefix.size()) == 0) {
            chosen = i;
            break;
        }
    }
    m_pRefList->SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ColorEditWnd::HiddRefTip() {
    if (m_pRefList && m_pRefList->m_hWnd && m_pRefList->IsWindowVisible()) m_pRefList->ShowWindow(SW_HIDE);
}

void ColorEditWnd::HandRefTipMsg(UINT key) {
    if (!m_pRefList || !m_pRefList->m_hWnd || !m_pRefList->IsWindowVisible()) return;
    const int count = m_pRefList->GetItemCount();
    switch (key) {
        case VK_UP:
        case VK_DOWN: {
            m_pRefList->SetFocus();
            if (count <= 0) return;
            const int selected = m_pRefList->GetNextItem(-1, LVNI_SELECTED);
            int next = 0;
            if (selected >= 0) {
                m_pRefList->SetItemState(selected, 0, LVIS_SELECTED);
                next = key == VK_UP ? (selected + count - 1) % count : (selected + 1) % count;
            }
            m_pRefList->SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            break;
        }
        case VK_RETURN:
            ChooseRefItem();
            break;
        case VK_ESCAPE:
            HiddRefTip();
            break;
        default:
            break;
    }
}

void ColorEditWnd::ChooseRefItem() {
    if (!m_pRefList || !m_pRefList->m_hWnd) return;
    int chosen = m_pRefList->GetNextItem(-1, LVNI_SELECTED);
    if (chosen < 0) chosen = 0;
    const CString text = m_pRefList->GetItemCount() > 0 ? m_pRefList->GetItemText(chosen, 0) : CString();
    // Without a "." before the cursor the name is added as the reference's line part; the
    // text typed before it stays.
    ReplaceSelText(SetSelRange() ? text : CString("." + std::string(text.GetString())));
    HiddRefTip();
    RefreshDialog();
}

bool ColorEditWnd::SetSelRange() {
    SetFocus();
    HideEditCaret();
    const int line = std::min(static_cast<int>(m_edit.m_cursor.y), m_edit.LineCount() - 1);
    const std::string text = m_edit.Line(line);
    const int cursor = std::min(static_cast<int>(m_edit.m_cursor.x), static_cast<int>(text.size()));
    int start = cursor;
    bool dot = false;
    for (int i = cursor - 1; i >= 0 && !dot; --i) {
        if (text[static_cast<size_t>(i)] == '.') {
            start = i + 1;
            dot = true;
        }
    }
    m_edit.m_cursor = m_edit.Clip(CPoint(start, line));
    m_edit.m_anchor = m_edit.Clip(CPoint(cursor, line));
    Selected();
    Invalidate(FALSE);
    ShowEditCaret();
    return dot;
}
