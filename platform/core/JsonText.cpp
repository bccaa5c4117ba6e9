#include "platform/core/JsonText.h"

#include <memory>

namespace platform {

std::optional<Json::Value> ParseJsonText(std::string_view text, const JsonLimits& limits,
                                         std::string* error) {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = limits.maxDepth < 1 ? 1 : limits.maxDepth;
    builder["rejectDupKeys"] = limits.rejectDuplicateKeys;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const Json::Exception& e) {
        // The stack limit is enforced by a throw.
        errors = e.what();
        parsed = false;
    }
    if (!parsed) {
        if (error) *error = errors;
        return std::nullopt;
    }
    return value;
}

}  // namespace platform
