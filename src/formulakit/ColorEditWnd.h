#pragma once
// ColorEditWnd: the syntax-colouring text editor in which formulas are written, a child window
// owned by the formula editor dialog. The text and its positions live in a ColorEditText
// (ColorEditText.h); this class adds the window: caret, scroll bars, mouse, keys, clipboard,
// painting with token colours, the function tip and the line-name list, and it carries the
// syntax checker and translator, which work on the text it holds.
//
// Files: ColorEditWnd.cpp (creation, positions, caret, scrolling, mouse, focus),
// ColorEditDraw.cpp (font, colours and painting), ColorEditKeys.cpp (keys, characters,
// clipboard, context menu), ColorEditTips.cpp (function tip and line-name list).
//
// Messages: WM_CREATE, WM_PAINT, WM_ERASEBKGND (not erased), WM_SHOWWINDOW, WM_KEYDOWN,
// WM_CHAR, WM_CONTEXTMENU, WM_COMMAND 33047 copy / 33048 paste / 33049 cut / 33050 select all,
// WM_LBUTTONDOWN/UP/DBLCLK, WM_MOUSEMOVE, WM_MOUSEWHEEL, WM_VSCROLL, WM_HSCROLL, WM_SIZE,
// WM_SETCURSOR, WM_SETFOCUS, WM_KILLFOCUS, WM_GETDLGCODE (DLGC_WANTALLKEYS).
// Notifications to the parent (WM_COMMAND, code in the high word, id in the low word, the
// editor's handle): 256 focus gained, 512 focus lost, 768 all text removed by Reset.
// User-interface thread only.

#include "src/formulakit/ColorEditText.h"
#include "src/formulakit/FormulaSyntax.h"

#include "platform/afx/Wnd.h"
#include "platform/core/CString.h"

#include <memory>
#include <string>
#include <vector>

class CDC;
class CFont;
class IFormulaDialog;
class CImageList;
class CIndicator;
class CListCtrl;
class CParam;
class CToolTipEx;
struct FUN_ITEM;

// Parent notifications and context-menu commands.
constexpr int EDN_SETFOCUS = 256;
constexpr int EDN_KILLFOCUS = 512;
constexpr int EDN_RESET = 768;
constexpr UINT ID_EDIT_COPY_FORMULA = 33047;
constexpr UINT ID_EDIT_PASTE_FORMULA = 33048;
constexpr UINT ID_EDIT_CUT_FORMULA = 33049;
constexpr UINT ID_EDIT_SELECTALL_FORMULA = 33050;

class ColorEditWnd : public CWnd {
    DECLARE_DYNAMIC(ColorEditWnd)

public:
    ColorEditWnd();
    // Creates the window as a visible child of parent (vertical scroll bar, and a horizontal
    // one when hScroll). size and face are accepted and ignored: the editor always uses its
    // own fixed-pitch font. A parent that is a CFormulaDialog is refreshed after edits.
    ColorEditWnd(CWnd* parent, const CRect& rect, int id, int tabSize, int size, const char* face,
                 bool hScroll);
    ~ColorEditWnd() override;

    // Loads the tokenizer module and creates the window (default class, no caption).
    BOOL Create(DWORD style, CWnd* parent, const CRect& rect, int id, int size, int reserved,
                const char* face);

    // ---- Text -----------------------------------------------------------------------------
    CString GetText() const;  // lines joined by " \r\n"
    CString GetLine(int line) const;
    CString GetTextLine(int line) const { return GetLine(line); }
    int GetLineCount() const { return m_edit.LineCount(); }
    int GetTextSize() const { return m_edit.LineCount(); }
    // Replaces the selection by text (which may hold line breaks).
    void ReplaceSelText(const char* text);
    void LoadText(const char* text);
    void UnloadText(CString& out) const;
    void SetLine(const char* text, int line);
    void Reset();
    void Recolorize();

    // ---- Positions, selection and view ---------------------------------------------------
    CPoint GetCursorPos() const { return m_edit.m_cursor; }
    CPoint GetAnchorPos() const { return m_edit.m_anchor; }
    void SetCursorPos(CPoint p);
    void SetAnchorPos(CPoint p);
    void SetSelection(int anchorColumn, int anchorLine, int cursorColumn, int cursorLine);
    // Selects length bytes from a byte offset into GetText() (the offsets the checker reports)
    // and scrolls the cursor, at the end of the selection, into view.
    void SelectTextRange(int offset, int length);
    void ClipCursorPosition(CPoint& p) const { p = m_edit.Clip(p); }
    void ClipAnchorPosition(CPoint& p) const { p = m_edit.Clip(p); }

    int FirstVisibleLine() const { return m_hWnd ? m_nFirstLine : -1; }
    int FirstVisibleColumn() const { return m_nFirstColumn; }
    int VisibleLines(bool all) const;
    int LastVisibleLine() const;
    int VisibleColumns() const;
    CRect GetLineRect(int line) const;
    CRect GetLineRect(int a, int b) const;
    void ScrollToLine(int line);
    void SoftScrollToLine(int line);
    void ScrollToCursor();
    void UseKeyboardAccelerators(bool on) { m_bAccelerators = on; }
    int CharWidth() const { return m_nCharWidth; }
    int LineHeight() const { return m_nLineHeight; }

    void DoCopy();
    void DoCut();
    void DoPaste();

    // ---- Checker and translator over the editor's text ------------------------------------
    SYNTestResult GetTestResult(std::vector<CParam>& params);
    CString GetTranslate();

    // ---- Colours ---------------------------------------------------------------------------
    COLORREF m_crBackground, m_crText, m_crNumber, m_crKeyword, m_crFunction, m_crComment, m_crSelection;
    // The colour of class 1 (numbers), 2 (keywords), 3 (functions); plain text otherwise.
    COLORREF GetColor(int colourClass) const;
    // One coloured run of a painted line.
    struct ColorRun {
        int start;  // byte offset in the line
        std::string text;
        COLORREF colour;
    };
    // Splits an upper-cased line into coloured runs; continuing says whether the line starts
    // inside a comment and is updated for the next line. Empty without the tokenizer.
    std::vector<ColorRun> ColorLine(std::string line, bool& continuing);

    // Paints the visible lines into dc over the client rectangle (the off-screen bitmap of
    // WM_PAINT, or a recording context in tests).
    void PaintContent(CDC* pDC, const CRect& client);

    // The line-name list and the tip, for the formula dialog's tests and layout.
    CListCtrl* LineNameList() const { return m_pRefList.get(); }
    CToolTipEx* FunctionTip() const { return m_pTip.get(); }
    const std::vector<const FUN_ITEM*>& OpenFunctions() const { return m_openFunctions; }

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnCopyFormula();
    void OnCutFormula();
    void OnPasteFormula();
    void OnSelectAllFormula();
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    UINT OnGetDlgCode() override;

private:
    void InitDefaults(int tabSize, int id);
    void Notify(int code);
    // Caret: exists only while the editor has the focus.
    void ShowEditCaret();
    void HideEditCaret();
    void PlaceCaret();
    // Anchor after cursor keys (kept while Shift is held) and after edits.
    void KeyboardAnchorUpdate();
    // The selection state, repainting when it changed.
    bool Selected();
    void UpdateScrollBars();
    void ShiftContent(int dx, int dy);
    void SetFirstLine(int line);
    void SetFirstColumn(int column);
    bool CutsDoubleByte(int column) const;
    CPoint PointToPosition(CPoint point) const;
    // After a change of the text: the anchor joins the cursor, the widest line and the parent
    // hear of it, the scroll bars follow and the window is painted again.
    void AfterEdit();
    void RefreshDialog();
    void SelectAll();

    // Drawing.
    void CreateEditFont();
    void DrawSingleLineColorText(CDC* pDC, const std::string& line, CRect lineRect, int lineIndex,
                                 int firstColumn);
    void DrawColorText(CDC* pDC, CRect& rect, const std::string& text, COLORREF colour);
    int IsKeyWord(const std::string& word) const;
    int IsFunName(const std::string& word) const;
    static CIndicator* IsIndicatorName(const char* text, char& form, std::string& name,
                                       std::string& lineName);

    // Tips and the line-name list.
    void UpdateFunctionTip();
    // Hides the function tip: the caret left the call it described, or the editor the focus.
    void HideFunctionTip();
    void ShowRefTip(CIndicator* indicator, const std::string& prefix);
    void HiddRefTip();
    void HandRefTipMsg(UINT key);
    // Selects what follows the last "." before the cursor; false (nothing selected) without one.
    bool SetSelRange();
    void ChooseRefItem();

    formulakit::ColorEditText m_edit;
    int m_nFirstColumn = 0;
    int m_nFirstLine = 0;
    int m_nCharWidth = 10;
    int m_nLineHeight = 10;
    int m_nId = 0;
    bool m_bCaret = false;
    bool m_bSelected = false;
    bool m_bDragging = false;
    bool m_bAccelerators = true;
    CPoint m_dragStart;
    std::unique_ptr<CFont> m_pFont;
    HCURSOR m_hIBeam = nullptr;
    std::vector<std::string> m_keyWords;
    MyPainLexicalAnalysisFn m_paint = nullptr;
    IFormulaDialog* m_pDialog = nullptr;
    std::unique_ptr<CListCtrl> m_pRefList;
    std::unique_ptr<CImageList> m_pRefImages;
    std::unique_ptr<CToolTipEx> m_pTip;
    std::vector<const FUN_ITEM*> m_openFunctions;
    unsigned char m_pendingLead = 0;
    bool m_bPendingLead = false;
    bool m_bCommentContinues = false;
    CFormulaSyntax m_syntax;  // loads the tokenizer; the painter takes its colouring entry
};
