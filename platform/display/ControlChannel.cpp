// The test control channel (see ControlChannel.h).

#include "platform/display/ControlChannel.h"

#include "platform/core/CodePage.h"
#include "platform/core/Process.h"
#include "platform/display/Headless.h"
#include "platform/display/PageView.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Display.h"
#include "platform/user/FdWatch.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/PaintRecording.h"
#include "platform/user/Window.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {

namespace {

constexpr size_t kMaxLine = 8192;               // a longer command is refused whole
constexpr size_t kMaxPendingOutput = 8u << 20;  // a client that stops reading is dropped
constexpr int kCoordinateLimit = 100000;        // points beyond any screen are refused
constexpr long long kMaxDigestPixels = 4000000;
constexpr int kDefaultIdleMs = 5000;
constexpr int kMaxIdleMs = 600000;

class Channel {
public:
    bool Open(const char* path);

private:
    void OnListen(uint32_t ready);
    void OnClient(uint32_t ready);
    void Drop();
    void Serve(std::string_view line);
    void Reply(std::string_view text);
    void Flush();
    void Pause(bool paused);
    void ServeBuffered();

    // Commands. Each answers through Reply.
    void Windows();
    void Children(HWND parent);
    void Find(HWND parent, std::string_view cls, std::string_view id);
    void Drawn(HWND hwnd);
    void Png(HWND hwnd, std::string_view path);
    void Pixel(HWND hwnd, int x, int y);
    void Digest(HWND hwnd, int x, int y, int width, int height);
    void Idle(int timeoutMs);
    void Record(HWND hwnd);
    void Recorded();
    void StopRecording();
    void Input(std::string_view verb, std::string_view args);

    static void CALLBACK IdleTimer(HWND, UINT, UINT_PTR, DWORD);
    void EndIdle(bool idle);

    std::string m_path;
    int m_listen = -1;
    int m_client = -1;
    FdWatchId m_listenWatch = 0;
    FdWatchId m_clientWatch = 0;
    std::string m_in;
    std::string m_out;
    bool m_discarding = false;  // inside a line longer than kMaxLine
    bool m_paused = false;      // an "idle" waits: no further command is read
    UINT_PTR m_idleTimer = 0;
    // The idle wait's time limit: a descriptor, so that it ends even while messages keep the
    // loop from ever reaching its timers.
    int m_deadlineFd = -1;
    FdWatchId m_deadlineWatch = 0;
    // "record": what each window of one tree draws until "recorded" asks for it.
    std::vector<std::pair<HWND, std::shared_ptr<DcRecorder>>> m_recording;
};

Channel* g_channel = nullptr;

std::string Hex(HWND hwnd) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

// A window named by the client: only a handle of a live window is taken.
bool ParseWindow(std::string_view text, HWND& hwnd) {
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) return false;
    hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    return IsWindow(hwnd) != FALSE;
}

bool ParseInt(std::string_view text, int& value, int lo, int hi) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    return ec == std::errc() && end == text.data() + text.size() && value >= lo && value <= hi;
}

// The next space-separated word of `rest` (consumed with the spaces after it).
std::string_view Word(std::string_view& rest) {
    size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return word;
}

// GBK text of the program as one field of an answer line: UTF-8, tabs and line ends blanked.
std::string Field(std::string_view gbk) {
    std::string text = GbkToUtf8(gbk);
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

// Appends every descendant window of parent, in the order EnumChildWindows gives them.
void AppendChildren(HWND parent, std::vector<HWND>& out) {
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
}

std::string ClassOf(HWND hwnd) {
    char name[256] = {};
    GetClassName(hwnd, name, sizeof name);
    return Field(name);
}

std::string TextOf(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(std::min(length, 65535)) + 1, '\0');
    int n = GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return Field(text);
}

std::string RectText(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    char text[80];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
}

bool Headless() {
    return std::string_view(ui::CurrentDisplay().Name()) == "headless";
}

// A window and its descendants, parents first.
std::vector<HWND> WindowTree(HWND hwnd) {
    std::vector<HWND> windows{hwnd};
    AppendChildren(hwnd, windows);
    return windows;
}

// A window's drawing is recorded in its own device space (its client area); the client sees
// it in the device space of the top-level window, where the window's picture is, so that the
// texts of several windows of one tree compare and the points are those a person clicks.
POINT TopLevelShift(HWND hwnd) {
    POINT client{0, 0};
    ClientToScreen(hwnd, &client);
    RECT top{};
    HWND root = GetAncestor(hwnd, GA_ROOT);
    GetWindowRect(root ? root : hwnd, &top);
    return POINT{client.x - top.left, client.y - top.top};
}

// A path the client wants a picture written to: absolute, a .png name, no control bytes.
bool PngPathAllowed(std::string_view path) {
    if (path.size() < 6 || path.size() > 1024 || path.front() != '/') return false;
    if (path.substr(path.size() - 4) != ".png") return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return path.find("/../") == std::string_view::npos;
}

bool Channel::Open(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!path || path[0] != '/' || std::strlen(path) >= sizeof address.sun_path) {
        OutputDebugString("control channel: the socket path must be absolute and at most 107 bytes");
        return false;
    }
    std::memcpy(address.sun_path, path, std::strlen(path));
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0) return false;
    // Created private: nobody but this user may connect, even for the moment before chmod.
    const mode_t old = umask(0177);
    const int bound = bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    umask(old);
    if (bound != 0 || chmod(path, 0600) != 0 || listen(m_listen, 1) != 0) {
        OutputDebugString("control channel: the socket cannot be created (does the path exist already?)");
        if (bound == 0) unlink(path);
        close(m_listen);
        m_listen = -1;
        return false;
    }
    m_path = path;
    m_listenWatch = WatchFd(m_listen, FdRead, [this](uint32_t ready) { OnListen(ready); });
    return m_listenWatch != 0;
}

void Channel::OnListen(uint32_t) {
    const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;
    // One client for the program's life: the listening socket and its name go.
    UnwatchFd(m_listenWatch);
    m_listenWatch = 0;
    close(m_listen);
    m_listen = -1;
    unlink(m_path.c_str());
    m_client = client;
    m_clientWatch = WatchFd(m_client, FdRead, [this](uint32_t ready) { OnClient(ready); });
}

void Channel::Drop() {
    if (m_clientWatch) UnwatchFd(m_clientWatch);
    m_clientWatch = 0;
    if (m_client >= 0) close(m_client);
    m_client = -1;
    if (m_idleTimer) KillTimer(nullptr, m_idleTimer);
    m_idleTimer = 0;
    m_in.clear();
    m_out.clear();
}

void Channel::Pause(bool paused) {
    m_paused = paused;
    if (m_clientWatch)
        UpdateFdWatch(m_clientWatch, (paused ? 0u : uint32_t{FdRead}) | (m_out.empty() ? 0u : FdWrite));
}

void Channel::OnClient(uint32_t ready) {
    if (ready & FdWrite) Flush();
    if (m_client < 0 || !(ready & FdRead) || m_paused) return;
    char buffer[4096];
    const ssize_t n = read(m_client, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        Drop();
        return;
    }
    if (n < 0) return;
    m_in.append(buffer, static_cast<size_t>(n));
    ServeBuffered();
}

void Channel::ServeBuffered() {
    while (m_client >= 0 && !m_paused) {
        const size_t end = m_in.find('\n');
        if (end == std::string::npos) {
            if (m_in.size() > kMaxLine) {
                m_in.clear();
                m_discarding = true;
            }
            return;
        }
        std::string line = m_in.substr(0, end);
        m_in.erase(0, end + 1);
        if (m_discarding || line.size() > kMaxLine) {
            m_discarding = false;
            Reply("error line too long");
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Serve(line);
    }
}

void Channel::Reply(std::string_view text) {
    if (m_client < 0) return;
    m_out.append(text);
    m_out.push_back('\n');
    if (m_out.size() > kMaxPendingOutput) {
        Drop();
        return;
    }
    Flush();
}

void Channel::Flush() {
    while (m_client >= 0 && !m_out.empty()) {
        const ssize_t n = send(m_client, m_out.data(), m_out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            m_out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        Drop();
        return;
    }
    if (m_clientWatch)
        UpdateFdWatch(m_clientWatch, (m_paused ? 0u : uint32_t{FdRead}) | (m_out.empty() ? 0u : FdWrite));
}

void Channel::Serve(std::string_view line) {
    std::string_view rest = line;
    const std::string_view verb = Word(rest);
    HWND hwnd = nullptr;
    auto window = [&]() {
        if (ParseWindow(Word(rest), hwnd)) return true;
        Reply("error no such window");
        return false;
    };
    if (verb == "ping") {
        Reply("ok");
    } else if (verb == "focus") {
        Reply("ok " + Hex(GetFocus()) + " " + Hex(GetActiveWindow()));
    } else if (verb == "windows") {
        Windows();
    } else if (verb == "children") {
        if (window()) Children(hwnd);
    } else if (verb == "find") {
        if (!window()) return;
        const std::string_view cls = Word(rest);
        Find(hwnd, cls, Word(rest));
    } else if (verb == "text") {
        if (window()) Reply("ok " + TextOf(hwnd));
    } else if (verb == "drawn") {
        if (window()) Drawn(hwnd);
    } else if (verb == "png") {
        if (window()) Png(hwnd, rest);
    } else if (verb == "pixel") {
        if (!window()) return;
        int x = 0;
        int y = 0;
        if (!ParseInt(Word(rest), x, -kCoordinateLimit, kCoordinateLimit) ||
            !ParseInt(Word(rest), y, -kCoordinateLimit, kCoordinateLimit))
            return Reply("error bad point");
        Pixel(hwnd, x, y);
    } else if (verb == "digest") {
        if (!window()) return;
        int v[4] = {};
        for (int& n : v)
            if (!ParseInt(Word(rest), n, 0, kCoordinateLimit)) return Reply("error bad area");
        Digest(hwnd, v[0], v[1], v[2], v[3]);
    } else if (verb == "idle") {
        int ms = kDefaultIdleMs;
        if (!rest.empty() && !ParseInt(Word(rest), ms, 0, kMaxIdleMs)) return Reply("error bad time");
        Idle(ms);
    } else if (verb == "record") {
        if (window()) Record(hwnd);
    } else if (verb == "recorded") {
        Recorded();
    } else if (verb == "close") {
        if (!window()) return;
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        Reply("ok");
    } else if (verb == "click" || verb == "dblclick" || verb == "rclick" || verb == "down" || verb == "up" ||
               verb == "move" || verb == "wheel" || verb == "keydown" || verb == "keyup" || verb == "key" ||
               verb == "type" || verb == "pagepost") {
        if (!Headless()) return Reply("error input comes from outside on this display");
        Input(verb, rest);
    } else {
        Reply("error unknown command");
    }
}

void Channel::Windows() {
    std::vector<HWND> tops;
    EnumWindows(
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    for (HWND hwnd : tops) {
        Reply("window\t" + Hex(hwnd) + "\t" + ClassOf(hwnd) + "\t" + (IsWindowVisible(hwnd) ? "1" : "0") +
              "\t" + (IsWindowEnabled(hwnd) ? "1" : "0") + "\t" + RectText(hwnd) + "\t" + TextOf(hwnd));
    }
    Reply("ok");
}

void Channel::Children(HWND parent) {
    std::vector<HWND> all;
    AppendChildren(parent, all);
    for (HWND hwnd : all) {
        Reply("child\t" + Hex(hwnd) + "\t" + Hex(GetParent(hwnd)) + "\t" + ClassOf(hwnd) + "\t" +
              std::to_string(GetDlgCtrlID(hwnd)) + "\t" + (IsWindowVisible(hwnd) ? "1" : "0") + "\t" +
              (IsWindowEnabled(hwnd) ? "1" : "0") + "\t" + RectText(hwnd) + "\t" + TextOf(hwnd));
    }
    Reply("ok");
}

void Channel::Find(HWND parent, std::string_view cls, std::string_view idText) {
    int id = 0;
    const bool anyId = idText == "*";
    if (cls.empty() || (!anyId && !ParseInt(idText, id, -65536, 65535)))
        return Reply("error bad class or id");
    struct Search {
        std::string cls;
        bool anyClass;
        bool anyId;
        int id;
        HWND found = nullptr;
    } search{std::string(cls), cls == "*", anyId, id};
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            if ((s->anyClass || ClassOf(hwnd) == s->cls) && (s->anyId || GetDlgCtrlID(hwnd) == s->id)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) return Reply("error not found");
    Reply("ok " + Hex(search.found));
}

void Channel::Drawn(HWND hwnd) {
    const std::vector<HWND> windows = WindowTree(hwnd);
    std::vector<std::shared_ptr<DcRecorder>> recorders;
    for (HWND w : windows) {
        recorders.push_back(std::make_shared<DcRecorder>());
        ui::RecordWindowDrawing(w, recorders.back());
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND w : windows) ui::RecordWindowDrawing(w, nullptr);
    for (size_t i = 0; i < windows.size(); ++i) {
        const POINT shift = TopLevelShift(windows[i]);
        for (const DrawCall& call : recorders[i]->CallsOf(DrawKind::Text)) {
            if (call.text.empty()) continue;
            const POINT at = call.points.empty() ? POINT{call.rect.left, call.rect.top} : call.points[0];
            char head[96];
            std::snprintf(head, sizeof head, "text\t%ld\t%ld\t%06X\t", static_cast<long>(at.x + shift.x),
                          static_cast<long>(at.y + shift.y),
                          static_cast<unsigned>(call.textColor & 0xFFFFFF));
            std::string text = call.text;
            for (char& c : text)
                if (c == '\t' || c == '\n' || c == '\r') c = ' ';
            Reply(head + text);
        }
    }
    Reply("ok");
}

void Channel::StopRecording() {
    for (const auto& [w, recorder] : m_recording) ui::RecordWindowDrawing(w, nullptr);
    m_recording.clear();
}

void Channel::Record(HWND hwnd) {
    StopRecording();
    for (HWND w : WindowTree(hwnd)) {
        auto recorder = std::make_shared<DcRecorder>();
        ui::RecordWindowDrawing(w, recorder);
        m_recording.emplace_back(w, std::move(recorder));
    }
    Reply("ok");
}

// Per call drawn since "record", by the window that drew it (device coordinates of its
// top-level window): "call\t<hwnd>\t<kind>\t<l>,<t>,<r>,<b>\t<text>\t<colour>\t<segments>";
// then the recording stops. A call drawn through points (lines, polylines, polygons) gives their
// bounds; the colour (RRGGBB) is the text colour of a text, the pen's of a line or outline, else
// the fill colour; segments counts the straight lines of a line or polyline (one polyline may
// draw a whole curve), 0 for other calls.
void Channel::Recorded() {
    for (const auto& [w, recorder] : m_recording) {
        // A window destroyed since keeps its calls, unshifted: nothing places them any more.
        const POINT shift = IsWindow(w) ? TopLevelShift(w) : POINT{0, 0};
        for (const DrawCall& call : recorder->Calls()) {
            RECT area = call.rect;
            if (!call.points.empty()) {
                area = RECT{call.points[0].x, call.points[0].y, call.points[0].x, call.points[0].y};
                for (const POINT& p : call.points) {
                    area.left = std::min(area.left, p.x);
                    area.top = std::min(area.top, p.y);
                    area.right = std::max(area.right, p.x);
                    area.bottom = std::max(area.bottom, p.y);
                }
            }
            COLORREF colour = call.color;
            if (call.kind == DrawKind::Text)
                colour = call.textColor;
            else if (call.kind == DrawKind::Line || call.kind == DrawKind::Polyline ||
                     call.kind == DrawKind::Polygon)
                colour = call.penColor;
            char head[160];
            std::snprintf(head, sizeof head, "call\t%s\t%s\t%ld,%ld,%ld,%ld\t", Hex(w).c_str(),
                          DrawKindName(call.kind), static_cast<long>(area.left + shift.x),
                          static_cast<long>(area.top + shift.y), static_cast<long>(area.right + shift.x),
                          static_cast<long>(area.bottom + shift.y));
            std::string text = call.text;
            for (char& c : text)
                if (c == '\t' || c == '\n' || c == '\r') c = ' ';
            size_t segments = 0;
            if (call.kind == DrawKind::Line)
                segments = 1;
            else if (call.kind == DrawKind::Polyline && call.points.size() > 1)
                segments = call.points.size() - 1;
            char tail[40];
            std::snprintf(tail, sizeof tail, "\t%02X%02X%02X\t%zu", GetRValue(colour), GetGValue(colour),
                          GetBValue(colour), segments);
            Reply(head + text + tail);
        }
    }
    StopRecording();
    Reply("ok");
}

void Channel::Png(HWND hwnd, std::string_view path) {
    if (!PngPathAllowed(path)) return Reply("error bad path");
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!headless::SaveWindowPngWithPopups(top ? top : hwnd, std::string(path)))
        return Reply("error not written");
    Reply("ok");
}

void Channel::Pixel(HWND hwnd, int x, int y) {
    const COLORREF c = headless::ClientPixel(hwnd, POINT{x, y});
    if (c == 0xFFFFFFFF) return Reply("error outside the window");
    char text[16];
    std::snprintf(text, sizeof text, "ok %02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    Reply(text);
}

// A hash (FNV-1a) of an area's pixels: whether a part of a window changed, without moving the
// pixels over the channel.
void Channel::Digest(HWND hwnd, int x, int y, int width, int height) {
    if (static_cast<long long>(width) * height > kMaxDigestPixels) return Reply("error area too large");
    // The window's surface is found once: the harness asks for digests while it waits for a
    // change, and finding it again for each pixel made the program spend most of a wait on them.
    const headless::ClientPixels pixels(hwnd);
    uint64_t hash = 1469598103934665603ull;
    for (int row = y; row < y + height; ++row) {
        for (int col = x; col < x + width; ++col) {
            const COLORREF c = pixels.At(col, row);
            for (int shift = 0; shift < 32; shift += 8) {
                hash ^= (c >> shift) & 0xFF;
                hash *= 1099511628211ull;
            }
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "ok %016llx", static_cast<unsigned long long>(hash));
    Reply(text);
}

// A thread timer comes only when nothing else waits in the loop: its arrival is the idle point.
// Input given through a display server (a click, keys) is on its way to the program when the
// question comes: the round trip to the server brings in every event it sent before, and the
// loop is idle only once those are handled too, as a person's input is taken before the
// program looks idle to them.
void Channel::Idle(int timeoutMs) {
    ui::CurrentDisplay().SyncWithHost();
    m_idleTimer = SetTimer(nullptr, 0, 1, &Channel::IdleTimer);
    if (!m_idleTimer) return Reply("error no timer");
    if (m_deadlineFd < 0) {
        m_deadlineFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        if (m_deadlineFd >= 0)
            m_deadlineWatch = WatchFd(m_deadlineFd, FdRead, [this](uint32_t) {
                uint64_t expired = 0;
                if (read(m_deadlineFd, &expired, sizeof expired) > 0 && m_idleTimer) EndIdle(false);
            });
    }
    itimerspec when{};
    when.it_value.tv_sec = timeoutMs / 1000;
    when.it_value.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000L + 1;
    if (m_deadlineFd >= 0) timerfd_settime(m_deadlineFd, 0, &when, nullptr);
    Pause(true);
}

void CALLBACK Channel::IdleTimer(HWND, UINT, UINT_PTR, DWORD) {
    Channel* c = g_channel;
    if (!c || !c->m_idleTimer) return;
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE)) != 0) return;
    if (ui::CurrentDisplay().HostEventsWaiting()) return;
    c->EndIdle(true);
}

void Channel::EndIdle(bool idle) {
    KillTimer(nullptr, m_idleTimer);
    m_idleTimer = 0;
    itimerspec off{};
    if (m_deadlineFd >= 0) timerfd_settime(m_deadlineFd, 0, &off, nullptr);
    Reply(idle ? "ok" : "error busy");
    Pause(false);
    ServeBuffered();
}

void Channel::Input(std::string_view verb, std::string_view rest) {
    if (verb == "type") {
        headless::TypeUtf8(rest);
        return Reply("ok");
    }
    if (verb == "keydown" || verb == "keyup" || verb == "key") {
        int vk = 0;
        if (!ParseInt(Word(rest), vk, 1, 254)) return Reply("error bad key");
        const UINT key = static_cast<UINT>(vk);
        if (verb == "keydown")
            headless::KeyDown(key);
        else if (verb == "keyup")
            headless::KeyUp(key);
        else
            headless::PressKey(key);
        return Reply("ok");
    }
    HWND hwnd = nullptr;
    if (!ParseWindow(Word(rest), hwnd)) return Reply("error no such window");
    if (verb == "pagepost") {
        if (rest.empty() || !headless::PostFromPage(hwnd, std::string(rest)))
            return Reply("error no page there");
        return Reply("ok");
    }
    int x = 0;
    int y = 0;
    if (!ParseInt(Word(rest), x, -kCoordinateLimit, kCoordinateLimit) ||
        !ParseInt(Word(rest), y, -kCoordinateLimit, kCoordinateLimit))
        return Reply("error bad point");
    const POINT at = headless::ClientToScreenPt(hwnd, POINT{x, y});
    if (verb == "click")
        headless::Click(at, 0);
    else if (verb == "dblclick")
        headless::DoubleClick(at, 0);
    else if (verb == "rclick")
        headless::Click(at, 1);
    else if (verb == "down")
        headless::MouseDown(at, 0);
    else if (verb == "up")
        headless::MouseUp(at, 0);
    else if (verb == "move")
        headless::MouseMove(at);
    else {
        int delta = 0;
        if (!ParseInt(Word(rest), delta, -12000, 12000)) return Reply("error bad wheel delta");
        headless::Wheel(at, delta);
    }
    Reply("ok");
}

}  // namespace

bool InstallControlChannel(const char* variable) {
    if (g_channel) return true;
    const char* path = variable ? std::getenv(variable) : nullptr;
    if (!path || !*path) return false;
    auto channel = std::make_unique<Channel>();
    if (!channel->Open(path)) return false;
    g_channel = channel.release();  // lives as long as the program
    return true;
}

}  // namespace platform::display
