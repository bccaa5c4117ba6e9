#pragma once
// ParseJsonText: the one reader of JSON text that comes from outside (web-service replies,
// messages of web pages). The JSON library throws for nesting deeper than its stack limit and
// for a few other malformed inputs; here every such failure is an ordinary "not JSON" answer,
// so no reply can take the program down, and the nesting is bounded well below what the
// library's recursion could survive.

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct JsonLimits {
    // Arrays and objects inside one another, at most. Every reply of the services is a few
    // levels deep.
    int maxDepth = 20;
    // An object that names a key twice is refused (instead of the last value winning).
    bool rejectDuplicateKeys = false;
};

// The value of the text, or nullopt (with the library's reason in `error` when given) for
// text that is no JSON or nests deeper than the limit. Text after the value is ignored, as the
// services' replies may carry a trailer.
std::optional<Json::Value> ParseJsonText(std::string_view text, const JsonLimits& limits = {},
                                         std::string* error = nullptr);

}  // namespace platform
