#pragma once
// One item of a news ticker, as the ticker's users build it on the kit: a time label and a
// title button sized to their texts; a press on the title sends "click" from the item (interface
// "DUI_CTR_CHILDNEWSBAR") and is consumed. Shared by the kit's user tests and the ticker
// benchmark.

#include "duilib/UIlib.h"

#include <string_view>

namespace duitest {

class NewsTickerItem : public DuiLib::CHorizontalLayoutUI {
public:
    NewsTickerItem() {
        SetPadding(RECT{0, 0, 40, 0});
        m_time = new DuiLib::CLabelUI;
        m_time->SetPadding(RECT{0, 0, 12, 0});
        m_time->SetTextColor(0xFFA5A5A5);
        Add(m_time);
        m_title = new DuiLib::CButtonUI;
        m_title->SetHotTextColor(0xFFFFC832);
        m_title->SetTextColor(0xFFE0E0E0);
        m_title->OnEvent += DuiLib::MakeDelegate(this, &NewsTickerItem::OnTitleEvent);
        Add(m_title);
    }
    LPVOID GetInterface(LPCTSTR name) override {
        if (std::string_view(name) == "DUI_CTR_CHILDNEWSBAR") return this;
        return DuiLib::CHorizontalLayoutUI::GetInterface(name);
    }
    void SetNews(const char* time, const char* title) {
        m_time->SetText(time);
        m_title->SetText(title);
        HDC dc = m_pManager->GetPaintDC();
        const int tw = DuiLib::CRenderEngine::GetTextSize(dc, m_pManager, time, m_time->GetFont(), 0).cx;
        const int bw = DuiLib::CRenderEngine::GetTextSize(dc, m_pManager, title, m_title->GetFont(), 0).cx;
        m_time->SetFixedWidth(tw);
        m_title->SetFixedWidth(bw);
        SetFixedWidth(tw + bw);
    }
    DuiLib::CButtonUI* Title() const { return m_title; }

private:
    bool OnTitleEvent(void* param) {
        if (static_cast<DuiLib::TEventUI*>(param)->Type != DuiLib::UIEVENT_BUTTONDOWN) return true;
        m_pManager->SendNotify(this, DuiLib::DUI_MSGTYPE_CLICK);
        return false;
    }
    DuiLib::CLabelUI* m_time;
    DuiLib::CButtonUI* m_title;
};

}  // namespace duitest
