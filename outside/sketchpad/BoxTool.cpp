#include "outside/sketchpad/BoxTool.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/ByteReader.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/UserFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sketchpad {
namespace {

constexpr char kMagic[4] = {'S', 'K', 'P', 'D'};
constexpr uint16_t kVersion = 1;

// How the messages name a drawing file.
const platform::UserFileKind kToolFileKind{"画线文件", "其中完整的画线已保留。",
                                           "其中的画线没有载入，新画的线将保存在新的画线文件中。",
                                           "这次画线的修改没有保存。"};

void PutBytes(std::string& out, const void* p, size_t n) {
    out.append(static_cast<const char*>(p), n);
}
template <typename T>
void Put(std::string& out, T v) {
    PutBytes(out, &v, sizeof v);  // the files are little-endian, as the machine
}

}  // namespace

bool IsToolCommand(UINT id) {
    return id >= kToolCmdFirst && id <= kToolCmdLast;
}

ToolKind KindOfCommand(UINT id) {
    if (!IsToolCommand(id) || id == kToolCmdFirst) return ToolKind::None;
    if (id <= kToolCmdFirst + 8) return static_cast<ToolKind>(id - kToolCmdFirst);
    return ToolKind::Segment;
}

bool IsKept(ToolKind kind) {
    return kind != ToolKind::None && kind != ToolKind::Interval && kind != ToolKind::Zoom;
}

int PointsOf(ToolKind kind) {
    switch (kind) {
        case ToolKind::HorizontalLine:
        case ToolKind::TextMark:
            return 1;
        case ToolKind::Channel:
            return 3;
        case ToolKind::None:
            return 0;
        default:
            return 2;
    }
}

std::string SerializeTools(const ToolList& tools) {
    std::string out;
    PutBytes(out, kMagic, sizeof kMagic);
    Put<uint16_t>(out, kVersion);
    const size_t count = std::min(tools.size(), kMaxToolsPerChart);
    Put<uint16_t>(out, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const CBoxTool& t = *tools[i];
        Put<uint8_t>(out, static_cast<uint8_t>(t.m_kind));
        Put<uint8_t>(out, static_cast<uint8_t>(t.m_points.size()));
        for (const ToolPoint& p : t.m_points) {
            Put<int32_t>(out, static_cast<int32_t>(p.time));
            Put<float>(out, p.value);
        }
        const size_t length = platform::CutOnGbkBoundary(
            t.m_strText.GetString(), static_cast<size_t>(t.m_strText.GetLength()), kMaxMarkText);
        Put<uint8_t>(out, static_cast<uint8_t>(length));
        PutBytes(out, t.m_strText.GetString(), length);
    }
    return out;
}

ParsedTools ParseWholeTools(std::string_view bytes) {
    ParsedTools parsed;
    parsed.damaged = true;  // until the bytes are found whole
    if (bytes.size() > kMaxToolFileBytes) bytes = bytes.substr(0, kMaxToolFileBytes);
    platform::ByteReader in(bytes, platform::ByteOrder::Little);
    std::string_view magic;
    uint16_t version = 0;
    uint16_t count = 0;
    if (!in.Bytes(sizeof kMagic, magic) || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
        return parsed;
    if (!in.U16(version) || version != kVersion || !in.U16(count)) return parsed;
    // Records are taken one by one; the first that is not whole and sound ends the list.
    const size_t promised = std::min<size_t>(count, kMaxToolsPerChart);
    while (parsed.tools.size() < promised) {
        uint8_t kind = 0;
        uint8_t points = 0;
        if (!in.U8(kind) || !in.U8(points)) return parsed;
        const auto k = static_cast<ToolKind>(kind);
        if (kind > static_cast<uint8_t>(ToolKind::TextMark) || !IsKept(k) || points != PointsOf(k))
            return parsed;
        auto tool = std::make_unique<CBoxTool>(k);
        for (uint8_t j = 0; j < points; ++j) {
            int32_t time = 0;
            float value = 0;
            if (!in.I32(time) || !in.F32(value)) return parsed;
            tool->m_points.push_back({time, value});
        }
        uint8_t length = 0;
        std::string_view text;
        if (!in.U8(length) || length > kMaxMarkText || !in.Bytes(length, text)) return parsed;
        if (std::memchr(text.data(), 0, text.size())) return parsed;
        tool->m_strText = CString(text.data(), static_cast<int>(text.size()));
        parsed.tools.push_back(std::move(tool));
    }
    parsed.damaged = count > kMaxToolsPerChart || in.Remaining() != 0;
    return parsed;
}

std::optional<ToolList> ParseTools(std::string_view bytes) {
    if (bytes.size() > kMaxToolFileBytes) return std::nullopt;
    ParsedTools parsed = ParseWholeTools(bytes);
    if (parsed.damaged) return std::nullopt;
    return std::move(parsed.tools);
}

std::string ToolFilePath(LONG stockId, int type) {
    if (stockId < 0) return {};
    char name[64];
    std::snprintf(name, sizeof name, "defineuser\\drawtool\\%ld_%d.dat", static_cast<long>(stockId), type);
    return std::string(g_MyExePath) + name;
}

ToolList LoadTools(LONG stockId, int type) {
    const std::string path = ToolFilePath(stockId, type);
    if (path.empty()) return {};
    ToolList tools;
    platform::ReadUserFile(path.c_str(), kMaxToolFileBytes, kToolFileKind, [&](std::string_view bytes) {
        ParsedTools parsed = ParseWholeTools(bytes);
        platform::UserFileCheck check;
        check.damaged = parsed.damaged;
        // The drawings that were whole take the damaged file's place at once, so that they are
        // kept whatever the user does next.
        if (parsed.damaged && !parsed.tools.empty()) check.mended = SerializeTools(parsed.tools);
        tools = std::move(parsed.tools);
        return check;
    });
    return tools;
}

bool SaveTools(LONG stockId, int type, const ToolList& tools) {
    const std::string path = ToolFilePath(stockId, type);
    if (path.empty()) return false;
    if (!platform::MayWriteUserFile(path.c_str(), kToolFileKind)) return false;
    if (tools.empty()) {
        if (!PathFileExists(path.c_str()) || DeleteFile(path.c_str())) return true;
        platform::SayUserFileNotWritten(path.c_str(), GetLastError(), kToolFileKind);
        return false;
    }
    if (!MakeSureDirectoryPathExists(path.c_str())) {
        platform::SayUserFileNotWritten(path.c_str(), GetLastError(), kToolFileKind);
        return false;
    }
    return platform::WriteUserFile(path.c_str(), SerializeTools(tools), kToolFileKind);
}

}  // namespace sketchpad
