/*
 * Turns file types into full paths under the program folder and creates folders there. Both jobs
 * append a relative path to g_MyExePath without adding a separator, so g_MyExePath has to end with
 * one already.
 */
#include "src/appstate/FilePaths.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"

namespace {

// Takes an int so that numbers without an enumerator, such as 5, reach the default case and give
// null, which the caller turns into an empty string.
const char* RelativePathOf(int type) {
    switch (type) {
        case FILE_FINANCE:
            return "data\\base\\Finance.dat";
        case FILE_POWER:
            return "data\\base\\power.dat";
        case FILE_GROUP_DIR:
            return "data\\group\\";
        case FILE_CONFIG_SVR:
            return "config_svr.ini";
        case FILE_HQBASE_ZIP:
            return "tmpfile\\HqBaseFile.zip";
        case FILE_CWORD:
            return "data\\base\\cword.dat";
        case FILE_PPWORD:
            return "data\\base\\ppword.dat";
        case FILE_SINDI:
            return "defineuser\\indi\\sindi.dat";
        case FILE_UINDI:
            return "defineuser\\indi\\uindi.dat";
        case FILE_RELATION_XML:
            return "data\\news\\static\\relation.xml";
        case FILE_REFER_XML:
            return "data\\news\\static\\refer.xml";
        case FILE_WORKSPACE_DIR:
            return "defineuser\\workspace\\";
        case FILE_CONFIG_MAIN:
            return "config_main.ini";
        case FILE_CONFIG_SYS:
            return "config_sys.ini";
        default:
            return nullptr;
    }
}

}  // namespace

CString g_MyGetFilePath(FILE_TYPE type) {
    const char* relative = RelativePathOf(static_cast<int>(type));
    if (!relative) return CString();
    CString path(g_MyExePath);
    path += relative;
    return path;
}

void g_MyCreateDir(const char* relativePath) {
    if (!relativePath) return;
    const std::string full = std::string(g_MyExePath) + relativePath;
    const DWORD attributes = GetFileAttributes(full.c_str());
    // The directory bit is tested because a plain file of the same name also has attributes, and
    // must not pass for the folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;  // exists
    // Create each level by its absolute path, from the first separator after the program
    // folder's root on. Separators are found character by character: a GBK trail byte may
    // equal '\\'.
    std::string_view path(full);
    size_t i = 0;
    while (i < path.size()) {
        const char c = path[i];
        if ((c == '\\' || c == '/') && i > 0) {
            const std::string level(path.substr(0, i));
            // An existing level is the normal case for the upper folders. After another failure
            // the deeper levels would lack their parent, so the walk ends.
            if (!CreateDirectory(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return;
        }
        i += platform::GbkCharLen(path, i);
    }
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        CreateDirectory(full.c_str(), nullptr);
    }
}
