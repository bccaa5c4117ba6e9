#pragma once
// What the per-stock data holders use of the quote-server connection: the request slots
// (CCommData) of the child view's quote-server client socket (CClientSocket).
//
// The connection layer links above the stock table, so it installs a resolver from the child
// view (CDataMng::m_pChildView) to its socket, as soon as the quote session is made; without
// one no request is sent. The socket side
// maps the calls as follows:
//   HasCommData(id)            GetCommDataByID(id) != null
//   AddCommData(id, type)      a new CCommData whose header carries the data id and message
//                              type, registered with AddCommData; false when the socket
//                              deleted it (not connected)
//   SetSendBody(id, body, n)   copies n bytes into the slot's send body and sets its length
//   SetMessageType(id, type)   the slot header's message type (0 cancels the subscription)
//   Add2SendQueue(id)          CClientSocket::Add2SendQueue

#include "platform/core/WinDef.h"

class CChildView;

namespace stockdb {

class QuoteSocket {
public:
    virtual ~QuoteSocket() = default;
    virtual bool HasCommData(DWORD dataId) = 0;
    virtual bool AddCommData(DWORD dataId, WORD messageType) = 0;
    virtual void SetSendBody(DWORD dataId, const char* body, int length) = 0;
    virtual void SetMessageType(DWORD dataId, WORD messageType) = 0;
    virtual void Add2SendQueue(DWORD dataId) = 0;
};

// The quote-server socket of a child view, or null.
using QuoteSocketOfViewFn = QuoteSocket* (*)(CChildView* view);

// Installs the resolver (null removes it).
void SetQuoteSocketOfView(QuoteSocketOfViewFn resolver);
// The quote-server socket of view through the installed resolver; null without one.
QuoteSocket* QuoteSocketOf(CChildView* view);

}  // namespace stockdb
