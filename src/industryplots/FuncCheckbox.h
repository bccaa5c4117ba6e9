#pragma once
// CFuncCheckbox: one filter check box of the industry list. A filter passes the industries whose
// names it holds (three at most, set by the client); CFuncCheckbox_all, the first filter
// ("全部"), passes every industry.

#include "platform/core/WinDef.h"

#include <string>
#include <vector>

class CFuncCheckbox {
public:
    explicit CFuncCheckbox(const char* label);
    virtual bool Passes(const char* name) const;
    virtual ~CFuncCheckbox() = default;

    // Copies of a, b and c in this order when all three are given, else no names.
    void SetNames(const char* a, const char* b, const char* c);
    const std::vector<std::string>& Names() const { return m_names; }

    RECT m_rect{0, 0, 0, 0};  // the box, set by the list's drawing
    char m_label[50] = {};
    bool m_bChecked = false;
    // Counts made while the filters are re-evaluated.
    struct Counter {
        bool someHidden = false;
        int shownPassed = 0;
    } m_counter;

private:
    std::vector<std::string> m_names;
};

class CFuncCheckbox_all : public CFuncCheckbox {
public:
    using CFuncCheckbox::CFuncCheckbox;
    bool Passes(const char* name) const override;
};
