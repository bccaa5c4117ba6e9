// Selection rule files (data\autostock\<name>.ast) as the selection dialogs read them: a count,
// 256-byte condition names and a join byte. What a file gives is at most its count's names,
// each a field's text without its terminator; written again, a rule reads back the same.
//
// Input: the file's bytes.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/condselect/SelRuleFile.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString path = condselect::RuleFilePath("fuzz");
    fuzz::WriteNativeFile(fuzz::Native(path), fuzz::Bytes(data, size));
    const auto rule = condselect::ReadRuleFile("fuzz");
    fuzz::Require(rule.has_value(), "a rule file that is there is read");
    fuzz::Require(
        rule->names.size() <= static_cast<size_t>(condselect::kMaxRuleConditions) &&
            (rule->names.empty() || 4 + (rule->names.size() - 1) * condselect::kRuleNameField < size),
        "no more names than the file holds");
    for (const std::string& name : rule->names)
        fuzz::Require(name.size() <= condselect::kRuleNameField && name.find('\0') == std::string::npos,
                      "a name is a field's text");
    if (!rule->join) return 0;
    bool shortNames = true;
    for (const std::string& name : rule->names)
        shortNames = shortNames && name.size() < condselect::kRuleNameField;
    if (!shortNames) return 0;
    const condselect::SelRule back =
        condselect::ParseRule(condselect::RuleFileBytes(rule->names, *rule->join));
    fuzz::Require(back.names == rule->names && back.join == rule->join, "a written rule reads back the same");
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const std::string rule = condselect::RuleFileBytes({"MA金叉", "放量", "KDJ"}, 1);
    std::string huge(4, '\0');
    huge.replace(0, 4, "\xff\xff\xff\x7f", 4);
    return {rule,
            condselect::RuleFileBytes({"MACD"}, 2),
            rule.substr(0, 4 + 256 + 10),
            rule.substr(0, rule.size() - 1),
            huge,
            condselect::RuleFileBytes({std::string(300, 'N')}, 1)};
}
