#pragma once
// The three loaders of one-click stock picking: the big types (left tabs), the strategies of a
// big type (middle list) and the stocks of a strategy (right side), each a JSON reply of the
// picking service.
//
//   big types   {"host": s, "bigtype_list": [{"tpye_name": s, "click_url": s}, ...]}
//   strategies  {"host": s, "smalltype_list": [{"type_name": s, "choose_name": s, "stock_num": s,
//                "start_lv": s, "click_url": s}, ...]}
//   stock list  {"smalltype_info": {"type_name": s, "fititle": s, "choose_date": number},
//                "code_list": [{"stock_code": s, "most_rise": s, "total_rise": s,
//                "updateDateTime": s}, ...]}
//
// Texts arrive in UTF-8 and are kept in GBK; numbers held in strings are read as C decimal
// conversions do (leading digits, 0 for none). A key of the wrong JSON type (a missing key
// included) rejects the whole reply: the completion is not called. URLs of the next level are
// the reply's "host" followed by "click_url".
//
// A loader requests its URL once. A reply with a failure status is asked for again after a pause
// that starts at 5 s and doubles up to 5 minutes, so a service that is down is not flooded; a
// reply that cannot be read is not asked for again. Destroying the loader drops its pending
// reply and its retry. Only http and https addresses of the configured picking service are
// requested: the next level's addresses come from the replies.
//
// Everything runs on the user-interface thread.

#include "src/basekit/EventCenter.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/pricegrid/GridModule.h"  // addon_value_s

namespace http {
class HttpResponse;
}

struct t_YJXGLeftData {
    CString strName;  // GBK
    CString strUrl;
};

struct t_YJXGMiddleData {
    CString strTypeName;    // GBK
    CString strChooseName;  // GBK
    int32_t nStockNum = 0;
    int32_t nStarLevel = 0;  // half stars, 0 to 10
    CString strUrl;
};

struct t_YJXGListData {
    CString strTypeName;       // GBK
    CString strTitle;          // GBK
    uint32_t nChooseDate = 0;  // seconds since 1970
    std::vector<int32_t> codes;
    std::map<uint32_t, addon_value_s> addon;  // keyed by the code as sent; the first of a code kept
};

namespace webpanels {

// The path of the big types under the picking service.
constexpr const char* kBigTypePath = "/larkmoor/index.php/index/apijson/get_jpjb_bigtype";
// The picking service of test mode (g_IsTesting) unless "vexourl.ini" names one under
// [INTERFACE_SVR] FUNC_TEST.
constexpr const char* kTestFuncServer = "http://127.0.0.1:8190";

// The big-type URL, built again by every picking window's constructor: [INTERFACE_SVR] FUNC of
// "vexourl.ini" followed by the path (test mode: the test server). Before any window exists it
// is the bare path.
const CString& YJXGServiceUrl();
void BuildYJXGServiceUrl();
// Whether the loaders may request a URL: an http or https address on the configured picking
// service's origin, or on another configured service of "vexourl.ini".
bool IsPickingServiceUrl(const CString& url);

// Reply parsers: true with the records filled, false (records untouched) for text that is no
// JSON or holds a value of the wrong type.
bool ParseYJXGLeftTabs(const std::string& text, std::vector<t_YJXGLeftData>& out);
bool ParseYJXGMiddleTabs(const std::string& text, std::vector<t_YJXGMiddleData>& out);
bool ParseYJXGStockList(const std::string& text, t_YJXGListData& out);

// The pause before asking again after the n-th failure in a row (n from 1).
uint32_t YJXGRetryDelayMs(int failures);
constexpr uint32_t kYJXGFirstRetryMs = 5000;
constexpr uint32_t kYJXGLongestRetryMs = 300000;

}  // namespace webpanels

// What the three loaders share: the request, the retry and the owner token.
class CYJXGLoaderBase {
public:
    explicit CYJXGLoaderBase(const CString& url);
    virtual ~CYJXGLoaderBase();
    CYJXGLoaderBase(const CYJXGLoaderBase&) = delete;
    CYJXGLoaderBase& operator=(const CYJXGLoaderBase&) = delete;

    // Asks for the URL now; false when the URL is not one the loader may request.
    bool Request();
    // What a reply does (status check, parse, completion or retry).
    void OnReply(const http::HttpResponse& response);

    const CString& GetUrl() const { return m_strUrl; }
    int GetFailures() const { return m_nFailures; }
    bool IsRetryPending() const { return m_bRetryPending; }
    // The pause of the pending retry (0 when none is pending).
    uint32_t GetRetryDelay() const { return m_bRetryPending ? m_nRetryDelay : 0; }
    // Asks again now when a retry is pending (what the retry timer does).
    void RetryNow();

protected:
    // Parses the body and calls the completion; false when the body was refused.
    virtual bool Deliver(const std::string& body) = 0;

private:
    void CancelRetry();

    CString m_strUrl;
    int m_nFailures = 0;
    bool m_bRetryPending = false;
    uint32_t m_nRetryDelay = 0;
    uint32_t m_nTimerId;
    CLifeCycle m_life;  // last: destroyed first, dropping pending replies
};

class CYJXGLeftTabParse : public CYJXGLoaderBase {
public:
    using Completion = std::function<void(std::vector<t_YJXGLeftData>&)>;
    CYJXGLeftTabParse(Completion completion, const CString& url)
        : CYJXGLoaderBase(url), m_completion(std::move(completion)) {}

protected:
    bool Deliver(const std::string& body) override;

private:
    Completion m_completion;
};

class CYJXGMiddleTabParse : public CYJXGLoaderBase {
public:
    using Completion = std::function<void(std::vector<t_YJXGMiddleData>&)>;
    CYJXGMiddleTabParse(Completion completion, const CString& url)
        : CYJXGLoaderBase(url), m_completion(std::move(completion)) {}

protected:
    bool Deliver(const std::string& body) override;

private:
    Completion m_completion;
};

class CYJXGStockListParse : public CYJXGLoaderBase {
public:
    using Completion = std::function<void(t_YJXGListData&)>;
    CYJXGStockListParse(Completion completion, const CString& url)
        : CYJXGLoaderBase(url), m_completion(std::move(completion)) {}

protected:
    bool Deliver(const std::string& body) override;

private:
    Completion m_completion;
};
