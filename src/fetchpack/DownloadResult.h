#pragma once
// The result codes that data-server downloads report (lParam of message 7024, and the
// results of the blocking downloaders), shared by every receiver with their texts.

namespace fetchpack {

enum DownloadResult : int {
    kDownOk = 1,             // downloaded: the local file was replaced and carries the server's time
    kDownNothingNew = 0,     // the server sent nothing: the local file is current
    kDownFailed = -1,        // other failure (status, answer, inflation)
    kDownTimedOut = -2,      // the queue: the server did not answer in time; blocking ones: stopped
    kDownReadFailed = -3,    // reading failed: sizes out of range, short body, read error
    kDownOpenFailed = -4,    // the address could not be opened (connection failed)
    kDownSendFailed = -5,    // request could not be sent
    kDownStopped = -6,       // cut off by a stop request
    kDownLocalFile = -7,     // the local file could not be written or replaced
    kDownHelperFailed = -8,  // asynchronous HTTP helper could not start
    kDownConnectFailed = -9,
    kDownConnectTimeout = -10,
};

// The text of a result code; "未知错误" for a code outside the table.
const char* DownloadResultText(int code);

}  // namespace fetchpack
