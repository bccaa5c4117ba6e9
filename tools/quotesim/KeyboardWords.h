#pragma once
// The keyboard word lists of the base-data package. "ppword.dat" names the characters that are
// read more than one way: each line holds the initials of a character's readings, then the
// character, so a name holding it is found by every reading ("银行" by YH as well as YX).

#include <string>

namespace quotesim {

// The polyphone list, one line per character ("XH行"), lines ended by CR LF (GBK).
std::string PolyphoneWordList();

}  // namespace quotesim
