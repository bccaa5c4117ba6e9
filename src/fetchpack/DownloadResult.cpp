/*
 * Maps a download result code to a fixed Chinese text for display. The texts are string literals,
 * so the pointer stays valid and must not be freed.
 */
#include "src/fetchpack/DownloadResult.h"

namespace fetchpack {

const char* DownloadResultText(int code) {
    // Takes a plain int, so values outside the enum are allowed and reach the default; a new code
    // needs a case here.
    switch (code) {
        case kDownOk:
            return "下载成功";
        case kDownNothingNew:
            return "文件已是最新";
        case kDownFailed:
            return "下载失败";
        case kDownTimedOut:
            return "请求超时";
        case kDownReadFailed:
            return "读取数据失败";
        case kDownOpenFailed:
            return "无法打开地址";
        case kDownSendFailed:
            return "请求发送失败";
        case kDownStopped:
            return "下载已停止";
        case kDownLocalFile:
            return "本地文件操作失败";
        case kDownHelperFailed:
            return "HTTP 请求无法启动";
        case kDownConnectFailed:
            return "连接失败";
        case kDownConnectTimeout:
            return "连接超时";
        default:
            return "未知错误";
    }
}

}  // namespace fetchpack
