#pragma once
// CQuoteTableModule: the grid module of the quote-table view, with one column set per table
// type (0 quote table, 1 strategy table, 2 fund flow, 3 finance, 4 four columns, 5 precious
// metals). Switching the type saves the outgoing set to [QuoteTable%d] of config_sys.ini
// (type 1 under the number 11) and loads the incoming one from there, or builds the type's
// default list. A stored set whose count does not match the type's, or that lacks one of its
// "FieldID%d" keys, is ignored whole (the defaults are used). The one-click picking table
// (add-on flag) neither reads nor writes the file.

#include "src/pricegrid/GridModule.h"

class CQuoteTableModule : public CGridModule {
public:
    CQuoteTableModule();
    ~CQuoteTableModule() override;

    void init() override;
    void Size(CRect rc) override { CGridModule::Size(rc); }
    int KeyDown(UINT nChar) override { return CGridModule::KeyDown(nChar); }
    void AddMenu(CMenu*, CPoint) override {}
    int OnCmdMsg(UINT) override { return 0; }
    CString GetMemo() override;

    void SetType(short type);
    int LoadType(short type);
    int SaveType(short type);
    int GetTypeCount(short type);
    short GetCurType() const { return m_nCurType; }

    // The section of a type ("QuoteTable%d", 11 for type 1).
    static CString SectionOf(short type);

private:
    void AddDefaults(short type);
    // Number of strategy columns of the group's strategy table.
    int StrategyColumns() const;
    // Display width of strategy column i (0 <= i < StrategyColumns()).
    short StrategyWidth(int i) const;

    short m_nCurType = -1;
};
