/*
 * Moves values between a window's controls and its C++ variables, in either direction, and checks
 * them. UpdateData builds a CDataExchange that carries the direction and hands it to the window's
 * DoDataExchange, which calls DDX functions to transfer and DDV functions to validate. Each
 * transfer records its control in the exchange object, and a DDV relies on that record, so it must
 * directly follow the DDX for the same control. A failure shows a prompt, puts the focus back on
 * the recorded control and throws a CUserException, which UpdateData turns into FALSE.
 */
#include "platform/afx/DataExchange.h"

#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/afx/Button.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/DateTime.h"
#include "platform/afx/Edit.h"
#include "platform/afx/IPAddress.h"
#include "platform/user/Input.h"
#include "platform/afx/ListBox.h"
#include "platform/afx/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/afx/MonthCal.h"
#include "platform/controls/OleDateTime.h"
#include "platform/afx/ScrollBar.h"
#include "platform/afx/Slider.h"
#include "platform/user/Window.h"

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Only space and tab count as blank, so a line break after a number in a multi-line edit makes the
// parsers below refuse the text.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string ControlText(HWND hwnd) {
    // The reported length leaves out the terminator, hence the extra byte here. It may also be
    // larger than the text really copied, so the string is cut to what GetWindowText returns; an
    // empty control gives an empty string.
    int n = ::GetWindowTextLength(hwnd);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    int got = ::GetWindowText(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

// Whole-text integer parsing as the class library does it: blanks around, an optional sign,
// decimal digits, and nothing else; the value must fit [minVal, maxVal].
bool ParseInteger(const std::string& text, long long minVal, long long maxVal, long long* out) {
    const char* p = text.c_str();
    while (IsBlank(*p)) ++p;
    if (!*p) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    // end == p means no digit was read, as for "abc" or a lone "-". ERANGE catches numbers too
    // large even for long long, which strtoll would otherwise clamp to its limit; errno is cleared
    // beforehand because strtoll doesn't reset it on success.
    if (end == p || errno == ERANGE) return false;
    while (IsBlank(*end)) ++end;
    // Anything left after the number and its trailing blanks refuses the whole text: "12 " gives
    // 12, but "12a" and "1 2" fail.
    if (*end) return false;
    if (v < minVal || v > maxVal) return false;
    *out = v;
    return true;
}

// Same scheme as ParseInteger, but with its own sign handling, because strtoull accepts a minus
// and wraps the result: "-1" would come back as the largest unsigned value.
bool ParseUnsigned(const std::string& text, unsigned long long maxVal, unsigned long long* out) {
    const char* p = text.c_str();
    while (IsBlank(*p)) ++p;
    if (!*p || *p == '-') return false;
    if (*p == '+') ++p;
    // After an optional plus a digit must follow at once. Without this test "+-1" would get past
    // the minus check above and reach strtoull as "-1".
    if (*p < '0' || *p > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(p, &end, 10);
    if (end == p || errno == ERANGE) return false;
    while (IsBlank(*end)) ++end;
    if (*end || v > maxVal) return false;
    *out = v;
    return true;
}

// Accepts the forms strtod knows, such as "1.5" or "2e3" (2000), with blanks around them. The
// variable behind out is written only on success.
bool ParseReal(const std::string& text, double* out) {
    const char* p = text.c_str();
    while (IsBlank(*p)) ++p;
    if (!*p) return false;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return false;
    while (IsBlank(*end)) ++end;
    if (*end) return false;
    *out = v;
    return true;
}

// The message box comes first because it takes the focus while it is open; Fail then sets the
// focus on the offending control and throws, so callers don't continue after this call.
[[noreturn]] void FailWith(CDataExchange* pDX, UINT prompt) {
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Shared body of the signed DDX_Text overloads. The caller passes the limits of T, so the
// narrowing cast can't change the number: for a short, "40000" is refused against 32767 before the
// cast. On failure value keeps its old content.
template <class T>
void ExchangeSigned(CDataExchange* pDX, int nIDC, T& value, long long minVal, long long maxVal, UINT prompt) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(ControlText(h), minVal, maxVal, &v)) FailWith(pDX, prompt);
        value = static_cast<T>(v);
    } else {
        AfxSetWindowText(h, std::to_string(static_cast<long long>(value)).c_str());
    }
}

// Unsigned counterpart of ExchangeSigned, with zero as the implied lower limit. The widening cast
// on loading also matters for BYTE, which is a character type: 65 is shown as "65", not as "A".
template <class T>
void ExchangeUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long maxVal, UINT prompt) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!ParseUnsigned(ControlText(h), maxVal, &v)) FailWith(pDX, prompt);
        value = static_cast<T>(v);
    } else {
        AfxSetWindowText(h, std::to_string(static_cast<unsigned long long>(value)).c_str());
    }
}

// Floating-point transfer; digits is the number of significant digits shown on loading. With
// FLT_DIG (6) a float holding 0.1 appears as "0.1"; printed with 15 digits it would show the
// rounding error, 0.100000001490116.
template <class T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(ControlText(h), &v)) FailWith(pDX, AFX_IDP_PARSE_REAL);
        value = static_cast<T>(v);
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        AfxSetWindowText(h, buf);
    }
}

// A range failure: the class library's range prompt with the two bounds.
template <class T>
[[noreturn]] void FailRange(CDataExchange* pDX, UINT prompt, const T& minVal, const T& maxVal,
                            const char* fmt) {
    // fmt must match T as it is passed to a variadic function, which is why the DDV callers cast
    // small types to int or unsigned and float to double before coming here.
    char lo[64], hi[64];
    std::snprintf(lo, sizeof lo, fmt, minVal);
    std::snprintf(hi, sizeof hi, fmt, maxVal);
    CString text;
    AfxFormatString2(text, prompt, lo, hi);
    AfxMessageBox(text, MB_ICONEXCLAMATION, prompt);
    pDX->Fail();
}

}  // namespace

// The exception is allocated on the heap and thrown by pointer, so whoever catches it must call
// Delete on it, as UpdateData does.
void AfxThrowUserException() {
    throw new CUserException;
}

// Writes only when the text differs, so reloading unchanged data doesn't cause a repaint, a change
// notification or a lost caret position. A null string counts as empty, and a null window is
// ignored.
void AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew) {
    if (!hWndCtrl) return;
    std::string wanted = lpszNew ? lpszNew : "";
    if (ControlText(hWndCtrl) != wanted) ::SetWindowText(hWndCtrl, wanted.c_str());
}

// ---------------------------------------------------------------------------------------
// CDataExchange and UpdateData.

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Finds the control and makes it the current one for Fail and the DDV functions. If it is missing,
// the exchange is aborted without a prompt and the previously recorded control stays in place.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND h = ::GetDlgItem(SafeHwnd(m_pDlgWnd), nIDC);
    if (!h) {
        char trace[80];
        std::snprintf(trace, sizeof trace, "data exchange: no control with id %d", nIDC);
        ::OutputDebugString(trace);
        AfxThrowUserException();
    }
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return h;
}

// The edit flag has to be set after PrepareCtrl, which clears it. It lets Fail select the text and
// lets DDV_MaxChars set a typing limit.
HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

// Ends the exchange by throwing. Only when saving does it first move the focus to the last
// prepared control; for an edit, the range 0 to -1 selects the whole text so that the user can
// type over it.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl) {
        HWND h = ::GetDlgItem(SafeHwnd(m_pDlgWnd), static_cast<int>(m_idLastControl));
        if (h) {
            ::SetFocus(h);
            if (m_bEditLastControl) ::SendMessage(h, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

// Returns TRUE only if DoDataExchange ran to its end. There is no rollback: when the third field
// fails on saving, the first two variables already hold their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // Deleted without a report, since the DDX or DDV that failed on bad input has already
        // shown its prompt. This handler must stay ahead of the general one, which would otherwise
        // catch the exception and show a second message.
        e->Delete();
        return FALSE;
    } catch (CException* e) {
        // Another class-library exception inside an exchange: reported, the exchange failed.
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// The default exchanges nothing, so UpdateData succeeds on a window that doesn't override it.
void CWnd::DoDataExchange(CDataExchange*) {}

// ---------------------------------------------------------------------------------------
// DDX.

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Attaching happens once, in whichever direction runs first. Later calls return here and leave
    // the recorded control unchanged.
    if (rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h)) {
        ::OutputDebugString("DDX_Control: the control already has a C++ object");
        AfxThrowUserException();
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(h).c_str();
    else
        AfxSetWindowText(h, value);
}

// nMaxLen counts the terminator: with 8, at most 7 characters are stored. The control is prepared
// before the argument check, so it is recorded even when nothing is transferred.
void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!value || nMaxLen <= 0) return;
    if (pDX->m_bSaveAndValidate)
        ::GetWindowText(h, value, nMaxLen);
    else
        AfxSetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
    ExchangeUnsigned(pDX, nIDC, value, 255, AFX_IDP_PARSE_BYTE);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
    ExchangeSigned(pDX, nIDC, value, std::numeric_limits<short>::min(), std::numeric_limits<short>::max(),
                   AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeSigned(pDX, nIDC, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                   AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    ExchangeUnsigned(pDX, nIDC, value, std::numeric_limits<UINT>::max(), AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    ExchangeSigned(pDX, nIDC, value, std::numeric_limits<long>::min(), std::numeric_limits<long>::max(),
                   AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value) {
    ExchangeUnsigned(pDX, nIDC, value, std::numeric_limits<unsigned long>::max(), AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    ExchangeReal(pDX, nIDC, value, FLT_DIG);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    ExchangeReal(pDX, nIDC, value, DBL_DIG);
}

// The values are the button states: 0 unchecked, 1 checked, 2 indeterminate. Loading any other
// number changes the caller's variable to 0 as well as the button.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    } else {
        if (value < 0 || value > 2) value = 0;
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

// value is the zero-based position among the radio buttons of the group, so with the second of
// three checked it becomes 1. It stays -1 when none is checked, and loading -1 clears them all.
// nIDC must name the first button of the group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = -1;
    // The group runs from nIDC through the following siblings up to the next WS_GROUP.
    int index = 0;
    for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // The first control normally carries WS_GROUP itself, so it is exempt from the test;
        // otherwise the walk would end before it began.
        if (c != h && (::GetWindowLong(c, GWL_STYLE) & WS_GROUP)) break;
        UINT code = static_cast<UINT>(::SendMessage(c, WM_GETDLGCODE, 0, 0));
        // Other controls between the buttons, such as a label or an edit, are passed over without
        // advancing index, so they don't shift the numbering.
        if (!(code & DLGC_RADIOBUTTON)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// Saving copies the selected item, or empties value when nothing is selected. Loading selects the
// first item that begins with value, ignoring case, so "Red" may select "Reddish"; without a match
// the selection stays as it was.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int sel = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
        if (sel < 0) {
            value.Empty();
            return;
        }
        int n = static_cast<int>(::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
        // The extra byte holds the terminator that LB_GETTEXT writes. The lower bound of 0 keeps
        // an error result of -1 from turning into a wrong size.
        std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
        ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
        value = text.c_str();
    } else {
        ::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    }
}

// Differs from DDX_LBString only on loading, where the whole item must match instead of its
// beginning. Without a match the current selection stays.
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bSaveAndValidate) {
        DDX_LBString(pDX, nIDC, value);
        return;
    }
    HWND h = pDX->PrepareCtrl(nIDC);
    LRESULT i = ::SendMessage(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    if (i >= 0) ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

// -1 stands for no selection in both directions: it is stored when nothing is selected, and
// loading it clears the selection.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The low two bits hold the combo box kind. The simple and drop-down kinds have an edit
        // whose text may not be in the list, so their window text is taken; a drop-down list is
        // read through its selected entry instead.
        if ((::GetWindowLong(h, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) {
            value = ControlText(h).c_str();
            return;
        }
        int sel = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
        if (sel < 0) {
            value.Empty();
            return;
        }
        int n = static_cast<int>(::SendMessage(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0));
        std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
        ::SendMessage(h, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
        value = text.c_str();
    } else if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR) {
        // No entry starts so: the edit shows the text (a drop-down list ignores it).
        AfxSetWindowText(h, value);
    }
}

// Saving is the same as in DDX_CBString. Loading needs an entry equal to the whole text, so "Red"
// doesn't select "Reddish"; if there is none, the text goes to the edit part.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bSaveAndValidate) {
        DDX_CBString(pDX, nIDC, value);
        return;
    }
    HWND h = pDX->PrepareCtrl(nIDC);
    LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    if (i >= 0)
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    else
        AfxSetWindowText(h, value);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(h, SB_CTL);
    else
        ::SetScrollPos(h, SB_CTL, value, TRUE);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, TBM_GETPOS, 0, 0));
    else
        ::SendMessage(h, TBM_SETPOS, TRUE, value);
}

// When the picker has no date set, or value can't be turned into a system time, the receiving side
// is left as it was. The COleDateTime overload can carry the empty state instead.
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        SYSTEMTIME st{};
        if (::SendMessage(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            value = CTime(st);
    } else {
        SYSTEMTIME st{};
        if (value.GetAsSystemTime(st))
            ::SendMessage(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        SYSTEMTIME st{};
        LRESULT r = ::SendMessage(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        // The three results map to the status of value: a date, null when the picker's check box
        // is cleared, and invalid on an error. Loading a null value clears the box again.
        if (r == static_cast<LRESULT>(GDT_VALID))
            value = COleDateTime(st);
        else if (r == static_cast<LRESULT>(GDT_NONE))
            value.SetStatus(COleDateTime::null);
        else
            value.SetStatus(COleDateTime::invalid);
    } else if (value.GetStatus() == COleDateTime::null) {
        ::SendMessage(h, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    } else {
        SYSTEMTIME st{};
        if (value.GetAsSystemTime(st))
            ::SendMessage(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
}

// A month calendar selects a day only, so the saved time of day is midnight. If the control
// reports no selection, value is unchanged.
void DDX_MonthCalCtrl(CDataExchange* pDX, int nIDC, CTime& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st{};
    if (pDX->m_bSaveAndValidate) {
        if (::SendMessage(h, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)))
            value = CTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
    } else if (value.GetAsSystemTime(st)) {
        ::SendMessage(h, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    }
}

void DDX_MonthCalCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st{};
    if (pDX->m_bSaveAndValidate) {
        if (::SendMessage(h, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)))
            value = COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
    } else if (value.GetAsSystemTime(st)) {
        ::SendMessage(h, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    }
}

// The control packs its four fields into one 32-bit number with the first field in the highest
// byte, and writes it straight into value.
void DDX_IPAddress(CDataExchange* pDX, int nIDC, DWORD& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        ::SendMessage(h, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value));
    else
        ::SendMessage(h, IPM_SETADDRESS, 0, static_cast<LPARAM>(value));
}

// ---------------------------------------------------------------------------------------
// DDV.

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        // Loading: the edit takes no more than that.
        if (pDX->m_idLastControl && pDX->m_bEditLastControl) {
            HWND h = ::GetDlgItem(SafeHwnd(pDX->m_pDlgWnd), static_cast<int>(pDX->m_idLastControl));
            if (h) ::SendMessage(h, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        }
        return;
    }
    // A length equal to the limit passes: with nChars 5, five characters are accepted and six
    // fail.
    if (value.GetLength() > nChars) {
        char n[32];
        std::snprintf(n, sizeof n, "%d", nChars);
        CString text;
        AfxFormatString1(text, AFX_IDP_PARSE_STRING_SIZE, n);
        AfxMessageBox(text, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        pDX->Fail();
    }
}

// As in the other DDV_MinMax functions, both bounds are allowed values and loading isn't checked.
// The bounds are widened to unsigned so that they print as numbers through "%u".
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, static_cast<unsigned>(minVal), static_cast<unsigned>(maxVal),
                  "%u");
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, static_cast<int>(minVal), static_cast<int>(maxVal), "%d");
}
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, minVal, maxVal, "%d");
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, minVal, maxVal, "%ld");
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, minVal, maxVal, "%u");
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, static_cast<unsigned>(minVal), static_cast<unsigned>(maxVal),
                  "%u");
}
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, AFX_IDP_PARSE_REAL_RANGE, static_cast<double>(minVal), static_cast<double>(maxVal),
                  "%g");
}
// The comparison uses the full bounds, but "%g" prints six significant digits, so a bound of
// 1234567 reads 1.23457e+06 in the prompt.
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, AFX_IDP_PARSE_REAL_RANGE, minVal, maxVal, "%g");
}
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    // Loading: the slider takes the range; saving: the position must lie in it.
    if (!pDX->m_bSaveAndValidate) {
        if (pDX->m_idLastControl) {
            // The slider is found through the recorded control, so DDX_Slider must come just
            // before this call. The minimum is set without a redraw and the maximum with one, so
            // the slider is repainted once for both.
            HWND h = ::GetDlgItem(SafeHwnd(pDX->m_pDlgWnd), static_cast<int>(pDX->m_idLastControl));
            if (h) {
                ::SendMessage(h, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(minVal));
                ::SendMessage(h, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(maxVal));
            }
        }
        return;
    }
    if (value < minVal || value > maxVal)
        FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, static_cast<unsigned>(minVal), static_cast<unsigned>(maxVal),
                  "%u");
}
