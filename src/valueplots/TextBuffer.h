#pragma once
// TextBuffer: an owned text that grows on demand and keeps its storage when a shorter text
// replaces a longer one. Before the first assignment it holds no text at all (Text() is null),
// which the charts tell apart from an empty text.

#include <cstddef>
#include <memory>

class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Copies `text` with its terminating zero; a null text changes nothing. The storage grows to
    // strlen(text) + 2 bytes when it is smaller than that.
    void Assign(const char* text);
    // Null until the first assignment.
    const char* Text() const { return m_text.get(); }
    int Capacity() const { return m_capacity; }

private:
    std::unique_ptr<char[]> m_text;
    int m_capacity = 0;
};
