#include "src/webpanels/YJXGParse.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/HttpRequest.h"
#include "src/basekit/TextUtil.h"

#include "outside/webhost/PageBridge.h"

#include "platform/core/JsonText.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/display/PageView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

namespace webpanels {

namespace {

CString& ServiceUrl() {
    static CString url = kBigTypePath;
    return url;
}

// A wrongly typed value: the reply is refused whole.
struct WrongType : std::runtime_error {
    explicit WrongType(const char* key) : std::runtime_error(key) {}
};

std::string Text(const Json::Value& object, const char* key) {
    if (!object.isObject()) throw WrongType(key);
    const Json::Value* value = object.find(key, key + std::strlen(key));
    if (!value || !value->isString()) throw WrongType(key);
    return value->asString();
}

const Json::Value& Array(const Json::Value& object, const char* key) {
    if (!object.isObject()) throw WrongType(key);
    const Json::Value* value = object.find(key, key + std::strlen(key));
    if (!value || !value->isArray()) throw WrongType(key);
    return *value;
}

int32_t Decimal(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

float Real(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

bool ReadJson(const std::string& text, Json::Value& root, const char* what) {
    std::optional<Json::Value> parsed = platform::ParseJsonText(text);
    if (!parsed) {
        TRACE1("one-click picking: the %s reply is not JSON\n", what);
        return false;
    }
    root = std::move(*parsed);
    return true;
}

// Runs a parse that throws WrongType (or a JSON error) on a bad value.
template <class F>
bool Guarded(const char* what, F&& parse) {
    try {
        parse();
        return true;
    } catch (const WrongType& e) {
        TRACE2("one-click picking: the %s reply has a wrong value for \"%s\"\n", what, e.what());
    } catch (const Json::Exception& e) {
        TRACE2("one-click picking: the %s reply: %s\n", what, e.what());
    }
    return false;
}

}  // namespace

const CString& YJXGServiceUrl() {
    return ServiceUrl();
}

void BuildYJXGServiceUrl() {
    const CString file = CString(g_MyExePath) + "vexourl.ini";
    char buffer[260] = {};
    if (g_IsTesting)
        ::GetPrivateProfileString("INTERFACE_SVR", "FUNC_TEST", kTestFuncServer, buffer, sizeof buffer, file);
    else
        ::GetPrivateProfileString("INTERFACE_SVR", "FUNC", "", buffer, sizeof buffer, file);
    ServiceUrl() = CString(buffer) + kBigTypePath;
}

bool IsPickingServiceUrl(const CString& url) {
    const std::string origin = platform::display::PageOrigin(url.GetString());
    if (origin.empty()) return false;
    if (origin == platform::display::PageOrigin(ServiceUrl().GetString())) return true;
    const std::vector<std::string> configured = webhost::ServiceOrigins();
    return std::find(configured.begin(), configured.end(), origin) != configured.end();
}

bool ParseYJXGLeftTabs(const std::string& text, std::vector<t_YJXGLeftData>& out) {
    Json::Value root;
    if (!ReadJson(text, root, "big-type")) return false;
    std::vector<t_YJXGLeftData> records;
    if (!Guarded("big-type", [&] {
            const std::string host = Text(root, "host");
            for (const Json::Value& element : Array(root, "bigtype_list")) {
                t_YJXGLeftData item;
                item.strName = util::UTF8ToANSI(Text(element, "tpye_name")).c_str();
                item.strUrl = (host + Text(element, "click_url")).c_str();
                records.push_back(item);
            }
        }))
        return false;
    out = std::move(records);
    return true;
}

bool ParseYJXGMiddleTabs(const std::string& text, std::vector<t_YJXGMiddleData>& out) {
    Json::Value root;
    if (!ReadJson(text, root, "strategy")) return false;
    std::vector<t_YJXGMiddleData> records;
    if (!Guarded("strategy", [&] {
            const std::string host = Text(root, "host");
            for (const Json::Value& element : Array(root, "smalltype_list")) {
                t_YJXGMiddleData item;
                item.strTypeName = util::UTF8ToANSI(Text(element, "type_name")).c_str();
                item.strChooseName = util::UTF8ToANSI(Text(element, "choose_name")).c_str();
                item.nStockNum = Decimal(Text(element, "stock_num"));
                item.nStarLevel = Decimal(Text(element, "start_lv"));
                item.strUrl = (host + Text(element, "click_url")).c_str();
                records.push_back(item);
            }
        }))
        return false;
    out = std::move(records);
    return true;
}

bool ParseYJXGStockList(const std::string& text, t_YJXGListData& out) {
    Json::Value root;
    if (!ReadJson(text, root, "stock-list")) return false;
    t_YJXGListData list;
    if (!Guarded("stock-list", [&] {
            if (!root.isObject()) throw WrongType("smalltype_info");
            const Json::Value& info = root["smalltype_info"];
            list.strTypeName = util::UTF8ToANSI(Text(info, "type_name")).c_str();
            list.strTitle = util::UTF8ToANSI(Text(info, "fititle")).c_str();
            const Json::Value& date = info["choose_date"];
            if (!date.isNumeric()) throw WrongType("choose_date");
            list.nChooseDate = date.asUInt();  // out of range: a JSON error
            for (const Json::Value& element : Array(root, "code_list")) {
                const int32_t code = Decimal(Text(element, "stock_code"));
                addon_value_s value;
                value.highest_rise = Real(Text(element, "most_rise"));
                value.cumulative_rise = Real(Text(element, "total_rise"));
                value.time = static_cast<uint32_t>(Decimal(Text(element, "updateDateTime")));
                list.codes.push_back(code);
                list.addon.emplace(static_cast<uint32_t>(code), value);  // a repeated code keeps the first
            }
        }))
        return false;
    out = std::move(list);
    return true;
}

uint32_t YJXGRetryDelayMs(int failures) {
    uint32_t delay = kYJXGFirstRetryMs;
    for (int i = 1; i < failures && delay < kYJXGLongestRetryMs; ++i) delay *= 2;
    return std::min(delay, kYJXGLongestRetryMs);
}

}  // namespace webpanels

// ---- CYJXGLoaderBase --------------------------------------------------------------------------

CYJXGLoaderBase::CYJXGLoaderBase(const CString& url)
    : m_strUrl(url), m_nTimerId(GetEventCenter().GetUniqueTimeID()) {}

CYJXGLoaderBase::~CYJXGLoaderBase() {
    CancelRetry();
}

bool CYJXGLoaderBase::Request() {
    if (!webpanels::IsPickingServiceUrl(m_strUrl)) {
        TRACE1("one-click picking: %s is not an address of the picking service\n",
               m_strUrl.Left(200).GetString());
        return false;
    }
    return http::AsynRequest(
               m_strUrl.GetString(), [this](http::HttpResponse& response) { OnReply(response); }, &m_life) !=
           0;
}

void CYJXGLoaderBase::OnReply(const http::HttpResponse& response) {
    if (!response.IsSuccess()) {
        // Asked again later, each pause twice the previous one.
        ++m_nFailures;
        CancelRetry();
        m_nRetryDelay = webpanels::YJXGRetryDelayMs(m_nFailures);
        GetEventCenter().SetTimer(m_nTimerId, m_nRetryDelay, new CEventBack([this] { RetryNow(); }, 1));
        m_bRetryPending = true;
        return;
    }
    m_nFailures = 0;
    Deliver(response.GetBody());
}

void CYJXGLoaderBase::RetryNow() {
    if (!m_bRetryPending) return;
    CancelRetry();
    Request();
}

void CYJXGLoaderBase::CancelRetry() {
    if (m_bRetryPending) GetEventCenter().KillTimer(m_nTimerId);
    m_bRetryPending = false;
}

bool CYJXGLeftTabParse::Deliver(const std::string& body) {
    std::vector<t_YJXGLeftData> records;
    if (!webpanels::ParseYJXGLeftTabs(body, records)) return false;
    if (m_completion) m_completion(records);
    return true;
}

bool CYJXGMiddleTabParse::Deliver(const std::string& body) {
    std::vector<t_YJXGMiddleData> records;
    if (!webpanels::ParseYJXGMiddleTabs(body, records)) return false;
    if (m_completion) m_completion(records);
    return true;
}

bool CYJXGStockListParse::Deliver(const std::string& body) {
    t_YJXGListData list;
    if (!webpanels::ParseYJXGStockList(body, list)) return false;
    if (m_completion) m_completion(list);
    return true;
}
