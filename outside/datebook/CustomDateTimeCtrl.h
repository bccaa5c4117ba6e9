#pragma once
// CCustomDateTimeCtrl: the maker's date picker. A child window holding a drop-down date field;
// its value is a 64-bit time (seconds since 1970, local calendar). A day the user picks is kept
// within the range and told to the parent as message 1374 (sent), with wParam pointing at the
// new time (valid during the call) and lParam the control id. Setting the time from code tells
// nobody.

#include "platform/afx/DateTime.h"
#include "platform/afx/Wnd.h"

#include <cstdint>

class CCustomDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CCustomDateTimeCtrl)

public:
    static constexpr UINT kMsgDateChanged = 1374;

    CCustomDateTimeCtrl() = default;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The shown time; a time outside the range moves to its nearer end.
    void SetCurTime(int64_t time);
    int64_t GetCurTime() const { return m_time; }
    // The days the user can pick, both ends included (0 leaves that end open).
    void SetTimeRange(int64_t from, int64_t to);

    CDateTimeCtrl& Field() { return m_Field; }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The field's change of date.
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult);

private:
    int64_t Clamped(int64_t time) const;
    void ShowTime();

    CDateTimeCtrl m_Field;
    int64_t m_time = 0;
    int64_t m_from = 0;
    int64_t m_to = 0;
};
