#pragma once
// CCostNewConfigDlg: the modal settings dialog of the chip distribution ("成本分布设置",
// template 60009 of chipdist.dll). It edits m_config: the four day counts through the coloured
// list, the edit box and "更新" (1 to 1999 accepted), every colour through a colour button;
// "恢复默认并保存" puts the defaults back and closes as OK. The list items are rebuilt whole from
// the record after every change, each on its own colour with the inverted colour as text.

#include "src/chipdist/ColorButtonCost.h"
#include "src/chipdist/CostConfig.h"
#include "src/chipdist/ListBoxEBX.h"

#include "platform/afx/Dialog.h"

class CCostNewConfigDlg : public CDialog {
public:
    enum {
        IDD = 60009,
        IDC_COLOR_DAY = 60035,
        IDC_COLOR_PRICE = 60036,
        IDC_EDIT_DAYS = 60037,
        IDC_LIST_DAYS = 60038,
        IDC_COLOR_20 = 60039,
        IDC_COLOR_50 = 60040,
        IDC_COLOR_80 = 60041,
        IDC_COLOR_WIN = 60042,
        IDC_COLOR_LOST = 60043,
        IDC_UPDATE = 60044,
        IDC_DEFAULTS = 60045,
    };

    explicit CCostNewConfigDlg(CWnd* pParent = nullptr);
    ~CCostNewConfigDlg() override;

    // Rebuilds the four list items from the record (all removed first).
    void BuildList();
    // The record's day count and colour of list item i (0..3), or null outside.
    int32_t* DayOf(int i);
    int32_t* DayColorOf(int i);

    tagCostConfig m_config;
    CListBoxEBX m_list;
    CColorButtonCost m_btnDay;
    CColorButtonCost m_btnPrice;
    CColorButtonCost m_btn20;
    CColorButtonCost m_btn50;
    CColorButtonCost m_btn80;
    CColorButtonCost m_btnWin;
    CColorButtonCost m_btnLost;

protected:
    // CDialog overrides
    BOOL OnInitDialog() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // Puts list item i's colour and day count (i within 0..3) into the day colour button and edit.
    void ShowDay(int i);
    void OnSelChange();
    void OnColorChanged(UINT id);
    void OnUpdateDays();
    void OnDefaults();
};
