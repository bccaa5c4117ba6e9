#include "src/pricegrid/QuoteSnapshot.h"

#include "src/appstate/PacketCodec.h"

#include "platform/core/ByteReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pricegrid {

namespace {

constexpr size_t kReplyHeadAfterGroup = 2 + 1 + 2 + 2 + 2 + 2 + 1 + 2;

bool IsOneOf(const CString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

size_t GroupPartSize(const QuoteSnapshotRequest& r) {
    if (r.formulaSort) return 4;
    if (r.kind == kSystemGroupKind) return 2 + 4;
    if (r.kind == kExplicitListKind) return 2 + kGroupNameBytes + 2 + 4 * r.ids.size();
    return 2 + kGroupNameBytes;
}

// Appends big-endian integers through the packet codec.
class Writer {
public:
    explicit Writer(char* buf) : m_buf(buf) {}
    void I16(short v) { m_pos += g_MyInt2Buf(m_buf + m_pos, &v, 2); }
    void I32(LONG v) { m_pos += g_MyInt2Buf(m_buf + m_pos, &v, 4); }
    void I8(signed char v) { m_buf[m_pos++] = static_cast<char>(v); }
    void Raw(const char* p, size_t n) {
        std::memcpy(m_buf + m_pos, p, n);
        m_pos += static_cast<int>(n);
    }
    int Pos() const { return m_pos; }

private:
    char* m_buf;
    int m_pos = 0;
};

// The kind and its group data: an int32 id for kind 1, the 36 name bytes for any other kind.
void ReadGroupHead(platform::ByteReader& r, short& kind, LONG& groupId, GroupName& groupName) {
    r.I16(kind);
    if (kind == kSystemGroupKind) {
        int32_t id = 0;
        r.I32(id);
        groupId = id;
    } else {
        std::string_view name;
        if (r.Bytes(kGroupNameBytes, name)) std::memcpy(groupName.data(), name.data(), name.size());
    }
}

}  // namespace

GroupName MakeGroupName(const char* text) {
    GroupName name{};
    if (text) std::memcpy(name.data(), text, std::min(std::strlen(text), name.size()));
    return name;
}

bool IsSendableField(int id) {
    return (id >= 1 && id <= 89) || (id >= 100 && id <= 200);
}

bool IsPageListSort(int s) {
    return IsFinanceField(s) || IsFirstRowZeroSort(s);
}

bool IsFirstRowZeroSort(int s) {
    return (s >= -15 && s <= -11) || s == -2;
}

bool IsLocalOrderSort(int s) {
    return s < -199 || IsPageListSort(s);
}

size_t QuoteSnapshotRequest::Size() const {
    return GroupPartSize(*this) + 2 + 1 + 2 + 2 + 2 + 2 * fieldIds.size();
}

int QuoteSnapshotRequest::Write(char* buf, size_t capacity) const {
    if (!buf || Size() > capacity || ids.size() > 32767 || fieldIds.size() > 32767) return -1;
    Writer w(buf);
    if (formulaSort) {
        w.I32(0);
    } else {
        w.I16(kind);
        if (kind == kSystemGroupKind) {
            w.I32(groupId);
        } else {
            w.Raw(groupName.data(), groupName.size());
            if (kind == kExplicitListKind) {
                w.I16(static_cast<short>(ids.size()));
                for (LONG id : ids) w.I32(id);
            }
        }
    }
    w.I16(sortField);
    w.I8(direction);
    w.I16(rows);
    w.I16(firstRow);
    w.I16(static_cast<short>(fieldIds.size()));
    for (short id : fieldIds) w.I16(id);
    return w.Pos();
}

std::string QuoteSnapshotRequest::Bytes() const {
    std::string out(Size(), '\0');
    Write(out.data(), out.size());
    return out;
}

bool QuoteSnapshotRequest::Read(const char* body, size_t length, QuoteSnapshotRequest& out) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    out = QuoteSnapshotRequest{};
    int32_t first = 0;
    if (length >= 4) {
        platform::ByteReader peek(body, 4, platform::ByteOrder::Big);
        peek.I32(first);
    }
    if (length >= 4 && first == 0) {
        out.formulaSort = true;
        r.Skip(4);
    } else {
        ReadGroupHead(r, out.kind, out.groupId, out.groupName);
        if (out.kind == kExplicitListKind) {
            uint16_t n = 0;
            if (!r.Count(n, 4) || n > kMaxListIds) return false;
            out.ids.resize(n);
            for (auto& id : out.ids) {
                int32_t v = 0;
                r.I32(v);
                id = v;
            }
        }
    }
    int8_t dir = 0;
    uint16_t columns = 0;
    r.I16(out.sortField);
    r.I8(dir);
    r.I16(out.rows);
    r.I16(out.firstRow);
    if (!r.Count(columns, 2)) return false;
    out.direction = dir;
    out.fieldIds.resize(columns);
    for (auto& id : out.fieldIds) r.I16(id);
    return r.Ok();
}

std::string QuoteSnapshotReply::Bytes() const {
    const size_t columns = columnCount > 0 ? static_cast<size_t>(columnCount) : 0;
    std::string out(2 + (kind == kSystemGroupKind ? 4 : kGroupNameBytes) + kReplyHeadAfterGroup +
                        lines.size() * (4 + 4 * columns),
                    '\0');
    Writer w(out.data());
    w.I16(kind);
    if (kind == kSystemGroupKind)
        w.I32(groupId);
    else
        w.Raw(groupName.data(), groupName.size());
    w.I16(sortField);
    w.I8(direction);
    w.I16(rows);
    w.I16(firstRow);
    w.I16(columnCount);
    w.I16(total);
    w.I8(static_cast<signed char>(update));
    w.I16(static_cast<short>(lines.size()));
    for (const QuoteSnapshotRow& line : lines) {
        w.I32(line.stockId);
        for (size_t k = 0; k < columns; ++k) {
            const float value = k < line.values.size() ? line.values[k] : 0.0f;
            w.I32(static_cast<LONG>(std::bit_cast<uint32_t>(value)));
        }
    }
    return out;
}

bool QuoteSnapshotReply::Read(const char* body, size_t length, QuoteSnapshotReply& out) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    out = QuoteSnapshotReply{};
    ReadGroupHead(r, out.kind, out.groupId, out.groupName);
    int8_t dir = 0;
    uint8_t update = 0;
    uint16_t count = 0;
    r.I16(out.sortField);
    r.I8(dir);
    r.I16(out.rows);
    r.I16(out.firstRow);
    r.I16(out.columnCount);
    r.I16(out.total);
    r.U8(update);
    r.U16(count);
    if (!r.Ok() || out.columnCount < 0) return false;
    out.direction = dir;
    out.update = update;
    const size_t rows = std::min<size_t>(count, kMaxReplyRows);
    const size_t columns = static_cast<size_t>(out.columnCount);
    if (!r.Fits(rows, 4 + 4 * columns)) return false;
    out.lines.resize(rows);
    for (QuoteSnapshotRow& line : out.lines) {
        int32_t id = 0;
        r.I32(id);
        line.stockId = id;
        line.values.resize(columns);
        for (float& v : line.values) r.F32(v);
    }
    return r.Ok();
}

QuoteSnapshotRequest BuildSnapshotRequest(const SnapshotRequestInputs& in) {
    QuoteSnapshotRequest q;
    const short s = in.sortField;
    const short page = static_cast<short>(in.twoColumn ? in.rowsPerPage * 2 : in.rowsPerPage);
    if (s == kFormulaSort) {
        q.formulaSort = true;
    } else if (IsLocalOrderSort(s) || IsOneOf(in.className, {"自定义", "自选", "决策"})) {
        q.kind = kExplicitListKind;
        q.groupName = in.headerName;
        const int total = static_cast<int>(in.members.size());
        int first = 0;
        int n = 0;
        if (IsPageListSort(s)) {
            const int count = std::min<int>(page, total);
            const int end = std::min(total, in.firstRow + count);
            first = in.firstRow;
            n = std::max(0, std::min(count, end - first));
        } else {
            n = std::min(total, kMaxListIds);
        }
        if (first >= 0 && n > 0) q.ids.assign(in.members.begin() + first, in.members.begin() + first + n);
    } else if (IsOneOf(in.className, {"系统板块类", "Talmere指数"})) {
        q.kind = kSystemGroupKind;
        q.groupId = in.groupId;
    } else {
        q.kind = kNamedBlockKind;
        q.groupName = in.headerName;
    }
    const bool local = IsLocalOrderSort(s);
    q.sortField = local ? kFormulaSort : s;
    q.direction = (local || s == kFormulaSort) ? 0 : in.direction;
    q.rows = page;
    q.firstRow = IsFirstRowZeroSort(s) ? 0 : in.firstRow;
    for (short id : in.columnIds)
        if (IsSendableField(id)) q.fieldIds.push_back(id);
    return q;
}

}  // namespace pricegrid
