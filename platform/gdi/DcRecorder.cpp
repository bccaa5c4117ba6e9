/*
 * Keeps a mutex-guarded list of recorded drawing calls and answers queries about it. Add appends a
 * call that the drawing side has already filled in; the query methods walk the list in call order
 * and hand back copies or a formatted string, so a caller holds nothing that a later Add or Clear
 * could change. Each member takes the lock for its whole body, and since the mutex is not
 * recursive, none of them may call another.
 */
#include "platform/gdi/DcRecorder.h"

#include <cstdio>

namespace platform {

const char* DrawKindName(DrawKind kind) {
    switch (kind) {
        case DrawKind::Line:
            return "Line";
        case DrawKind::Polyline:
            return "Polyline";
        case DrawKind::Polygon:
            return "Polygon";
        case DrawKind::Rectangle:
            return "Rectangle";
        case DrawKind::RoundRect:
            return "RoundRect";
        case DrawKind::Ellipse:
            return "Ellipse";
        case DrawKind::Arc:
            return "Arc";
        case DrawKind::Pie:
            return "Pie";
        case DrawKind::Chord:
            return "Chord";
        case DrawKind::FillRect:
            return "FillRect";
        case DrawKind::FrameRect:
            return "FrameRect";
        case DrawKind::InvertRect:
            return "InvertRect";
        case DrawKind::Region:
            return "Region";
        case DrawKind::Pixel:
            return "Pixel";
        case DrawKind::Text:
            return "Text";
        case DrawKind::Blit:
            return "Blit";
        case DrawKind::AlphaBlend:
            return "AlphaBlend";
        case DrawKind::Gradient:
            return "Gradient";
        case DrawKind::Icon:
            return "Icon";
        case DrawKind::GdiPlus:
            return "GdiPlus";
    }
    // Reached when the value matches no enumerator, for instance an integer cast to DrawKind.
    return "?";
}

void DcRecorder::Add(DrawCall call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The argument is the recorder's own copy, so moving it hands over its vectors and strings
    // without copying them again.
    m_calls.push_back(std::move(call));
}

void DcRecorder::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

std::vector<DrawCall> DcRecorder::Calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made before the lock is released, so the result is a snapshot.
    return m_calls;
}

std::vector<DrawCall> DcRecorder::CallsOf(DrawKind kind) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DrawCall> out;
    for (const DrawCall& c : m_calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

std::vector<DrawCall> DcRecorder::Segments() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DrawCall> out;
    for (const DrawCall& c : m_calls) {
        if (c.kind == DrawKind::Line) out.push_back(c);
        if (c.kind != DrawKind::Polyline) continue;
        // Starting at 1 makes n points give n - 1 segments, and a polyline with fewer than two
        // points give none.
        for (size_t i = 1; i < c.points.size(); ++i) {
            // Copying the whole call keeps pen, colours and raster operation on each piece; just
            // the kind and the two points are replaced.
            DrawCall segment = c;
            segment.kind = DrawKind::Line;
            segment.points = {c.points[i - 1], c.points[i]};
            out.push_back(std::move(segment));
        }
    }
    return out;
}

std::vector<std::string> DcRecorder::Texts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const DrawCall& c : m_calls)
        if (c.kind == DrawKind::Text) out.push_back(c.text);
    return out;
}

size_t DcRecorder::Size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.size();
}

std::string DcRecorder::Dump() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    // Reused for each formatted piece; snprintf cuts a longer piece at 255 characters. The drawn
    // text can be of any length, so it is appended to the string directly.
    char buf[256];
    for (const DrawCall& c : m_calls) {
        std::snprintf(buf, sizeof buf, "%s rect(%d,%d,%d,%d)", DrawKindName(c.kind), c.rect.left, c.rect.top,
                      c.rect.right, c.rect.bottom);
        out += buf;
        for (const POINT& p : c.points) {
            std::snprintf(buf, sizeof buf, " (%d,%d)", p.x, p.y);
            out += buf;
        }
        // A COLORREF holds red in its lowest byte, so the hex digits read blue, green, red: pure
        // red prints as 0000FF.
        std::snprintf(buf, sizeof buf, " pen=%d/%d/%06X brush=%u/%06X rop2=%d", c.penStyle, c.penWidth,
                      c.penColor, c.brushStyle, c.brushColor, c.rop2);
        out += buf;
        if (c.kind == DrawKind::Text) {
            std::snprintf(buf, sizeof buf, " font=%s/%d colour=%06X", c.fontFace.c_str(), c.fontHeight,
                          c.textColor);
            out += buf;
            out += " \"" + c.text + "\"";
        }
        out += '\n';
    }
    return out;
}

}  // namespace platform
