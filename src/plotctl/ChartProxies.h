/*
 * Lets a client compile against the chart facades without any control header, and defines the
 * three item records that the scatter, star and price radar facades take by value. Each facade
 * comes down to a virtual destructor and one protected pointer, so its size stays the same however
 * its control changes. The record sizes are checked at compile time, because a client built with
 * another layout would have its fields read from the wrong offsets.
 */
#pragma once
// The exported facades of the chart controls: what outside clients construct and call. A facade
// owns its control from construction to destruction (a null control when it could not be
// allocated) and forwards every call to the control's operation of the same name; with a null
// control, calls with an int result give 0 (-1 for CProxy_TabCtrl::AddItem and GetActiveId) and
// the others do nothing. Facades are not copied: two facades never own one control.

#include "src/plotctl/ChartRecords.h"

#include "platform/core/Collections.h"
#include "platform/core/Geometry.h"

// These appear here only behind pointers and references, so a declaration is enough. A client that
// creates a CString or CTime needs the full definition; CRect is passed by value.
class CString;
class CTime;
class CWnd;

// The controls stay incomplete for clients, so no inline method in this header may call into one.
// The destructors must also be defined where the control is complete: deleting an incomplete class
// that has a non-trivial destructor is undefined behaviour.
class plotctlBR;
class plotctlOL;
class plotctlRiskBar;
class myHistogramCtrl;
class CMyTabControl;
class CPieChartCtrl;
class CPositionBar;
class CPrssureSupportCtrl;
class CPointRadarCtrl;
class CPointStartCtrl;
class CPriceRadarCtrl;
class CRoePointCtrl;

#pragma pack(push, 4)
// One stock of the scatter controls.
struct tagPointRadarItemData {
    // market and code fill bytes 0 to 11 and name bytes 12 to 55, so x starts at 56 without a gap.
    char market;
    char code[11];
    // With a closing NUL there is room for 43 bytes of text. tagmyStarData has room for 35, so a
    // name that fits here may be too long there.
    char name[44];
    double x;  // limit-up coefficient
    double y;  // price change, percent
    int32_t blockId;
};
#pragma pack(pop)
// The sum is 56 bytes of text, 16 for the doubles and 4 for blockId. The packing matters at the
// end: with double aligned to 8, the size would be rounded up to 80 and each later item of an
// array would be read at the wrong place.
static_assert(sizeof(tagPointRadarItemData) == 76);

// One stock of the energy star map.
struct tagmyStarData {
    // No packing is needed here: the text fields take 1 + 11 + 36 = 48 bytes, a multiple of 4, and
    // the fields after them are 4 bytes wide.
    char market;
    char code[11];
    char name[36];
    float checkValue1;
    int32_t reserved;
    int32_t checkFlag;
    float netBuy;
    float energy;
    float checkValue2;
    float change;
};
// 48 bytes of text and seven 4-byte fields. The size equals that of tagPointRadarItemData, so a
// size check alone cannot tell the two records apart.
static_assert(sizeof(tagmyStarData) == 76);

// One segment of the price radar.
struct tagPriceRadarItemData {
    // Placed first, the double is aligned without padding. Behind a single int32_t it would leave
    // a 4-byte gap where double is aligned to 8, and the record would grow to 32 bytes.
    double amount;
    int32_t segmentId;
    int32_t side;
    int32_t column;
    int32_t date;
};
// 8 + 4 * 4 = 24, already a multiple of 8, so there is no padding at the end. One more int32_t
// would make 28 and, with 8-byte alignment, a size of 32.
static_assert(sizeof(tagPriceRadarItemData) == 24);

// Holds a vtable pointer and m_pCtrl, typically 8 bytes in a 32-bit build and 16 in a 64-bit one.
// Compiled clients have that size built in, so a new data member here means rebuilding them; the
// same goes for the other facades.
class CProxy_BR {
public:
    CProxy_BR();
    // Virtual, so a client may derive from the facade and delete the object through a pointer to
    // this class. The derived destructor runs first, while the control still exists.
    virtual ~CProxy_BR();
    // Deleting the copy operations also stops the compiler from declaring move ones. A facade
    // therefore cannot be an element of a growing std::vector; keep a pointer to it instead.
    CProxy_BR(const CProxy_BR&) = delete;
    CProxy_BR& operator=(const CProxy_BR&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init(CArray<tagmyBRData>& blocks, const tagBlocksInfo& info);
    int Play();
    int Stop();
    void ReDraw();
    void SetUpdateTime(CTime& time);
    int SetTitle(CString& title);
    void GetBlocksInfo(tagBlocksInfo& out);
    int GetCurBlockData(tagmyBRData& out);
    int SetData(tagmyBRData& block);
    int SetData(int index, tagmyBRData& block);

protected:
    // The constructor's initialiser takes the place of this nullptr. A derived class can reach the
    // pointer but must not delete it, because the destructor here would then delete it a second
    // time.
    plotctlBR* m_pCtrl = nullptr;  // owned
};

// Offers Play and Stop but no ReDraw, unlike the other facades that have a Stop.
class CProxy_ChartOL {
public:
    CProxy_ChartOL();
    virtual ~CProxy_ChartOL();
    CProxy_ChartOL(const CProxy_ChartOL&) = delete;
    CProxy_ChartOL& operator=(const CProxy_ChartOL&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init(tagStockItem& stock);
    int Play();
    int SetData(tagmyMinuteData& minute);
    int SetJueShaData(tagJueShaMinuteData& data);
    int Stop();

protected:
    plotctlOL* m_pCtrl = nullptr;  // owned
};

// There is no Init: values arrive through SetData and looks through the setters. The position and
// pressure bars are built the same way.
class CProxy_RiskBarCtrl {
public:
    CProxy_RiskBarCtrl();
    virtual ~CProxy_RiskBarCtrl();
    CProxy_RiskBarCtrl(const CProxy_RiskBarCtrl&) = delete;
    CProxy_RiskBarCtrl& operator=(const CProxy_RiskBarCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Play();
    int Stop();
    void ReDraw();
    void SetData(int level, int which);
    void SetTitle(CString& title);
    void SetExplain(CString& comment);
    void SetColor(COLORREF background, COLORREF commentText);
    void SetTitleTextColor(COLORREF color);
    void SetLineColor(COLORREF color, int which);
    void SetBorderColor(COLORREF color, int side);

protected:
    plotctlRiskBar* m_pCtrl = nullptr;  // owned
};

// Play has no matching Stop in this facade, so a client cannot halt it from here short of
// destroying the facade.
class CProxy_HistogramCtrl {
public:
    CProxy_HistogramCtrl();
    virtual ~CProxy_HistogramCtrl();
    CProxy_HistogramCtrl(const CProxy_HistogramCtrl&) = delete;
    CProxy_HistogramCtrl& operator=(const CProxy_HistogramCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    int SetData(tagHistogramData& bar);
    int Init();
    int Play();
    int SetIndex(int id);
    void SetCoordinateShaftColor(COLORREF color);
    void DisplayGird(bool show);
    void SetGirdColor(COLORREF color);
    void SetBackColor(COLORREF color);
    void SetCoordinateShaftFontColor(COLORREF color);
    void SetCoordinateShaftTitleColor(COLORREF color);
    void SetYTitle(char* title);
    void SetXTitle(char* title);
    void SetBorderColor(COLORREF color);

protected:
    myHistogramCtrl* m_pCtrl = nullptr;  // owned
};

// Has neither Init nor Play; the content comes tab by tab through AddItem.
class CProxy_TabCtrl {
public:
    CProxy_TabCtrl();
    virtual ~CProxy_TabCtrl();
    CProxy_TabCtrl(const CProxy_TabCtrl&) = delete;
    CProxy_TabCtrl& operator=(const CProxy_TabCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id, tagTabCtrlStyle style);
    void SetBackColor(COLORREF color);
    void SetFontColor(COLORREF color);
    void ClearContent();
    int AddItem(tagTabItemData tab);
    void SetActiveTabBackColor(COLORREF color);
    void SetActiveTabFontColor(COLORREF color);
    void SetNormalTabBackColor(COLORREF color);
    int GetActiveId();
    void SelectTabById(int id);
    void SetFontSize(int height);
    void SetFontBold(bool bold);

protected:
    CMyTabControl* m_pCtrl = nullptr;  // owned
};

class CProxy_PieChartCtrl {
public:
    CProxy_PieChartCtrl();
    virtual ~CProxy_PieChartCtrl();
    CProxy_PieChartCtrl(const CProxy_PieChartCtrl&) = delete;
    CProxy_PieChartCtrl& operator=(const CProxy_PieChartCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init();
    int SetData(tagPieChartData slice);
    int Play();
    int SelectPieById(int id);
    void SetBorderColor(COLORREF color);
    void SetCircleBorderColor(COLORREF color);
    void SetCircleBackgroundColor(COLORREF color);
    void SetBackColor(COLORREF color);
    void SetPieBorderColor(COLORREF color);
    void SetInfoTipWidth(int width);
    void SetInfoTipHeight(int height);
    void SetInfoTipTitleBackColor(COLORREF color);
    void SetInfoTipTitleFontColor(COLORREF color);
    void SetInfoTipContextBackColor(COLORREF color);
    void SetInfoTipContextFontColor(COLORREF color);
    void SetSumTipTitleColor(COLORREF color);
    void SetSumTipContxtColor(COLORREF color);
    void SetActivePieBackColor(COLORREF color);
    void SetSumTipTitleTopText(char* text);
    void SetSumTipTitleBottomText(char* text);
    void SetSeparateLineColor(COLORREF color);

protected:
    CPieChartCtrl* m_pCtrl = nullptr;  // owned
};

class CProxy_PositionBarCtrl {
public:
    CProxy_PositionBarCtrl();
    virtual ~CProxy_PositionBarCtrl();
    CProxy_PositionBarCtrl(const CProxy_PositionBarCtrl&) = delete;
    CProxy_PositionBarCtrl& operator=(const CProxy_PositionBarCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Play();
    int Stop();
    void ReDraw();
    void SetData(int percent, int which);
    void SetTitle(CString& title);
    void SetColor(COLORREF background, COLORREF text);
    void SetTitleTextColor(COLORREF color);
    void SetCylinderColor(COLORREF color, int which);
    void SetCoordinateColor(COLORREF color);
    void SetBorderColor(COLORREF color, int side);

protected:
    CPositionBar* m_pCtrl = nullptr;  // owned
};

class CProxy_PrssureSupportCtrl {
public:
    CProxy_PrssureSupportCtrl();
    virtual ~CProxy_PrssureSupportCtrl();
    CProxy_PrssureSupportCtrl(const CProxy_PrssureSupportCtrl&) = delete;
    CProxy_PrssureSupportCtrl& operator=(const CProxy_PrssureSupportCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Play();
    int Stop();
    void ReDraw();
    void SetPriceData(float price, int level);
    void SetColor(COLORREF background, COLORREF text);
    void SetPrSuColor(COLORREF color, int level);
    void SetPrSuTextColor(COLORREF color, int level);
    void SetBigMidSmallColor(COLORREF color, int zone);
    void SetBorderColor(COLORREF color, int side);
    void SerSeparLineColor(COLORREF color);

protected:
    CPrssureSupportCtrl* m_pCtrl = nullptr;  // owned
};

// Differs from CProxy_RoePointCtrl, which takes the same items, in having ClearData and two gates
// but no SetTitle.
class CProxy_PointRadarCtrl {
public:
    CProxy_PointRadarCtrl();
    virtual ~CProxy_PointRadarCtrl();
    CProxy_PointRadarCtrl(const CProxy_PointRadarCtrl&) = delete;
    CProxy_PointRadarCtrl& operator=(const CProxy_PointRadarCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init();
    int Play();
    void ActiveBlockByInfo(int blockId, const char* info);
    void ClearData();
    int SetData(tagPointRadarItemData item);
    void SetGirdVisble(bool visible);
    void SetCoordinateShaftFontSize(int size);
    void SetSouthGate(double x, double y);
    void SetGateBkColor(COLORREF color);
    void SetWestGate(double x, double y);
    void SetCoordinateShaftLineColor(COLORREF color);
    void SetFontColor(COLORREF color);
    void SetUpdateTime(CTime& time);
    void SetBorderColor(COLORREF color);

protected:
    CPointRadarCtrl* m_pCtrl = nullptr;  // owned
};

// Takes its own star record, so items prepared for the point radar have to be converted field by
// field.
class CProxy_PointStartCtrl {
public:
    CProxy_PointStartCtrl();
    virtual ~CProxy_PointStartCtrl();
    CProxy_PointStartCtrl(const CProxy_PointStartCtrl&) = delete;
    CProxy_PointStartCtrl& operator=(const CProxy_PointStartCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    void ClearData();
    int Init();
    int Play();
    void SetCoordinateShaftFontSize(int size);
    void SetCoordinateShaftLineColor(COLORREF color);
    int SetData(tagmyStarData item);
    void SetFontColor(COLORREF color);
    void SetGirdVisble(bool visible);
    void SetUpdateTime(CTime& time);
    void SetBorderColor(COLORREF color);
    void SetTitle(CString& title);

protected:
    CPointStartCtrl* m_pCtrl = nullptr;  // owned
};

class CProxy_PriceRadarCtrl {
public:
    CProxy_PriceRadarCtrl();
    virtual ~CProxy_PriceRadarCtrl();
    CProxy_PriceRadarCtrl(const CProxy_PriceRadarCtrl&) = delete;
    CProxy_PriceRadarCtrl& operator=(const CProxy_PriceRadarCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    void Init();
    int SetData(tagPriceRadarItemData item);
    void SetTitleText(char* text);
    void SetTitleFontColor(COLORREF color);
    void SetBackColor(COLORREF color);
    void SetTitleFontSize(int size);
    void SetTitleHeight(int height);
    void SetTitleBackColor(COLORREF color);
    void SetLabelHeight(int height);
    void SetSelectId(int id);
    void Play();
    void SetLeftBorderColor(COLORREF color);
    void SetRightBorderColor(COLORREF color);
    void SetTopBorderColor(COLORREF color);
    void SetBottomBorderColor(COLORREF color);

protected:
    CPriceRadarCtrl* m_pCtrl = nullptr;  // owned
};

// Without a ClearData here, a client has no call on this facade that only drops the items already
// sent.
class CProxy_RoePointCtrl {
public:
    CProxy_RoePointCtrl();
    virtual ~CProxy_RoePointCtrl();
    CProxy_RoePointCtrl(const CProxy_RoePointCtrl&) = delete;
    CProxy_RoePointCtrl& operator=(const CProxy_RoePointCtrl&) = delete;

    int Create(CWnd* parent, CRect rect, UINT id);
    void ActiveBlockByInfo(int blockId, const char* info);
    int Init();
    int Play();
    int SetData(tagPointRadarItemData item);
    void SetGirdVisble(bool visible);
    void SetCoordinateShaftFontSize(int size);
    void SetGateBkColor(COLORREF color);
    void SetCoordinateShaftLineColor(COLORREF color);
    void SetFontColor(COLORREF color);
    void SetGate(double low, double high);
    void SetUpdateTime(CTime& time);
    void SetBorderColor(COLORREF color);
    void SetTitle(CString& title);

protected:
    CRoePointCtrl* m_pCtrl = nullptr;  // owned
};
