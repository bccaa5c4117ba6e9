#pragma once
// The keyword table and the operator table of the formula language.

#include <string_view>

namespace tokenizer {

// Kind 4 when the word is a keyword of the language (exact, case-sensitive comparison).
bool IsKeyword(std::string_view word);

// The token kind of an operator text of one or two characters, or -1 when it is not an
// operator.
int OperatorKind(std::string_view text);

}  // namespace tokenizer
