#pragma once
// CRichEditCtrlEx: the read-only text control that shows news texts in the information bar and
// its floating window: fixed text and background colours (SetColors) and a context menu on the
// right button with 撤销 (collapses the selection to its end), 剪切, 复制 (greyed without a
// selection), 粘贴 (plain text), 删除 and 全选 (commands 32772 to 32777).

#include "platform/afx/RichEdit.h"

class CRichEditCtrlEx : public CRichEditCtrl {
public:
    static constexpr UINT kUndo = 32772;
    static constexpr UINT kCut = 32773;
    static constexpr UINT kCopy = 32774;
    static constexpr UINT kPaste = 32775;
    static constexpr UINT kDelete = 32776;
    static constexpr UINT kSelectAll = 32777;

    CRichEditCtrlEx() = default;
    ~CRichEditCtrlEx() override = default;

    void SetColors(COLORREF back, COLORREF text);

    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;

protected:
    // CWnd overrides
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void CaretToSelectionEnd();
    void OnUndoCommand();
    void OnCutCommand();
    void OnCopyCommand();
    void OnPasteCommand();
    void OnDeleteCommand();
    void OnSelectAllCommand();
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
};
