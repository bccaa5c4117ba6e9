#pragma once
// The one way tests answer what a person would answer: message boxes, common dialogs and popup
// menus each keep a ResponderSlot. While a responder function is installed, the modal thing
// asks it first and takes its answer as the person's choice without showing a window (an
// "empty" answer, as each kind defines it, shows the window after all). A slot can also keep a
// log of the last requests, answered or shown.
//
// Each kind offers the same three things: Set<Kind>Responder (returns the previous function;
// an empty one removes it), Scoped<Kind>Responder (installs for its lifetime and puts the
// previous one back), and, where it keeps one, Take<Kind>Log.
//
// Slots are process-wide; the responder is copied out under the slot's lock and run outside
// it, so it may install another responder or open a nested modal thing of its own.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::ui {

template <class Request, class Answer, std::size_t LogLimit = 0>
class ResponderSlot {
public:
    using Function = std::function<Answer(const Request&)>;

    // Installs `responder` (empty: none) and returns the previous one.
    Function Set(Function responder) {
        std::lock_guard guard(m_mutex);
        Function previous = std::move(m_responder);
        m_responder = std::move(responder);
        return previous;
    }

    // The responder installed now (empty: none).
    Function Current() const {
        std::lock_guard guard(m_mutex);
        return m_responder;
    }

    // Logs the request (when the slot keeps a log) and asks the installed responder; nullopt
    // when there is none.
    std::optional<Answer> Ask(const Request& request) {
        Function responder;
        {
            std::lock_guard guard(m_mutex);
            if constexpr (LogLimit > 0) {
                m_log.push_back(request);
                while (m_log.size() > LogLimit) m_log.pop_front();
            }
            responder = m_responder;
        }
        if (!responder) return std::nullopt;
        return responder(request);
    }

    // The requests logged since the last call, oldest first.
    std::vector<Request> TakeLog() requires(LogLimit > 0) {
        std::lock_guard guard(m_mutex);
        std::vector<Request> out(m_log.begin(), m_log.end());
        m_log.clear();
        return out;
    }

private:
    struct NoLog {};
    mutable std::mutex m_mutex;
    Function m_responder;
    [[no_unique_address]] std::conditional_t<(LogLimit > 0), std::deque<Request>, NoLog> m_log;
};

// Installs a responder through `set` for the life of the object and restores the previous one.
template <class Function, Function (*set)(Function)>
class ScopedResponder {
public:
    explicit ScopedResponder(Function responder) : m_previous(set(std::move(responder))) {}
    ~ScopedResponder() { set(std::move(m_previous)); }
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Function m_previous;
};

}  // namespace platform::ui
