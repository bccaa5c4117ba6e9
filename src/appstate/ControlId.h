#pragma once
// Data ids: the numbers by which request/reply slots of the quote connection are told apart.
//
// One process-wide counter hands out 101, 102, ... 30000, then wraps to 100, 101, ...
// Each id is taken in one atomic step, so two threads never receive the same id from one
// counter value. When the socket layer installs an in-use check, ids still registered with
// a slot are skipped, so a wrapped counter never hands out the id of a long-lived slot.

#include <atomic>

// A new data id from the process-wide counter; callable from any thread.
int g_MyGetControlID();

namespace appstate {

// Tells whether a data id is still registered with a request/reply slot. Called without any
// lock of the counter held; must be callable from any thread.
using DataIdInUseFn = bool (*)(int id);

// Installs (or, with nullptr, removes) the in-use check that g_MyGetControlID consults.
void SetDataIdInUseCheck(DataIdInUseFn check);

class DataIdCounter {
public:
    static constexpr int kStart = 100;   // the counter's value before the first id
    static constexpr int kLast = 30000;  // the highest id; the next one is kStart again

    // The next id: the counter advanced by one, or kStart after kLast. With a check, ids it
    // reports as in use are skipped; when every id is in use the last one tried is returned.
    int Next(DataIdInUseFn inUse = nullptr);

private:
    int Advance();

    std::atomic<int> m_value{kStart};
};

}  // namespace appstate
