#pragma once
// Selection rule files: data\autostock\<name>.ast under the program folder.
//
// Layout (little-endian, no header): a 32-bit count n; n name fields of 256 bytes (the
// condition formula's name, NUL-ended and zero-padded); one join byte (1 AND, 2 OR). A rule of
// n conditions is 5 + 256 x n bytes. The reader stops at the end of the file: a short file
// gives fewer names, a file without its join byte gives no join.

#include "platform/core/CString.h"

#include <optional>
#include <string>
#include <vector>

namespace condselect {

constexpr size_t kRuleNameField = 256;
// A count beyond this is a damaged file.
constexpr int32_t kMaxRuleConditions = 10000;

struct SelRule {
    std::vector<std::string> names;
    std::optional<unsigned char> join;  // absent when the file ends before it
};

// The file of a rule: "%s\\data\\autostock\\%s.ast" of the program folder and the name; empty
// when the name is not a safe file title (separators, "..", control characters).
CString RuleFilePath(const CString& name);
// The bytes of a rule.
std::string RuleFileBytes(const std::vector<std::string>& names, unsigned char join);
// Makes data\autostock under the program folder when it is missing; false when it cannot.
bool EnsureRuleFolder();
// Writes a rule, replacing an existing file; the folder is not created. false when the name is
// not safe or the file cannot be written.
bool WriteRuleFile(const CString& name, const std::vector<std::string>& names, unsigned char join);
// The rule in bytes. A name field is read up to its first NUL; one without a NUL is taken
// whole (256 bytes).
SelRule ParseRule(std::string_view bytes);
// Reads a rule file; nullopt when it cannot be opened.
std::optional<SelRule> ReadRuleFile(const CString& name);

}  // namespace condselect
