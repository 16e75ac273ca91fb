#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace NS_AnimEngine {

// A growable array with the growth rule the callers size their lists by: an append that
// finds it full makes room for (count + 1) * 1.5 + 4 elements.
template <typename T>
class VArray {
public:
    explicit VArray(std::size_t capacity = 5) {
        m_items.reserve(capacity);
        m_capacity = capacity;
    }

    std::size_t Count() const { return m_items.size(); }
    std::size_t Capacity() const { return m_capacity; }
    T& operator[](std::size_t i) { return m_items[i]; }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    T* Elements() { return m_items.data(); }

    void Append(const T& item) {
        if (m_items.size() == m_capacity) {
            m_capacity = (m_items.size() + 1) * 3 / 2 + 4;
            m_items.reserve(m_capacity);
        }
        m_items.push_back(item);
    }
    void RemoveAt(std::size_t i) {
        if (i < m_items.size()) m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void Clear() { m_items.clear(); }
    // The elements as the recorder's lists take them.
    const std::vector<T>& ToVector() const { return m_items; }

private:
    std::vector<T> m_items;
    std::size_t m_capacity = 0;
};

}  // namespace NS_AnimEngine
