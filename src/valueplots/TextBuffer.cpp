#include "src/valueplots/TextBuffer.h"

#include <cstring>

void TextBuffer::Assign(const char* text) {
    if (!text) return;
    const size_t needed = std::strlen(text) + 2;
    if (static_cast<size_t>(m_capacity) < needed) {
        m_text = std::make_unique<char[]>(needed);
        m_capacity = static_cast<int>(needed);
    }
    std::memcpy(m_text.get(), text, needed - 1);
}
