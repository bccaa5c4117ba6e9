#pragma once
// Quote-server lists as config_svr.ini keeps them: one "name=address:port..." line per server
// in a section. One parser serves every reader; the readers differ only in where the port
// text ends and whether a test parameter follows, which they pass as rules.
//
// The whole section is read, however long. Names are cut to 31 bytes and addresses to 15, on
// GBK character boundaries (a cut never leaves half a character). A port that is not a
// number from 1 to 65535 reads as 0: no connection or test to it can succeed, so it ranks last.

#include "src/datalink/ServerNode.h"

#include <string_view>
#include <vector>

namespace datalink {

// What follows the port.
enum class TestParameterRule {
    None,                  // the test parameter is 0
    AfterSemicolonOrTail,  // the number after the first ';' of the text after the address, or
                           // that whole text's leading number when it has no ';'
};

struct ServerLineRules {
    char portEnd = ';';  // the port is the text after the address's ':' up to this character
    TestParameterRule testParameter = TestParameterRule::None;
};

// Fields are separated at the first '=' (name), the first ':' after it (address) and then as
// the rules say; a missing '=' or ':' leaves the text before it empty and the text after it
// whole, a missing end of the port leaves the port the whole rest. Numbers are read as atoi reads them
// (leading blanks, sign, digits; 0 when none).
ServerNode ParseServerLine(std::string_view line, const ServerLineRules& rules);

// Every line of the section, in file order; empty when the file or section is missing.
std::vector<ServerNode> ReadServerSection(const char* section, const char* file,
                                          const ServerLineRules& rules);

// Copies at most maxBytes bytes of text into dst (which holds maxBytes + 1), stopping before a
// double-byte character that would not fit whole, and terminates it.
void CopyGbkBounded(char* dst, size_t maxBytes, std::string_view text);

}  // namespace datalink
