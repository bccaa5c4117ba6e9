#include "duilib/UIButton.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

#include <cstring>

namespace DuiLib {

CLabelUI::CLabelUI() : m_uTextStyle(DT_VCENTER | DT_SINGLELINE) {}

LPVOID CLabelUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "Label") == 0) return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}

void CLabelUI::SetTextStyle(UINT style) {
    m_uTextStyle = style;
    Invalidate();
}

void CLabelUI::SetTextColor(DWORD argb) {
    m_dwTextColor = argb;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

void CLabelUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    const std::string_view n = name ? name : "";
    const std::string_view v = value ? value : "";
    if (n == "font")
        SetFont(ParseInt(v));
    else if (n == "align") {
        if (v.find("left") != std::string_view::npos)
            m_uTextStyle = (m_uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
        if (v.find("center") != std::string_view::npos)
            m_uTextStyle = (m_uTextStyle & ~(DT_LEFT | DT_RIGHT)) | DT_CENTER;
        if (v.find("right") != std::string_view::npos)
            m_uTextStyle = (m_uTextStyle & ~(DT_LEFT | DT_CENTER)) | DT_RIGHT;
        if (v.find("top") != std::string_view::npos)
            m_uTextStyle = (m_uTextStyle & ~(DT_BOTTOM | DT_VCENTER)) | DT_TOP;
        if (v.find("vcenter") != std::string_view::npos)
            m_uTextStyle = (m_uTextStyle & ~(DT_TOP | DT_BOTTOM)) | DT_VCENTER;
        if (v.find("bottom") != std::string_view::npos)
            m_uTextStyle = (m_uTextStyle & ~(DT_TOP | DT_VCENTER)) | DT_BOTTOM;
        Invalidate();
    } else if (n == "endellipsis") {
        m_uTextStyle = ParseBool(v) ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS);
    } else if (n == "textcolor")
        SetTextColor(ParseColor(v));
    else if (n == "disabledtextcolor")
        SetDisabledTextColor(ParseColor(v));
    else if (n == "textpadding")
        SetTextPadding(ParseRect(v));
    else
        CControlUI::SetAttribute(name, value);
}

void CLabelUI::DrawLabelText(HDC hDC, DWORD argb) {
    if (m_sText.IsEmpty()) return;
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    if (argb == 0) argb = 0xFF000000;
    if (!IsEnabled() && m_dwDisabledTextColor != 0) argb = m_dwDisabledTextColor;
    CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText.GetString(), argb, m_iFont, m_uTextStyle);
}

void CLabelUI::PaintText(HDC hDC) {
    DrawLabelText(hDC, m_dwTextColor);
}

CButtonUI::CButtonUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

LPVOID CButtonUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "Button") == 0) return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(name);
}

bool CButtonUI::Activate() {
    if (!CLabelUI::Activate()) return false;
    if (m_pManager) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
        // The click's receivers may have deleted this button.
        if (!m_pManager || !m_pManager->IsLive(this)) return false;
        FireTrigger();
    }
    return true;
}

void CButtonUI::SetNormalImage(LPCTSTR desc) {
    m_sNormalImage = desc;
    Invalidate();
}

void CButtonUI::SetHotImage(LPCTSTR desc) {
    m_sHotImage = desc;
    Invalidate();
}

void CButtonUI::SetPushedImage(LPCTSTR desc) {
    m_sPushedImage = desc;
    Invalidate();
}

void CButtonUI::SetDisabledImage(LPCTSTR desc) {
    m_sDisabledImage = desc;
    Invalidate();
}

void CButtonUI::SetEnabled(bool enable) {
    CLabelUI::SetEnabled(enable);
    if (!enable) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (::PtInRect(&m_rcItem, event.ptMouse))
                    m_uButtonState |= UISTATE_PUSHED;
                else
                    m_uButtonState &= ~UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                const bool inside = ::PtInRect(&m_rcItem, event.ptMouse) != FALSE;
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (inside) Activate();
            }
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        default:
            CLabelUI::DoEvent(event);
    }
}

void CButtonUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    const std::string_view n = name ? name : "";
    const std::string_view v = value ? value : "";
    if (n == "normalimage")
        SetNormalImage(value);
    else if (n == "hotimage")
        SetHotImage(value);
    else if (n == "pushedimage")
        SetPushedImage(value);
    else if (n == "disabledimage")
        SetDisabledImage(value);
    else if (n == "hotbkcolor")
        SetHotBkColor(ParseColor(v));
    else if (n == "pushedbkcolor")
        m_dwPushedBkColor = ParseColor(v);
    else if (n == "hottextcolor")
        SetHotTextColor(ParseColor(v));
    else if (n == "pushedtextcolor")
        SetPushedTextColor(ParseColor(v));
    else
        CLabelUI::SetAttribute(name, value);
}

void CButtonUI::PaintBkColor(HDC hDC) {
    DWORD color = m_dwBackColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor != 0)
        color = m_dwPushedBkColor;
    else if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) && m_dwHotBkColor != 0)
        color = m_dwHotBkColor;
    CRenderEngine::DrawColor(hDC, m_rcItem, color);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    const CDuiString* image = &m_sNormalImage;
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty())
        image = &m_sDisabledImage;
    else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty())
        image = &m_sPushedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty())
        image = &m_sHotImage;
    if (!image->IsEmpty()) DrawImage(hDC, image->GetString());
}

void CButtonUI::PaintText(HDC hDC) {
    DWORD color = m_dwTextColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor != 0)
        color = m_dwPushedTextColor;
    else if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) && m_dwHotTextColor != 0)
        color = m_dwHotTextColor;
    DrawLabelText(hDC, color);
}

COptionUI::~COptionUI() {
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName.GetString(), this);
}

LPVOID COptionUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "Option") == 0) return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    if (manager != m_pManager && m_pManager && !m_sGroupName.IsEmpty())
        m_pManager->RemoveOptionGroup(m_sGroupName.GetString(), this);
    CButtonUI::SetManager(manager, parent, init);
    if (manager && !m_sGroupName.IsEmpty()) manager->AddOptionGroup(m_sGroupName.GetString(), this);
}

void COptionUI::SetGroup(LPCTSTR group) {
    const CDuiString name = group ? group : "";
    if (name == m_sGroupName) return;
    if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->RemoveOptionGroup(m_sGroupName.GetString(), this);
    m_sGroupName = name;
    if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->AddOptionGroup(m_sGroupName.GetString(), this);
}

void COptionUI::Selected(bool selected) {
    if (m_bSelected == selected) return;
    m_bSelected = selected;
    Invalidate();
    if (!m_pManager) return;
    if (!m_sGroupName.IsEmpty()) {
        if (!m_bSelected) return;
        if (CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName.GetString()))
            for (int i = 0; i < group->GetSize(); ++i) {
                auto* other = static_cast<COptionUI*>(group->GetAt(i));
                if (other != this && other->m_bSelected) {
                    other->m_bSelected = false;
                    other->Invalidate();
                }
            }
    }
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
}

void COptionUI::AllNoSelect() {
    if (m_pManager && !m_sGroupName.IsEmpty())
        if (CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName.GetString()))
            for (int i = 0; i < group->GetSize(); ++i) {
                auto* option = static_cast<COptionUI*>(group->GetAt(i));
                option->m_bSelected = false;
                option->Invalidate();
            }
    m_bSelected = false;
    Invalidate();
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    if (!m_sGroupName.IsEmpty())
        Selected(true);
    else
        Selected(!m_bSelected);
    return true;
}

void COptionUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    const std::string_view n = name ? name : "";
    const std::string_view v = value ? value : "";
    if (n == "group")
        SetGroup(value);
    else if (n == "selected")
        Selected(ParseBool(v));
    else if (n == "selectedimage")
        SetSelectedImage(value);
    else if (n == "selectedbkcolor")
        SetSelectedBkColor(ParseColor(v));
    else if (n == "selectedtextcolor")
        SetSelectedTextColor(ParseColor(v));
    else
        CButtonUI::SetAttribute(name, value);
}

void COptionUI::PaintBkColor(HDC hDC) {
    if (m_bSelected && m_dwSelectedBkColor != 0)
        CRenderEngine::DrawColor(hDC, m_rcItem, m_dwSelectedBkColor);
    else
        CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected && !m_sSelectedImage.IsEmpty())
        DrawImage(hDC, m_sSelectedImage.GetString());
    else
        CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
    if (m_bSelected && m_dwSelectedTextColor != 0)
        DrawLabelText(hDC, m_dwSelectedTextColor);
    else
        CButtonUI::PaintText(hDC);
}

}  // namespace DuiLib
