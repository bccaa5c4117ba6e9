// The pop-up message service's reply as the message worker reads it: the prefix it strips, the
// newest message it takes, and the service queries it builds from that message. A taken message
// has every text as GBK and a link made of the reply's host and the message's address.
//
// Input: the reply text.

#include "tests/fuzz/FuzzSupport.h"

#include "src/notices/PopMsgDlg.h"
#include "tools/quotesim/PopMessages.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string text = notices::StripReplyPrefix(body);
    fuzz::Require(text.size() <= body.size(), "stripping never adds");
    notices::PopMessage message;
    if (!notices::ParsePopMessage(text, message)) return 0;
    notices::QueryValues values;
    values.id = message.id;
    values.time = message.time.GetString();
    values.tm = static_cast<uint32_t>(std::strtoul(values.time.c_str(), nullptr, 10));
    values.user = message.title.GetString();
    const std::string api = notices::BuildApiQuery("http://127.0.0.1:18080/api", values);
    const std::string page = notices::BuildPageQuery(message.url.GetString(), values);
    for (char c : api) fuzz::Require(c > ' ' && c < 0x7F, "a query is printable and unspaced");
    fuzz::Require(api.find('#') == std::string::npos, "a query carries no fragment");
    (void)page;
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const std::string host = "http://127.0.0.1:18080";
    quotesim::PopMessageOptions bom;
    bom.bom = true;
    quotesim::PopMessageOptions pre;
    pre.prePrefix = true;
    quotesim::PopMessageOptions none;
    none.count = 0;
    return {
        quotesim::PopMessageText(0, host, {}),
        quotesim::PopMessageText(2, host, bom),
        quotesim::PopMessageText(0, host, pre),
        quotesim::PopMessageText(0, host, none),
        R"({"host":"h","news_list":[{"classid":"1","id":"7","title":5,"content_url":"/a","newstime":"1","smalltext":""}]})",
        R"({"host":"h","news_list":{"0":{}}})",
    };
}
