#pragma once
// CBoxTool: one drawing of the user over a chart's price pane, and the tool commands that make
// them.
//
// A drawing keeps its points in chart terms (a time from the chart's X2Time and a price from
// its Y2Value), never in pixels, so it stays on the same bars and prices when the chart is
// resized, scrolled or rescaled. The chart maps them back with Time2X/Value2Y when it paints.
//
// Drawings are stored per stock and chart type (ToolBoxStore below) in a small little-endian
// file:  "SKPD" | version u16 | count u16 | count x { kind u8 | points u8 |
//        points x { time i32 | value f32 } | text length u8 | text bytes }.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sketchpad {

// What a drawing (or a tool that makes none) is.
enum class ToolKind : uint8_t {
    None = 0,            // the pointer: select and move drawings
    Segment = 1,         // a line between two points
    Ray = 2,             // from the first point through the second to the pane's edge
    HorizontalLine = 3,  // a price level across the pane
    Channel = 4,         // a line and a parallel through a third point
    Regression = 5,      // the chart's regression channel (XXHG) between two times
    Interval = 6,        // a dragged rectangle handed to the chart's statistics (ShowStat)
    Zoom = 7,            // a dragged rectangle handed to the chart's zoom (ZoomIn)
    TextMark = 8,        // a short text at a point
};

// Tool commands: 30301 is the pointer (drawing mode on, no drawing tool), 30302-30309 one
// kind each, in the order of the enumeration; 30310-30319 are spare ids of the menus and
// pick the segment.
constexpr UINT kToolCmdFirst = 30301;
constexpr UINT kToolCmdLast = 30319;
constexpr UINT kToolBarCmd = 30013;  // show or hide the drawing tool bar
constexpr int kToolBarButtons = 9;   // 30301..30309
bool IsToolCommand(UINT id);
// The kind a tool command draws; None for the pointer and for ids outside 30301-30319.
ToolKind KindOfCommand(UINT id);
// Whether the kind is kept as a drawing (Interval and Zoom act once and keep nothing).
bool IsKept(ToolKind kind);
// How many points the kind holds once finished.
int PointsOf(ToolKind kind);

struct ToolPoint {
    LONG time = 0;
    float value = 0;
};

}  // namespace sketchpad

// One drawing of the user (a line, a channel, a text mark).
class CBoxTool {
public:
    CBoxTool() = default;
    explicit CBoxTool(sketchpad::ToolKind kind) : m_kind(kind) {}
    virtual ~CBoxTool() = default;

    sketchpad::ToolKind m_kind = sketchpad::ToolKind::Segment;
    std::vector<sketchpad::ToolPoint> m_points;
    CString m_strText;  // a text mark's text (GBK, at most kMaxMarkText bytes)
};

namespace sketchpad {

constexpr size_t kMaxMarkText = 63;
constexpr size_t kMaxToolsPerChart = 256;
constexpr size_t kMaxToolFileBytes = 64 * 1024;

using ToolList = std::vector<std::unique_ptr<CBoxTool>>;

// The bytes of a stored list, and back. Parse gives nullopt for anything damaged: a wrong
// header, counts beyond what the bytes hold or the limits above, unknown kinds, a point count
// that does not fit the kind, or bytes left over.
std::string SerializeTools(const ToolList& tools);
std::optional<ToolList> ParseTools(std::string_view bytes);
// The drawings of a stored list that are whole, in order up to the first that is not (cut
// short, an unknown kind, a point count that does not fit the kind), and whether the list was
// damaged in any of the ways above.
struct ParsedTools {
    ToolList tools;
    bool damaged = false;
};
ParsedTools ParseWholeTools(std::string_view bytes);

// Where a chart's drawings live: <program folder>defineuser\drawtool\<stock>_<type>.dat; the
// name is made of numbers only. "" for a negative stock id (no stock).
std::string ToolFilePath(LONG stockId, int type);
// The stored drawings, read as a user file (platform/core/UserFile.h): empty when there is no
// file; of a damaged one the drawings that are whole, the file set aside and written again
// from them; of an unreadable one none, the file set aside; the user is told of either.
ToolList LoadTools(LONG stockId, int type);
// Replaces the stored file atomically; an empty list removes it. False when it cannot be
// written (or removed): the user is told which file and why.
bool SaveTools(LONG stockId, int type, const ToolList& tools);

}  // namespace sketchpad
