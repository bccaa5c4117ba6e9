#pragma once
// Text utilities of the base library: code-page conversions between the system's ANSI code
// page (GBK), UTF-8 and UTF-16, and URL encoding of query parameters.
//
// Each conversion takes its whole input, embedded NULs included, and returns a new string that
// ends at the first NUL of the converted text. Invalid sequences become the platform's
// replacement characters; nothing is reported.

#include <string>

namespace util {

std::u16string ANSIToUnicode(const std::string& text);
std::string UnicodeToANSI(const std::u16string& text);
std::u16string UTF8ToUnicode(const std::string& text);
std::string UnicodeToUTF8(const std::u16string& text);
std::string UTF8ToANSI(const std::string& text);
std::string ANSIToUTF8(const std::string& text);

// URL-encodes GBK text for a query parameter: the text is converted to UTF-8, ASCII letters
// and digits are kept, white space becomes '+', and every other byte becomes %XX (upper-case
// hex), "-_.~" included.
std::string UrlEncode(const std::string& text);

}  // namespace util
