#pragma once
// CDlgColor: the colour page of the settings dialog (template 181). The scheme box lists
// "自定义配色" and the title of every "*.uic" scheme file; the slot list names the 29 slots of
// the colour array with a caption; 24 swatches (CColorButton) hold the default palette.
//
// Choosing a slot highlights the first swatch of the slot's colour; clicking another swatch
// gives the slot that colour; "其它颜色" opens the colour chooser on the slot's colour. Choosing
// a scheme loads it into the page's own array; a name typed into the box becomes a new scheme
// (the default palette) when it is a safe file name, cut to 31 bytes on a character boundary.
// Nothing reaches the global colours until OnApplySetging.

#include "src/widgets/ColorButton.h"

#include "src/appstate/UiColor.h"

#include "platform/afx/ComboBox.h"
#include "platform/afx/ListBox.h"
#include "platform/afx/PropertySheet.h"

class CDlgColor : public CPropertyPage {
    DECLARE_DYNAMIC(CDlgColor)

public:
    // The slots the list names, in slot order.
    static constexpr int kCaptionedSlots = 29;
    static const char* const kSlotCaptions[kCaptionedSlots];
    // The first entry of the scheme box.
    static constexpr const char* kCustomScheme = "自定义配色";

    CDlgColor();
    ~CDlgColor() override;

    // Copies the page's colours and scheme name into the global scheme and saves it (the file
    // only when the page changed it; the name always).
    void OnApplySetging();

    BOOL OnInitDialog() override;

    // The handlers, public so that the dialog's keyboard and tests reach them alike.
    void OnSlotChanged();
    void OnColorButton(int index);
    void OnOtherColor();
    void OnSchemeChanged();
    void OnSchemeKillFocus();

    // ---- members ----
    CComboBox m_wndScheme;
    CListBox m_wndSlots;
    CButton m_btnOther;
    CColorButton m_btnColors[24];
    DWORD m_dwColors[kUiColorSlots] = {};
    CString m_strScheme;
    int m_nMarked = -1;  // highlighted swatch, -1 none
    bool m_bChanged = false;

protected:
    // CWnd overrides: the controls' notifications.
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnColorButtonClicked(UINT id);

private:
    void Mark(int index);
    void LoadScheme(const CString& name);
};
