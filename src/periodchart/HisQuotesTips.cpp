// The K-line controller's bar texts (date text, bar tip, ex-rights tip) and its three tooltips:
// ex-rights marks, trade-system signals and information-mine items (tool 1), indicator tips
// (tool 2) and the bar under the pointer (tool 3). Which subject each tooltip last showed is
// kept once for the whole process, so a tip is sent again only when its subject changes.
#include "src/periodchart/HisQuotes.h"

#include "src/formulakit/Indicator.h"
#include "src/widgets/ToolTipCtrlEx.h"

#include "platform/afx/ToolTip.h"
#include "platform/afx/Wnd.h"
#include "platform/core/NumberCast.h"
#include "platform/user/Input.h"
#include "platform/user/Msg.h"
#include "platform/user/Window.h"

#include <chrono>

using namespace periodchart;

namespace periodchart {

namespace {

// The owner-drawn tooltip behind each of the controller's tools.
class OwnerDrawnToolTip : public IHisToolTip {
public:
    bool HasWindow() override { return ::IsWindow(m_tip.m_hWnd) != FALSE; }
    void Create(CWnd* parent, const CRect& rc, UINT toolId) override {
        if (!m_tip.Create(parent, TTS_ALWAYSTIP | TTS_NOPREFIX)) return;
        m_tip.SetMaxTipWidth(500);
        m_tip.SetDelayTime(TTDT_AUTOPOP, 30000);
        m_tip.Activate(TRUE);
        m_tip.AddTool(parent, "", &rc, toolId);
    }
    void UpdateTipText(const CString& text, CWnd* parent, UINT toolId) override {
        if (HasWindow()) m_tip.UpdateTipText(text, parent, toolId);
    }
    void SetToolRect(CWnd* parent, UINT toolId, const CRect& rc) override {
        if (HasWindow()) m_tip.SetToolRect(parent, toolId, &rc);
    }
    void RelayEvent(MSG* msg) override {
        if (HasWindow()) m_tip.RelayEvent(msg);
    }

private:
    CToolTipCtrlEx m_tip;
};

ToolTipMaker& Maker() {
    static ToolTipMaker maker;
    return maker;
}

}  // namespace

void SetToolTipMaker(ToolTipMaker maker) {
    Maker() = std::move(maker);
}

std::unique_ptr<IHisToolTip> MakeToolTip() {
    if (Maker()) return Maker()();
    return std::make_unique<OwnerDrawnToolTip>();
}

}  // namespace periodchart

namespace {

const char* const kWeekdays[7] = {"日", "一", "二", "三", "四", "五", "六"};

// The weekday (0 Sunday) of a yyyymmdd date, or -1 when the date is not a calendar date.
int Weekday(int64_t date) {
    using namespace std::chrono;
    const int y = static_cast<int>(date / 10000);
    const unsigned m = static_cast<unsigned>(date / 100 % 100);
    const unsigned d = static_cast<unsigned>(date % 100);
    if (y < 1900 || m < 1 || m > 12 || d < 1 || d > 31) return -1;
    const year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok()) return -1;
    return static_cast<int>(weekday{sys_days{ymd}}.c_encoding());
}

}  // namespace

CString CHisQuotes::turn_date_to_str(int period, LONG key) const {
    const int64_t k = static_cast<uint32_t>(key);
    CString text;
    if (period >= kPeriodDay && period <= kPeriodYear)
        text.Format("%04ld/%02ld/%02ld", static_cast<long>(k / 10000), static_cast<long>(k / 100 % 100),
                    static_cast<long>(k % 100));
    else
        text.Format("%02ld/%02ld/%02ld:%02ld", static_cast<long>(k / 1000000 % 100),
                    static_cast<long>(k / 10000 % 100), static_cast<long>(k % 10000 / 100),
                    static_cast<long>(k % 100));
    return text;
}

CString CHisQuotes::GetTooKlineTipInfo(int index) const {
    if (index < 0 || index >= m_nCount || static_cast<size_t>(index) >= m_Drawn.size()) return CString();
    const CHisDay& b = m_Drawn[static_cast<size_t>(index)];
    CString text;
    CString line;
    if (IsDayBased()) {
        const int64_t k = KeyOf(b);
        const int weekday = Weekday(k);
        if (weekday >= 0) text = kWeekdays[weekday];
        line.Format("%04ld/%02ld/%02ld\n", static_cast<long>(k / 10000), static_cast<long>(k / 100 % 100),
                    static_cast<long>(k % 100));
    } else {
        line = turn_date_to_str(m_nPeriod, b.m_lDate) + "\n";
    }
    text += line;
    line.Format("开盘:%.02f\n最高:%.02f\n最低:%.02f\n收盘:%.02f\n", b.m_fOpen, b.m_fHigh, b.m_fLow,
                b.m_fClose);
    text += line;
    const float p = b.m_fPreClose;
    const float change = b.m_fClose - p;
    // The change in percent needs a previous close to divide by, as the amplitude does.
    if (p > 0.0001f) {
        line.Format(m_bPrice3Decimal ? "涨幅:%.03f(%.02f%%)\n" : "涨幅:%.02f(%.02f%%)\n", change,
                    change / p * 100);
    } else {
        line.Format(m_bPrice3Decimal ? "涨幅:%.03f(-)\n" : "涨幅:%.02f(-)\n", change);
    }
    text += line;
    if (p > 0.0001f)
        line.Format("振幅:%.02f%%(宽%.02f%%)\n", (b.m_fHigh - b.m_fLow) / p * 100,
                    (b.m_fOpen - b.m_fClose) / p * 100);
    else
        line = "振幅:0.00%(0.00%)\n";
    text += line;
    const float v = b.m_fVolume;
    if (m_bHandUnit)
        line.Format("成交量:%ld股\n", platform::ClampedTruncate<long>(v));
    else if (m_bZQ)
        line.Format("成交量:%ld\n", platform::ClampedTruncate<long>(v / 10 + 0.5f));
    else
        line.Format("成交量:%ld手\n", platform::ClampedTruncate<long>(v / 100 + 0.05f));
    text += line;
    const float t = b.m_fAmount / 10000;
    if (t > 10000)
        line.Format("成交额:%.02f亿\n", t / 10000);
    else
        line.Format("成交额:%.02f万\n", t);
    text += line;
    const float f = GetFloatShares(b);
    if (f > 0.05f) {
        float turnover;
        if (!m_bHandUnit)
            turnover = v / (f * 100);
        else if (m_bZQ)
            turnover = v / (f * 10);
        else
            turnover = v / f;
        line.Format("换手率:%.02f%%\n", turnover);
        text += line;
        if (f >= 10000)
            line.Format("流通股:%.2f亿\n", f / 10000);
        else
            line.Format("流通股:%0.02f万\n", f);
        text += line;
    }
    return text;
}

CString CHisQuotes::GetToolTipText_CQ(int index) const {
    if (index < 0 || index >= m_Power.GetSize()) return CString();
    const CPowerData& r = m_Power[index];
    const int y = static_cast<int>(r.m_lDate / 10000);
    const int m = static_cast<int>(r.m_lDate / 100 % 100);
    const int d = static_cast<int>(r.m_lDate % 100);
    CString text;
    CString line;
    text.Format("除权,除息: %4d/%02d/%02d", y, m, d);
    bool any = false;
    if (r.m_fBonus > 0) {
        line.Format("\r\n每10股送%.3f股", r.m_fBonus);
        text += line;
        any = true;
    }
    if (r.m_fRights > 0 && r.m_fRightsPrice > 0) {
        line.Format("\r\n每10股配%.3f股,配股价%.3f元", r.m_fRights, r.m_fRightsPrice);
        text += line;
        any = true;
    }
    if (r.m_fCash > 0) {
        line.Format("\r\n每10股派现金%.3f元", r.m_fCash);
        text += line;
        any = true;
    }
    if (!any && r.m_fTotalShares > 0 && r.m_fFloatShares > 0) {
        text.Format("股本变化: %4d/%02d/%02d", y, m, d);
        line.Format("\r\n变化后总股本  : %.0f万", r.m_fTotalShares);
        text += line;
        line.Format("\r\n变化后流通股本: %.0f万", r.m_fFloatShares);
        text += line;
    }
    return text;
}

void CHisQuotes::UpdateToolTips(CPoint pt) {
    CWnd* parent = HostWindow();
    if (m_arrChart.GetSize() == 0) return;
    const CRect none(0, 0, 0, 0);
    auto show = [&](int tip, const CString& text) {
        if (!m_pToolTip[tip]) return;
        m_pToolTip[tip]->UpdateTipText(text, parent, static_cast<UINT>(tip + 1));
        m_pToolTip[tip]->SetToolRect(parent, static_cast<UINT>(tip + 1), m_rect);
    };
    auto hide = [&](int tip) {
        if (m_pToolTip[tip]) m_pToolTip[tip]->SetToolRect(parent, static_cast<UINT>(tip + 1), none);
    };
    auto relay = [&](int tip) {
        if (!m_pToolTip[tip] || !m_pToolTip[tip]->HasWindow() || !parent) return;
        CPoint at = pt;
        if (m_runing_layout_flag) {
            ::GetCursorPos(&at);
            parent->ScreenToClient(&at);
        }
        MSG msg{};
        msg.hwnd = parent->m_hWnd;
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MAKELPARAM(at.x, at.y);
        msg.pt = at;
        m_pToolTip[tip]->RelayEvent(&msg);
    };

    bool toolOneShown = false;
    if (!m_bCursor) {
        for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
            CHisChartModule* pane = Pane(i);
            if (!pane->m_bMainChart) continue;
            int index = -1;
            const bool cq = pane->PtInCQ(pt, index) != 0;
            if (s_tip.cq == -1 && cq) {
                // A mark that stands for several records shows each one's text.
                int first = index;
                int records = 1;
                if (!pane->CQMarkAt(pt, first, records) || first != index) records = 1;
                CString text = GetToolTipText_CQ(index);
                for (int k = index + 1; k < index + records; ++k) text += "\r\n" + GetToolTipText_CQ(k);
                show(0, text);
                s_tip.cq = index;
                toolOneShown = true;
            } else if (s_tip.cq != -1 && !cq) {
                hide(0);
                s_tip.cq = -1;
            }
            int id = -1;
            CString signal;
            const bool jyxt = pane->PtInJYXT(pt, id, signal) != 0;
            if (s_tip.jyxt == -1 && jyxt) {
                show(0, signal);
                s_tip.jyxt = id;
                toolOneShown = true;
            } else if (s_tip.jyxt != -1 && !jyxt) {
                hide(0);
                s_tip.jyxt = -1;
            }
            break;
        }
    }

    CHisChartModule* first = Pane(0);
    if (!m_bCursor && first->is_need_show_mine_icon()) {
        int index = -1;
        const bool mine = first->PtInInfoMine(pt, index);
        if (mine) {
            if (index != s_tip.mine || !s_tip.mineShown) {
                show(0, m_pPanel ? m_pPanel->GetMineCaption(0, 1, index) : CString());
                s_tip.mineShown = 1;
                toolOneShown = true;
            }
            s_tip.mine = index;
        }
        int diaryIndex = -1;
        const bool diary = !mine && first->PtInMineDiraryRecord(pt, diaryIndex) != 0;
        if (diary) {
            if (diaryIndex != s_tip.diary || !s_tip.mineShown) {
                show(0, m_pPanel ? m_pPanel->GetMineCaption(1, 1, diaryIndex) : CString());
                s_tip.mineShown = 1;
                toolOneShown = true;
            }
            s_tip.diary = diaryIndex;
        }
        if (s_tip.mineShown && !mine && !diary) {
            if (!toolOneShown) hide(0);
            s_tip.mineShown = 0;
        }
    }
    relay(0);

    bool tech = false;
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()) && !tech; ++i) {
        CHisChartModule* pane = Pane(i);
        tagHisTechInfoFile info{};
        if (!pane->m_pInd || !pane->PtInTechTipInfo(pt, info)) continue;
        tech = true;
        if (info.nSerial != s_tip.tech) {
            info.szText[sizeof info.szText - 1] = '\0';
            show(1, info.szText);
        }
        s_tip.tech = info.nSerial;
        s_tip.techShown = 1;
    }
    if (!tech) {
        s_tip.tech = -1;
        hide(1);
        s_tip.techShown = 0;
    }
    relay(1);

    short bar = -1;
    if (first->PtIsInKLine(pt, bar)) {
        if (bar != s_tip.bar && m_nCount > 0 && bar < m_nTotal) show(2, GetTooKlineTipInfo(bar));
        s_tip.bar = bar;
        s_tip.barShown = 1;
    } else {
        s_tip.bar = -1;
        hide(2);
        s_tip.barShown = 0;
    }
    relay(2);
}

void CHisQuotes::HideToolTips() {
    CWnd* parent = HostWindow();
    for (int tip = 0; tip < 3; ++tip) {
        if (!m_pToolTip[tip]) continue;
        if (parent && ::IsWindow(parent->m_hWnd)) {
            // A shown tip goes at once, as when the pointer leaves its tool.
            MSG msg{};
            msg.hwnd = parent->m_hWnd;
            msg.message = WM_MOUSELEAVE;
            m_pToolTip[tip]->RelayEvent(&msg);
        }
        m_pToolTip[tip]->SetToolRect(parent, static_cast<UINT>(tip + 1), CRect(0, 0, 0, 0));
    }
    s_tip = periodchart::TipState{};
}
