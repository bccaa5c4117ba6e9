#pragma once
// CHisKQuotes: the reduced K-line controller. A chart module on the drawing-tools chart base
// that shows one security in the ten periods of the main controller, always in two panes (a
// price pane with "MA" and a volume pane with "VOL"), under a title strip with the stock's
// name, the period and the last change. The up and down arrows zoom, "08" steps through the
// periods. It requests and parses the same period data as the main controller (2012 day and
// 5-minute pages, 2115 one-minute bars) and, for precious metals, the day pages of 3808; its
// prices are never adjusted for ex-rights. Settings: "config_HisQuotes.ini" [HisKQuotes].
//
// A host drives it as any module: init, Size, SetStockID, RequestData (SetStockID does not
// request), ProcData, Draw, KeyDown and Input. User-interface thread only.

#include "src/periodchart/HisKModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/MinutePages.h"
#include "src/periodchart/RequestWait.h"

#include "outside/sketchpad/ToolChart.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <string>
#include <vector>

class CClientSocket;

class CHisKQuotes : public CToolChart, public CHisKOwner {
public:
    static constexpr short kStartBars = 40;
    static constexpr short kMinZoomBars = 25;
    static constexpr short kMaxZoomStepBars = 40;
    static constexpr short kExtraBars = 210;  // bars asked beyond those on screen
    static constexpr short kMetalsExtraBars = 200;
    static constexpr int kMaxMinuteRecords = 241;
    static constexpr int kMainWeight = 550;
    static constexpr int kVolumeWeight = 350;

    CHisKQuotes();
    ~CHisKQuotes() override;
    CHisKQuotes(const CHisKQuotes&) = delete;
    CHisKQuotes& operator=(const CHisKQuotes&) = delete;

    // ---- CModule ----
    void init() override;
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    int KeyDown(UINT key) override;
    int Input(CString text) override;
    void LButtonDown(CPoint pt) override;
    void LButtonUp(CPoint pt) override;
    void MouseMove(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int all) override;
    void ProcData(int redraw) override;
    void SetStockID(LONG id) override;
    int OnCmdMsg(UINT id) override;
    void ChangeInd() override;
    int GetTip(CPoint pt, CStringArray& lines) override;

    // ---- CToolChart ----
    short X2Pos(int x) override;
    int Pos2X(short pos) override;  // also the panes' (CHisKOwner)
    LONG X2Time(int x) override;
    int Time2X(LONG time) override;
    float Y2Value(int y) override;
    int Value2Y(float value) override;
    int XXHG(short first, short end, float& a, float& b, float& c, float& d) override;
    CRect GetChartRect() override;
    void ShowStat(CRect& rc) override;
    int ToolType() override;

    // ---- CHisKOwner ----
    int IsFixedMode() override;
    float WidthPerPos() override;

    // ---- panes and layout ----
    void CreateChart();
    void DeleteChart();
    void SizeChart();
    void DrawAxe(CDC* pDC, int erase);
    void Redraw();
    // The title's text runs after the name and period: {text, colour entry}.
    std::vector<std::pair<CString, int>> TitleChange() const;

    // ---- requests and replies ----
    void RequestPeriodData();
    void RequestDataGjs();
    void RequestData_1Minute();
    // The separate precious-metals minute series (3809 one minute, 38013 five minutes).
    void RequestData_1MinuteGjs();
    void RequestData_5MinuteGjs();
    void RemoveData_1Minute();
    void RemoveData_GJS1Minute(int cancel);
    void RemoveData_GJS5Minute(int cancel);
    // Replies as the slots hold them (quote server: the body; precious metals: the whole frame
    // from its header on); false when dropped.
    bool TakePeriodReply(const char* body, size_t length, int redraw);
    bool TakeGjsDayReply(const char* frame, size_t length, int redraw);
    bool TakeOneMinuteReply(const char* body, size_t length);
    // A 3809 (oneMinute) or 38013 answer.
    bool TakeGjsSeries(const char* frame, size_t length, bool oneMinute);
    void ProcDataGjs(int redraw);
    void ProcData_1MinuteGjs();
    void ProcData_5MinuteGjs();
    void Data_1Minute();

    // ---- series ----
    void AllocMem();
    void Change();
    void CalcWant();
    void CalcDraw();
    void CalcDrawDays();
    void ChangeDataType(short period);
    // Gives up the period-data request that has gone unanswered for
    // periodchart::RequestWait::s_dwTimeout (the user acts again meanwhile).
    void GiveUpUnansweredRequest();
    void Fresh(short first, short last, int force, int redraw);
    int GetStartCQ(LONG date, CPowerData& out);
    int GetNextCQ(int index, CPowerData& out, int direction);
    int Calc(short first, short end);
    void MakeMaxMin();
    bool IsSamePeriod(int64_t t1, int64_t t2) const;
    CHisKModule* Pane(int i) const { return m_panes[static_cast<size_t>(i)]; }
    int PaneCount() const { return static_cast<int>(m_panes.size()); }

    // ---- fields ----
    float m_fPreClose = 1.0f;
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    int m_bIndex = 0;
    std::vector<CHisDay> m_Source;  // loaded bars at server index + shift
    std::vector<CHisDay> m_Drawn;   // one bar per period group (CHisKOwner::m_pBars)
    short m_nTotal = -1;
    short m_nLoadFirst = 0;
    short m_nLoadEnd = 0;
    int m_nKLineType = 1;
    int m_nChartNum = 2;
    short m_nValidFirst = -1;
    short m_nValidEnd = -1;
    std::vector<periodchart::PeriodRun> m_Map;
    short m_nShift = 0;
    short m_nSaveEnd = 0;
    short m_nSaveCount = 0;
    short m_nWant = 0;
    CRect m_rcTitle;
    std::vector<CHisKModule*> m_panes;  // owned
    short m_nScreenBars = kStartBars;
    DWORD m_dwPeriodID = 0;
    DWORD m_dw1MinID = 0;
    DWORD m_dwGjsDayID = 0;
    DWORD m_dwGjs1MinID = 0;
    DWORD m_dwGjs5MinID = 0;
    DWORD m_dwOldest1Min = 0;
    int m_nRightMargin = 3;
    int m_bGjs = 0;
    CRect m_rcArea;  // the panes' area, without the price strip at the right
    int m_bSettingsRead = 0;
    periodchart::RequestWait m_LoadWait;  // of the outstanding period-data request (m_bLoading)
    // The precious-metals 1-minute pages of a past day, gathered until the fourth has arrived.
    periodchart::GjsMinuteWork m_GjsWork;

private:
    CClientSocket* QuoteSocket() const;
    CClientSocket* MetalsSocket() const;
    bool ShortPrices() const;
    // Keeps CHisKOwner's view of the drawn bars in step with the arrays.
    void SyncOwner();
    // The common tail of the period and metals day replies (steps 5 to 8).
    // Places a page of minute bars and regroups; keepAnchor saves the view anchor first.
    bool PlaceMinutes(bool update, const std::vector<CHisDay>& bars, int windowTotal, int newest,
                      bool keepAnchor);
    bool StoreDayRecords(int16_t total, int16_t start, bool update, const std::vector<CHisDay>& bars,
                         int extra, int redraw, bool metals);
};
