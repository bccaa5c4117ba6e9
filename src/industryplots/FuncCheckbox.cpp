#include "src/industryplots/FuncCheckbox.h"

#include <cstring>

CFuncCheckbox::CFuncCheckbox(const char* label) {
    strncpy(m_label, label ? label : "", sizeof m_label - 1);
}

bool CFuncCheckbox::Passes(const char* name) const {
    if (!name) return false;
    for (const std::string& n : m_names)
        if (n == name) return true;
    return false;
}

void CFuncCheckbox::SetNames(const char* a, const char* b, const char* c) {
    m_names.clear();
    if (a && b && c) m_names = {a, b, c};
}

bool CFuncCheckbox_all::Passes(const char*) const {
    return true;
}
