#pragma once
// Parsing of the skin's attribute values: ARGB colours, rectangles and sizes, booleans,
// attribute lists ('name="value" name="value"') and image descriptions
// ("file='a.png' dest='l,t,r,b' source='l,t,r,b' corner='l,t,r,b'").

#include "duilib/UIBase.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace DuiLib {

// "0xAARRGGBB", "#AARRGGBB" or a decimal number; a value without alpha digits ("0xRRGGBB",
// six hex digits) is opaque. Text that is no number gives 0 (no colour).
DWORD ParseColor(std::string_view text);
// "l,t,r,b" (missing numbers are 0; blanks are ignored).
RECT ParseRect(std::string_view text);
// "cx,cy".
SIZE ParseSize(std::string_view text);
bool ParseBool(std::string_view text);
// Reads a number like atoi (leading blanks, sign, digits; 0 when none).
int ParseInt(std::string_view text);

// The pairs of an attribute list in order. A value is quoted with " or '; the list ends at the
// first malformed pair (what came before is kept).
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view list);

// One image description. A bare text is the file name.
struct TImageDesc {
    std::string file;
    std::optional<RECT> dest;    // in the control's coordinates; whole control when absent
    std::optional<RECT> source;  // in the image; whole image when absent
    RECT corner{};               // nine-grid corners kept unscaled
    bool hole = false;           // nine-grid without its middle
};
TImageDesc ParseImageDesc(std::string_view text);

// Whether a skin-relative path stays inside the skin folder: not empty, not absolute, no ".."
// component, no drive letter and no control characters.
bool IsSafeSkinPath(std::string_view relative);

}  // namespace DuiLib
