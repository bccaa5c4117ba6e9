#pragma once
// CInputResult: one line of the keyboard search bar, and the process-wide pool the bar takes its
// lines from so that typing does not allocate.
//
// The pool is a singly linked list of nodes, each a result and an in-use flag. Taking reuses
// the first node whose flag is clear, or appends a node; giving back clears the flag (the
// strings are overwritten at the next use). Any thread may take and give back; the pool has a
// lock of its own. The nodes live until FreeInputResultPool (when the library is unloaded).

#include "platform/core/CString.h"

#include <cstddef>

class CInputResult {
public:
    // What the terminal does with the line.
    enum Kind : int {
        kCommand = 1,  // shortcut, chart letter or indicator: the key goes to the terminal's Input
        kGroup = 2,    // the key is the group's class name
        kStock = 3,    // the key is the stock id printed with "%07ld"
        kIndex = 4,    // as kStock, for an index
    };

    int m_nKind = 0;
    CString m_strKey;   // what the terminal acts on
    CString m_strText;  // the line shown in the list
};

namespace blocksets {

// A result from the pool, its flag set; its strings hold whatever they held last.
CInputResult* TakeInputResult();
// Clears the result's flag; null is ignored.
void GiveBackInputResult(CInputResult* result);
// Nodes in the pool (taken or not).
size_t InputResultPoolSize();
// Nodes of the pool in use.
size_t InputResultsInUse();
// Deletes every node. No result taken before may be used afterwards.
void FreeInputResultPool();

}  // namespace blocksets
