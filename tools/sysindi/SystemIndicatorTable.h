#pragma once
// The system indicator table and the system indicator file built from it (see main.cpp).

#include <string>
#include <vector>

class CIndicator;

namespace sysindi {

struct ParamSource {
    std::string name;
    int minimum = 0;
    int maximum = 0;
    int value = 0;  // the default
};

// One indicator of the table, texts in UTF-8 as written.
struct IndicatorSource {
    int line = 0;  // line of its "[NAME]" in the table
    std::string name;
    std::string desc;
    std::string usage;
    std::string tip;  // the parameter layout text, lines joined by CR LF
    int type = 0;
    int group = 0;
    int place = 0;
    std::vector<ParamSource> params;
    std::string axes;
    std::string source;  // lines joined by CR LF
};

// Reads the table; false with a message naming the line for anything it cannot take.
bool ReadTable(const std::string& path, std::vector<IndicatorSource>& out, std::string& error);
bool ParseTable(const std::string& text, std::vector<IndicatorSource>& out, std::string& error);

// Compiles one indicator with the formula syntax checker into a system indicator (texts in
// GBK, output lines from the checked statements, parameters, axis lines, m_SysIndex 1). Null
// with a message when the checker refuses the formula or a text does not fit its field.
CIndicator* Compile(const IndicatorSource& source, std::string& error);

// The whole file: header (reserved 0, count, "myok" and four zero bytes) and the records with
// 2048-byte formula fields. Every compiled indicator is registered while the later ones are
// compiled (a formula may name an earlier indicator) and the registry is emptied afterwards.
bool BuildFile(const std::vector<IndicatorSource>& sources, std::string& bytes, std::string& error);

// Writes the bytes to the file atomically, making its folder.
bool WriteFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace sysindi
