#pragma once
// A flag that stops HTTP transfers from any thread.
//
// Copies share one flag. Every wait of a transfer that carries the token looks at it at
// least every 50 ms, so a worker thread blocked in a request or a read returns promptly
// with ERROR_INTERNET_OPERATION_CANCELLED and can end normally: no thread has to be killed.

#include <atomic>
#include <memory>

namespace platform {

class HttpCancelToken {
public:
    HttpCancelToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void Cancel() const { m_flag->store(true, std::memory_order_release); }
    void Reset() const { m_flag->store(false, std::memory_order_release); }
    bool IsCancelled() const { return m_flag->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

}  // namespace platform
