#include "outside/sketchpad/BoxTool.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/ByteReader.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <cstdio>
#include <cstring>

namespace sketchpad {
namespace {

constexpr char kMagic[4] = {'S', 'K', 'P', 'D'};
constexpr uint16_t kVersion = 1;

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

std::optional<ToolList> ParseTools(std::string_view bytes) {
    if (bytes.size() > kMaxToolFileBytes) return std::nullopt;
    platform::ByteReader in(bytes, platform::ByteOrder::Little);
    std::string_view magic;
    uint16_t version = 0;
    uint16_t count = 0;
    if (!in.Bytes(sizeof kMagic, magic) || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    if (!in.U16(version) || version != kVersion || !in.U16(count) || count > kMaxToolsPerChart)
        return std::nullopt;
    ToolList tools;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        uint8_t points = 0;
        if (!in.U8(kind) || !in.U8(points)) return std::nullopt;
        const auto k = static_cast<ToolKind>(kind);
        if (kind > static_cast<uint8_t>(ToolKind::TextMark) || !IsKept(k) || points != PointsOf(k))
            return std::nullopt;
        auto tool = std::make_unique<CBoxTool>(k);
        for (uint8_t j = 0; j < points; ++j) {
            int32_t time = 0;
            float value = 0;
            if (!in.I32(time) || !in.F32(value)) return std::nullopt;
            tool->m_points.push_back({time, value});
        }
        uint8_t length = 0;
        std::string_view text;
        if (!in.U8(length) || length > kMaxMarkText || !in.Bytes(length, text)) return std::nullopt;
        if (std::memchr(text.data(), 0, text.size())) return std::nullopt;
        tool->m_strText = CString(text.data(), static_cast<int>(text.size()));
        tools.push_back(std::move(tool));
    }
    if (in.Remaining() != 0) return std::nullopt;
    return tools;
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
    FILE* file = platform::OpenCFile(path.c_str(), "rb");
    if (!file) return {};
    // One byte more than the cap tells a file that is too large from one that just fits.
    std::string bytes(kMaxToolFileBytes + 1, '\0');
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    bytes.resize(got);
    std::optional<ToolList> tools = ParseTools(bytes);
    if (!tools) {
        TRACE("sketchpad: damaged drawing file %s ignored\n", path.c_str());
        return {};
    }
    return std::move(*tools);
}

bool SaveTools(LONG stockId, int type, const ToolList& tools) {
    const std::string path = ToolFilePath(stockId, type);
    if (path.empty()) return false;
    if (tools.empty()) {
        if (PathFileExists(path.c_str())) return DeleteFile(path.c_str()) != FALSE;
        return true;
    }
    if (!MakeSureDirectoryPathExists(path.c_str())) return false;
    return platform::WriteFileAtomically(path.c_str(), SerializeTools(tools));
}

}  // namespace sketchpad
