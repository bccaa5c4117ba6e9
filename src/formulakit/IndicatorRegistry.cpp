#include "src/formulakit/IndicatorRegistry.h"

#include "src/formulakit/IndicatorParamFile.h"
#include "src/formulakit/ParodyFile.h"

#include "src/appstate/FilePaths.h"
#include "src/basekit/Crypto.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/IndicatorSearch.h"

#include "platform/core/File.h"
#include "platform/core/Path.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Process.h"
#include "platform/core/UserFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <initializer_list>
#include <optional>
#include <string>

CTypedPtrArray<CPtrArray, CIndicator*> g_MyIndicatorArray;

namespace {

// The keyboard search bar's view of the registry, installed whenever the registry is linked in.
class SearchSource final : public blocksets::IndicatorSource {
public:
    SearchSource() { blocksets::SetIndicatorSource(this); }
    void ForEach(const std::function<void(const blocksets::SearchableIndicator&)>& visit) const override {
        for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i) {
            const CIndicator* indicator = g_MyIndicatorArray.GetAt(i);
            if (!indicator) continue;
            // Technical indicators are found by their pinyin initials as well.
            visit({indicator->m_strName, indicator->m_strDesc,
                   indicator->m_MainType == 0 ? &indicator->m_arPinyin : nullptr});
        }
    }
};
const SearchSource g_searchSource;

}  // namespace

namespace formulakit {

const char* const kIndexFamilyGroupName = "品牌指数";

namespace {

constexpr const char* kBadFileMessage = "非法指标文件，请更新最新版本!";

UserFileState g_userFileState = UserFileState::NotLoaded;

// How the messages name the user's formula file.
const platform::UserFileKind kUserFileKind{"用户公式文件", "",
                                           "其中的公式没有载入，新写的公式将保存在新的用户公式文件中。",
                                           "公式已修改，但退出程序后这次的修改将会丢失。"};

CString MakeKey(const char* name, short type) {
    CString key;
    key.Format("%s%d", name ? name : "", static_cast<int>(type));
    return key;
}

// Binary search of the registry: the index of the key, or -(insertion index) - 1.
int SearchKey(const CString& key) {
    int lo = 0;
    int hi = static_cast<int>(g_MyIndicatorArray.GetSize()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const CIndicator* at = g_MyIndicatorArray[mid];
        const int c = key.Compare(MakeKey(at->m_strName, at->m_MainType));
        if (c == 0) return mid;
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -lo - 1;
}

// The message box of a bad indicator file (through the user interface's message reporter).
void ShowBadFile() {
    if (platform::g_exceptionReporter) {
        platform::g_exceptionReporter(kBadFileMessage, 0 /* MB_OK */);
    } else {
        OutputDebugString(kBadFileMessage);
    }
}

CString ProgramFile(const char* relative) {
    return CString(g_MyExePath) + relative;
}

// Without the key no container can be read, the user's whole one included: the fault is the
// setting's, and the file stays where it is for when the key is back.
void SayKeyMissing(const CString& path) {
    g_userFileState = UserFileState::Damaged;
    CString message;
    message.Format(
        "缺少指标文件的密钥设置(config_keys.ini)，用户公式文件 %s 无法读取。\n"
        "本次新写的公式将无法保存。",
        platform::ShownPath(path.GetString()).c_str());
    TRACE("indicators: %s\n", message.GetString());
    if (platform::g_exceptionReporter) platform::g_exceptionReporter(message, 0 /* MB_OK */);
}

// The records of the user file that are whole, as the user-file reader takes them: a container
// cut short gives the records of its whole cipher blocks, a record cut short is dropped, and a
// damaged file is written again from the records that were whole.
struct UserFileRecords {
    std::vector<std::unique_ptr<CIndicator>> indicators;
    bool badMarker = false;
};

platform::UserFileCheck ParseUserFile(std::string_view bytes, const char (&key)[16], UserFileRecords& out) {
    platform::UserFileCheck check;
    std::string body;
    if (bytes.size() >= sizeof cParodyFile::kTag &&
        std::memcmp(bytes.data(), cParodyFile::kTag, sizeof cParodyFile::kTag) == 0) {
        uint32_t length = 0;
        if (bytes.size() < 8) {
            check.damaged = true;
            return check;
        }
        std::memcpy(&length, bytes.data() + 4, sizeof length);
        const size_t present = bytes.size() - 8;
        if (length != 0 && length <= present) {
            body = util::AesDecrypt(key, bytes.data() + 8, length);
            // Bytes behind the cipher text are none a writer makes.
            check.damaged = body.empty() || length != present;
        } else {
            // Cut short: the whole blocks that are left still decipher.
            body = util::AesDecryptWholeBlocks(key, bytes.data() + 8, present);
            check.damaged = true;
        }
    } else {
        body.assign(bytes.data(), bytes.size());
    }
    cParodyFile stream;
    stream.m_strBuf = body;
    stream.m_bMemory = 1;
    const IndicatorFileHeader header = ReadIndicatorFileHeader(stream);
    if (!header.HasMarker()) {
        out.badMarker = true;
        check.damaged = true;
        return check;
    }
    size_t wholeEnd = static_cast<size_t>(stream.m_nPos);
    for (short i = 0; i < header.count; ++i) {
        auto indicator = std::make_unique<CIndicator>();
        indicator->Load(&stream, 1);
        if (stream.IsEnded()) {
            check.damaged = true;  // the record was cut short: it goes
            break;
        }
        wholeEnd = static_cast<size_t>(stream.m_nPos);
        out.indicators.push_back(std::move(indicator));
    }
    if (!check.damaged || out.indicators.empty()) return check;
    // The whole records behind a header that counts them, enciphered again.
    cParodyFile mended;
    mended.m_strBuf = body.substr(0, wholeEnd);
    const int16_t count = static_cast<int16_t>(out.indicators.size());
    std::memcpy(mended.m_strBuf.data() + 2, &count, sizeof count);
    if (mended.Encrypt()) check.mended = mended.m_strBuf;
    return check;
}

}  // namespace

UserFileState GetUserFileState() {
    return g_userFileState;
}

FileReadResult ReadIndicatorFile(const char* path, const IndicatorFileOptions& options) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FileReadResult::Missing;
    try {
        cParodyFile stream;
        stream.Attach(&file);
        const IndicatorFileHeader header = ReadIndicatorFileHeader(stream);
        const short count = header.count;
        if (!header.HasMarker()) {
            if (options.reportBadMarker) ShowBadFile();
            return FileReadResult::BadMarker;
        }
        if (options.headerOnly) return FileReadResult::Loaded;
        // A count beyond the records the file holds ends with the data: no empty indicators.
        for (short i = 0; i < count && !stream.IsEnded(); ++i) {
            CIndicator* indicator = new CIndicator;
            indicator->Load(&stream, options.longSource ? 1 : 0);
            if (options.subType >= 0 && (!options.subTypeOfTechOnly || indicator->m_MainType == 0))
                indicator->m_SubType = options.subType;
            if (options.fromEdition) indicator->m_bFromEdition = 1;
            const int index = g_MyAddIndicator(indicator);
            if (index < 0 || g_MyIndicatorArray[index] != indicator) delete indicator;
        }
    } catch (CException* e) {
        // A read error ends this file like a bad marker, without a second message.
        e->Delete();
        return FileReadResult::BadMarker;
    }
    return FileReadResult::Loaded;
}

SaveOutcome SaveUserIndicators() {
    SaveOutcome outcome;
    outcome.path = g_MyGetFilePath(FILE_UINDI);
    // A user file that was not read (never loaded, or damaged and not set aside) would lose
    // its indicators.
    if (g_userFileState != UserFileState::Loaded && g_userFileState != UserFileState::Absent) {
        outcome.reason =
            g_userFileState == UserFileState::Damaged ? "原文件无法读取，也无法另存。" : "公式尚未载入。";
        return outcome;
    }
    constexpr INT_PTR kMaxRecords = 32767;
    short count = 0;
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize() && count < kMaxRecords; ++i) {
        const CIndicator* indicator = g_MyIndicatorArray[i];
        if (indicator->m_IsEditable && !indicator->m_SysIndex && !indicator->m_bFromEdition) ++count;
    }
    cParodyFile stream;
    WriteIndicatorFileHeader(stream, 0, count);
    short written = 0;
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize() && written < count; ++i) {
        const CIndicator* indicator = g_MyIndicatorArray[i];
        if (!indicator->m_IsEditable || indicator->m_SysIndex || indicator->m_bFromEdition) continue;
        indicator->Save(&stream, 1);
        ++written;
    }
    if (!stream.Encrypt()) {
        outcome.reason = "缺少指标文件的密钥设置。";
        return outcome;
    }
    // A failure is said by the writer, naming the file and why.
    if (!platform::WriteUserFile(outcome.path, stream.m_strBuf, kUserFileKind)) {
        outcome.reason = FileErrorText(GetLastError());
        outcome.said = true;
        return outcome;
    }
    g_userFileState = UserFileState::Loaded;
    outcome.saved = true;
    return outcome;
}

bool SaveUserIndicatorsOrSay(HWND owner) {
    const SaveOutcome outcome = SaveUserIndicators();
    if (outcome.saved) return true;
    if (outcome.said) return false;
    CString message;
    message.Format("公式已修改，但无法写入用户公式文件 %s：%s\n退出程序后这次的修改将会丢失。",
                   platform::ShownPath(outcome.path.GetString()).c_str(), outcome.reason.GetString());
    ::MessageBox(owner, message, "保存公式", MB_OK | MB_ICONWARNING);
    return false;
}

}  // namespace formulakit

using namespace formulakit;

void g_MyInitIndicator() {
    InstallIndicatorEngine();
    g_MyRemoveIndicators();

    IndicatorFileOptions system;
    ReadIndicatorFile(g_MyGetFilePath(FILE_SINDI), system);

    // Edition files of the running edition.
    IndicatorFileOptions edition;
    edition.longSource = true;
    edition.subType = 6;
    edition.fromEdition = true;
    IndicatorFileOptions editionAsStored;
    editionAsStored.longSource = true;
    editionAsStored.fromEdition = true;
    const int version = g_MySysVerType;
    const auto isOneOf = [version](std::initializer_list<int> list) {
        for (int v : list) {
            if (v == version) return true;
        }
        return false;
    };
    if (version == 301) {
        IndicatorFileOptions header;
        header.longSource = true;
        header.headerOnly = true;
        ReadIndicatorFile(ProgramFile("defineuser\\indi\\kelvoQuorix.dat"), header);
    } else if (version == 73) {
        ReadIndicatorFile(ProgramFile("defineuser\\indi\\kelvosorvik.dat"), edition);
    } else if (isOneOf({15, 100, 101, 105, 106, 701, 702, 703})) {
        ReadIndicatorFile(ProgramFile("defineuser\\indi\\kelvodunmobase.dat"), edition);
    } else if (isOneOf({71, 72, 700, 801, 802, 803, 804, 805})) {
        ReadIndicatorFile(ProgramFile("defineuser\\indi\\kelvodunmobase.dat"), edition);
        if (isOneOf({71, 72, 700})) {
            ReadIndicatorFile(ProgramFile("defineuser\\indi\\wrennauindi.dat"), editionAsStored);
            ReadIndicatorFile(ProgramFile("defineuser\\indi\\qvmuindi.dat"), editionAsStored);
        }
    } else {
        ReadIndicatorFile(ProgramFile("defineuser\\indi\\kelvobase.dat"), edition);
    }
    if (g_UseGJSHQ || version == 701 || version == 91) {
        ReadIndicatorFile(ProgramFile("defineuser\\indi\\hbvlt.dat"), edition);
    } else if (version == 30 || version == 31) {
        IndicatorFileOptions custom = edition;
        custom.subTypeOfTechOnly = true;
        ReadIndicatorFile(ProgramFile(version == 30 ? "defineuser\\indi\\morracustomindi.dat"
                                                    : "defineuser\\indi\\quilocustomindi.dat"),
                          custom);
    }

    // The user file, through the user-file reader: every whole record of it is taken, and a
    // damaged or unreadable one is set aside and said.
    const CString userPath = g_MyGetFilePath(FILE_UINDI);
    char key[16];
    if (!IndicatorFileKey(key)) {
        if (PathFileExists(userPath)) {
            SayKeyMissing(userPath);
        } else {
            g_userFileState = UserFileState::Absent;
        }
        ApplyIndicatorParams();
        return;
    }
    UserFileRecords records;
    char whenDamaged[160] = {};
    platform::UserFileKind kind = kUserFileKind;
    kind.whenDamaged = whenDamaged;
    const platform::UserFileState state =
        platform::ReadUserFile(userPath, cParodyFile::kMaxCipherBytes + 8, kind, [&](std::string_view bytes) {
            platform::UserFileCheck check = ParseUserFile(bytes, key, records);
            if (records.badMarker) kind.lead = kBadFileMessage;
            if (records.indicators.empty())
                std::snprintf(whenDamaged, sizeof whenDamaged,
                              "其中的公式没有载入，新写的公式将保存在新的用户公式文件中。");
            else
                std::snprintf(whenDamaged, sizeof whenDamaged, "其中完整的%d个公式已载入并保留。",
                              static_cast<int>(records.indicators.size()));
            return check;
        });
    for (std::unique_ptr<CIndicator>& indicator : records.indicators) {
        const int index = g_MyAddIndicator(indicator.get());
        if (index >= 0 && g_MyIndicatorArray[index] == indicator.get()) indicator.release();
    }
    if (platform::IsUserFileHeld(userPath))
        g_userFileState = UserFileState::Damaged;  // never replaced: it could not be set aside
    else if (state == platform::UserFileState::Sound ||
             (state == platform::UserFileState::Mended && PathFileExists(userPath)))
        g_userFileState = UserFileState::Loaded;
    else
        g_userFileState = UserFileState::Absent;
    // Last, the user's values of the other indicators' parameters.
    ApplyIndicatorParams();
}

void g_MySaveIndicator() {
    SaveUserIndicators();
}

int g_MyAddIndicator(CIndicator* indicator) {
    if (!indicator) return -1;
    const int found = SearchKey(MakeKey(indicator->m_strName, indicator->m_MainType));
    if (found >= 0) return found;
    const int index = -found - 1;
    g_MyIndicatorArray.InsertAt(index, indicator);
    g_MyMakeIndicatorPY(indicator);
    return index;
}

namespace formulakit {

bool ResortIndicator(CIndicator* indicator) {
    INT_PTR at = -1;
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize() && at < 0; ++i)
        if (g_MyIndicatorArray[i] == indicator) at = i;
    if (at < 0) return false;
    g_MyIndicatorArray.RemoveAt(at);
    const int found = SearchKey(MakeKey(indicator->m_strName, indicator->m_MainType));
    if (found >= 0) {
        // The new key is taken: the indicator stays where it was.
        g_MyIndicatorArray.InsertAt(at, indicator);
        return false;
    }
    g_MyIndicatorArray.InsertAt(-found - 1, indicator);
    return true;
}

}  // namespace formulakit

int g_MyGetIndicatorPos(const char* name, short type) {
    const int found = SearchKey(MakeKey(name, type));
    return found >= 0 ? found : -1;
}

CIndicator* g_MyGetIndicator(const char* name, short type) {
    const int index = g_MyGetIndicatorPos(name, type);
    return index >= 0 ? g_MyIndicatorArray[index] : nullptr;
}

void g_MyRemoveIndicatorByPos(const char* name, short type) {
    const int index = g_MyGetIndicatorPos(name, type);
    if (index < 0) return;
    delete g_MyIndicatorArray[index];
    g_MyIndicatorArray.RemoveAt(index);
}

void g_MyRemoveIndicators() {
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i) delete g_MyIndicatorArray[i];
    g_MyIndicatorArray.RemoveAll();
}

short g_MyGetIndicatorType(const char* text) {
    if (!text) return -1;
    struct Entry {
        const char* name;
        short code;
    };
    // Types first, then the groups, then the selection groups: the first equal text wins.
    static const Entry kEntries[] = {
        {"技术指标", 0},  {"条件选股", 1},  {"交易系统", 2},   {"五彩K线", 3},
        {"大盘指标", 0},  {"趋向指标", 1},  {"反趋向指标", 2}, {"能量指标", 3},
        {"量价指标", 4},  {"压力支撑", 5},  {"特色指标", 6},   {kIndexFamilyGroupName, 7},
        {"自定指标", 8},  {"指标选股", 20}, {"财务选股", 21},  {"行情选股", 22},
        {"K 线选股", 23}, {"综合选股", 24}, {"自定选股", 25},
    };
    for (const Entry& entry : kEntries) {
        if (std::strcmp(entry.name, text) == 0) return entry.code;
    }
    return -1;
}

void g_MyMakeIndicatorPY(CIndicator* indicator) {
    if (!indicator) return;
    // The same steps as for a group name.
    CElfGroupInfo info;
    info.m_strGroupName = indicator->m_strName;
    CGroup::MakeElfGroupPY(&info);
    indicator->m_arPinyin.RemoveAll();
    for (INT_PTR i = 0; i < info.m_arrPY.GetSize(); ++i) indicator->m_arPinyin.Add(info.m_arrPY[i]);
}
