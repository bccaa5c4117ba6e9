#pragma once
// Shared pieces of the fetchpack tests: a data server on loopback and a recorder of reports.

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HttpServer.h"

#include "platform/core/Path.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fetchtest {

inline std::string WinPath(const std::filesystem::path& native) {
    return platform::FromNativePath(native.string());
}

// Polls cond every 5 ms for at most ms milliseconds.
template <typename Cond>
bool WaitFor(Cond cond, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Report {
    void* owner;
    int msg;
    std::string path;
    int result;
};

// Collects module-form reports (copying the path, as the module framework does).
struct Reports {
    static std::mutex lock;
    static std::vector<Report> items;
    static int PASCAL Callback(void* owner, int msg, WPARAM wParam, LPARAM lParam) {
        std::lock_guard<std::mutex> guard(lock);
        items.push_back({owner, msg, reinterpret_cast<const char*>(wParam), static_cast<int>(lParam)});
        return 1;
    }
    static size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return items.size();
    }
    static std::vector<Report> Take() {
        std::lock_guard<std::mutex> guard(lock);
        auto out = items;
        items.clear();
        return out;
    }
};
inline std::mutex Reports::lock;
inline std::vector<Report> Reports::items;

}  // namespace fetchtest
