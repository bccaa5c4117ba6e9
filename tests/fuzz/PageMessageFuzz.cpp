// The requests web pages post to the terminal (JSON text from a page): read into a request
// or refused, and every text of an accepted request copied into the fixed fields the host
// windows get, always terminated and a whole-character prefix of the text.
//
// Input: the page's message text.

#include "tests/fuzz/FuzzSupport.h"

#include "outside/webhost/PageBridge.h"
#include "platform/core/CodePage.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

void CheckField(const std::string& utf8, size_t size) {
    std::vector<char> field(size, '\x7F');
    webhost::CopyPageField(utf8, field.data(), size);
    const void* nul = std::memchr(field.data(), 0, size);
    fuzz::Require(nul != nullptr, "a field is terminated inside its size");
    const size_t n = static_cast<const char*>(nul) - field.data();
    const std::string gbk = platform::Utf8ToGbk(utf8);
    fuzz::Require(gbk.compare(0, n, field.data(), n) == 0, "a field holds a prefix of the text");
    for (size_t i = n; i < size; ++i) fuzz::Require(field[i] == 0, "the rest of a field is zeroed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<webhost::PageRequest> request = webhost::ParsePageMessage(fuzz::Bytes(data, size));
    if (!request) return 0;
    fuzz::Require(request->message >= webhost::WM_WEB_CLOSE_POPUP &&
                      request->message <= webhost::WM_WEB_SPEED_TEST_RESTART,
                  "only page requests are accepted");
    for (size_t fieldSize : {size_t{64}, size_t{128}, webhost::kPageTextBytes, size_t{512}}) {
        CheckField(request->text1, fieldSize);
        CheckField(request->text2, fieldSize);
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    return {
        R"({"msg":1126})",
        R"({"msg":1129,"user":"demo","password":"demo123"})",
        "{\"msg\":1147,\"user\":\"\xE5\xBC\xA0\xE4\xB8\x89\",\"password\":\"\xE5\xAF\x86\xE7\xA0\x81\"}",
        R"({"msg":1148,"kind":2,"url":"http://127.0.0.1:18080/d","title":"t"})",
        R"({"msg":1224,"url":"http://127.0.0.1:18080/live?a=1"})",
        R"({"msg":1226,"ok":1,"token":"tk"})",
        R"({"msg":1226,"ok":0})",
        R"({"msg":1230,"data":"ok","userid":"u42"})",
        R"({"msg":1232,"usercode":"demo"})",
        R"({"msg":1129,"user":5})",
        R"({"msg":"1126"})",
        R"([[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]])",
        "{\"msg\":1129,\"user\":\"\\ud800\",\"password\":\"\\u0000x\"}",
    };
}
