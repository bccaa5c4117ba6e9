// The one reader of JSON text from outside: deep nesting, and everything else the JSON library
// would throw for, is a plain refusal.

#include "platform/core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonTextTest, NestingPastTheLimitIsRefusedNotThrown) {
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
    };
    const Case cases[] = {
        {"within the limit", Nested(19), true},
        {"at the limit", Nested(20), false},
        {"twenty open brackets", std::string(20, '['), false},
        {"a thousand open brackets", std::string(1000, '['), false},
        {"a hundred thousand closed levels", Nested(100000), false},
        {"objects inside objects", std::string(50, '{'), false},
        {"deep value under a key", "{\"host\":\"h\",\"news_list\":" + Nested(40) + "}", false},
        {"empty", "", false},
        {"not JSON", "<html>502</html>", false},
        {"a reply with a trailer", "{\"a\":1}</pre>", true},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto value = platform::ParseJsonText(c.text, {}, &error);
        EXPECT_EQ(c.parsed, value.has_value()) << c.name;
        if (!c.parsed) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    // A caller may allow more, or less.
    EXPECT_TRUE(platform::ParseJsonText(Nested(30), {.maxDepth = 40}));
    EXPECT_FALSE(platform::ParseJsonText(Nested(3), {.maxDepth = 2}));
}

TEST(JsonTextTest, ValuesAndDuplicateKeys) {
    const auto value = platform::ParseJsonText("{\"a\":[1,\"x\"],\"b\":{\"c\":true}}");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["a"][1].asString(), "x");
    EXPECT_TRUE((*value)["b"]["c"].asBool());
    // The last of two equal keys wins unless the caller refuses them.
    const std::string twice = "{\"msg\":1,\"msg\":2}";
    ASSERT_TRUE(platform::ParseJsonText(twice));
    EXPECT_EQ((*platform::ParseJsonText(twice))["msg"].asInt(), 2);
    EXPECT_FALSE(platform::ParseJsonText(twice, {.rejectDuplicateKeys = true}));
}

}  // namespace
