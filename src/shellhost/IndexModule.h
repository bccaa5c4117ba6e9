#pragma once
// CIndexModule: one market index on the stock status bar: its short name, value, change,
// percentage change and traded amount. It asks the quote server for ten fields of the index
// (field-value request, type 2003) through the child view's quote session, writes the answer
// into the stock table and, for the Shanghai composite (1) and the Shenzhen component
// (1399001), into the advancing/declining/unchanged counts of g_MyIndexSH and g_MyIndexSZ.
// Command 34000 of the owner's context menu switches between an index and its partner
// (1 <-> 10, 1399001 <-> 1399106).
//
// The request slot (the module's data id) stays with the socket until the connection drops or
// RemoveData() cancels it: the socket then sends a cancel frame (type 0) carrying the last
// request body.
//
// Replies are read only as far as the slot holds them: fewer than 6 bytes are dropped whole;
// a count other than 10, another stock or fewer than 6 + 4 x count bytes change no field.
// Counts are truncated and kept to 0..32767 (a value that is not finite counts 0).
//
// User-interface thread only.

#include "src/panelbase/Module.h"

#include "platform/core/Collections.h"

class CCommData;
class CField;
class CStock;

class CIndexModule : public CModule {
public:
    static constexpr UINT kSwitchCommand = 34000;
    static constexpr WORD kFieldValueType = 2003;
    static constexpr int kFieldCount = 10;
    // The ten fields, in request and reply order.
    static const short kFieldIds[kFieldCount];
    // Position of each drawn field in the list.
    enum FieldPos { kLast = 0, kChange = 1, kPercent = 2, kAmount = 3 };

    CIndexModule();
    ~CIndexModule() override;

    // CModule overrides, in slot order
    void init() override;
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void AddMenu(CMenu* pMenu, CPoint pt) override;
    int OnCmdMsg(UINT nID) override;
    int GetTip(CPoint pt, CStringArray& lines) override;
    using CModule::RemoveData;
    // Cancels the request: the slot's type becomes 0 and its id is queued, so the socket sends
    // a cancel frame with the last request body and drops the slot.
    virtual void RemoveData();

    // ---- Helpers (also for tests) ---------------------------------------------------------------
    // The short name of an index ("" for an id without one).
    static const char* ShortName(LONG stockId);
    // The menu text and the partner of an index; nullptr and -1 for an id without a partner.
    static const char* SwitchText(LONG stockId, LONG* partner);
    // The text of a non-zero amount: "%.02f亿" or "%.02f万" (value scaled, + 0.005), below
    // 10000 "%.02f" of value + 0.005 without a unit.
    static CString AmountText(float value);
    // A counter value as the index keeps it: truncated, within 0..32767, 0 when not finite.
    static short CounterValue(float value);

    CField* GetField(int pos) const;
    DWORD GetDataID() const { return m_dwDataID; }

    CPtrArray m_arrField;  // CField*, owned, in the order of kFieldIds

private:
    void DeleteField();
    CCommData* FindSlot() const;

    DWORD m_dwDataID = 0;
};
