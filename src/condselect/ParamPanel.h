#pragma once
// The parameter panel of the selection dialogs: the selected formula's parameter layout text
// drawn line by line, every "Param" placeholder (the word and the two characters after it)
// replaced by a small edit with an up-down control showing that parameter's default value.
//
// Ten slot pairs exist, created hidden when the dialog starts; the k-th placeholder of the
// whole text takes slot k and parameter k. A placeholder without a slot or without a
// parameter is drawn as its text, and parameters beyond the tenth keep their values.

#include "platform/afx/Edit.h"
#include "platform/afx/Spin.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

#include <functional>
#include <memory>
#include <vector>

class CDC;
class CIndicator;
class CParam;
class CWnd;

namespace condselect {

constexpr int kParamSlots = 10;
constexpr int kParamLineStep = 20;
constexpr int kPlaceholderChars = 7;
constexpr int kSpinWidth = 15;
constexpr int kSlotHeight = 18;
constexpr const char* kNoParamsText = "该指标不需要参数设置";

// One piece of a layout line: text, or a parameter slot.
struct LayoutPiece {
    enum Kind { Text = 1, Param = 2 };
    int kind = Text;
    CString text;  // the placeholder's own characters for a slot
    int x = 0;
    int y = 0;
    int width = 0;
};
// Splits one line into pieces placed from (x, y); text pieces are as wide as `measure` says,
// slots are slotWidth wide.
std::vector<LayoutPiece> SplitLayoutLine(const CString& line, int x, int y, int slotWidth,
                                         const std::function<int(const CString&)>& measure);
// The lines of a layout text: cut at CR and LF, a run of them counting as one break.
std::vector<CString> SplitLayoutText(const CString& text);

// The ten edit and up-down pairs (edit 1024 + 2k, up-down 1025 + 2k) of one dialog.
class ParamSlots {
public:
    explicit ParamSlots(int slotWidth) : m_slotWidth(slotWidth) {}
    ParamSlots(const ParamSlots&) = delete;
    ParamSlots& operator=(const ParamSlots&) = delete;

    // Creates the pairs hidden, without border, on the parent (once).
    void Create(CWnd* parent);
    void HideAll();
    int SlotWidth() const { return m_slotWidth; }
    CEdit* Edit(int slot) const;
    CSpinButtonCtrl* Spin(int slot) const;
    // The text of edit slot (empty for a slot that does not exist).
    CString Text(int slot) const;
    void SetText(int slot, const CString& text);
    // Stores the value typed in slot as the parameter's default, within its limits; a
    // corrected value is shown in the slot.
    void TakeTypedDefault(int slot, CParam& param);

    // Draws one line at (x, y), binding its placeholders to slots from `slot` on (advanced)
    // and to the indicator's parameters.
    void DrawLine(CDC* dc, int x, int y, const CString& line, int& slot, const CIndicator* indicator);

private:
    void Place(int slot, const LayoutPiece& piece, const CIndicator* indicator);

    int m_slotWidth;
    std::unique_ptr<CEdit> m_edits[kParamSlots];
    std::unique_ptr<CSpinButtonCtrl> m_spins[kParamSlots];
};

// The panel's drawing state while it lives: transparent text in the panel's font (13 pixels
// high, normal weight, 宋体); the earlier font and background mode come back at its end.
class PanelDrawing {
public:
    explicit PanelDrawing(CDC* dc);
    ~PanelDrawing();
    PanelDrawing(const PanelDrawing&) = delete;
    PanelDrawing& operator=(const PanelDrawing&) = delete;

private:
    CDC* m_dc;
    CFont m_font;
    CFont* m_oldFont;
    int m_oldMode;
};

}  // namespace condselect
