// STL reading, writing and vertex welding.

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "Mox_SafeFile.h"
#include "geometry/MeshTools.h"

namespace {

// Corners closer than this (squared distance) share one vertex.
constexpr double kWeldDist2 = 1e-10;
// Reach of the weld along one axis, with room for the rounding of the cell bounds.
constexpr double kWeldReach = 1.01e-5;
// Hash cells are 2^-14 wide: a power of two keeps the quantisation exact and monotone, and
// cells only a little wider than the reach keep the vertices of one cell few (vertices lie
// at least the reach apart), so no cell chain grows with the file.
constexpr double kCellScale = 16384.0;
// From 2^40 on the cells follow the bit patterns of the values: one value per cell there,
// which is all a cell can hold, as neighbouring values lie farther apart than the reach.
constexpr double kCellBitsFrom = 1099511627776.0;                   // 2^40
constexpr std::int64_t kCellBitsBase = std::int64_t(1) << 54;       // 2^40 * kCellScale
constexpr std::int64_t kCellBitsOrigin = std::int64_t(1063) << 52;  // bit pattern of 2^40

// The cell of a coordinate along one axis: monotone in v, and two values within reach of
// each other lie in the same or in neighbouring cells. Defined for every double, as the
// read-ahead asks for cells of values not checked yet: infinities and NaNs land beyond the
// largest finite value. floor(v * 2^14) is written out because std::floor is a library call
// on baseline x86-64.
inline std::int64_t CellOf(double v) {
    const double a = std::fabs(v);
    if (!(a < kCellBitsFrom)) {
        std::int64_t bits;
        std::memcpy(&bits, &a, 8);
        const std::int64_t c = kCellBitsBase + (bits - kCellBitsOrigin);
        return v < 0 ? -c : c;
    }
    const double s = v * kCellScale;
    const std::int64_t t = static_cast<std::int64_t>(s);
    return t - (s < static_cast<double>(t) ? 1 : 0);
}

// A 32-bit key per cell; its low bits also place the cell in the table, so the table can grow
// from the keys alone.
inline std::uint32_t CellKey(std::int64_t cx, std::int64_t cy, std::int64_t cz) {
    std::uint64_t h = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(cz) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h >> 32) | 1u;  // 0 marks an empty slot
}

// A table of n trivially constructible values, left unset, 2 MiB aligned and on huge pages when
// large: its look-ups are random, and TLB misses and 4 KiB page faults would cost as much as the
// cache misses.
template <class T>
class HugeArray {
public:
    HugeArray() = default;
    explicit HugeArray(std::size_t count) { Reset(count); }
    void Reset(std::size_t count) {
        const std::size_t huge = std::size_t(2) << 20;
        std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(T);
        const std::size_t align = bytes >= huge ? huge : 64;
        bytes = (bytes + align - 1) / align * align;
        T* p = static_cast<T*>(std::aligned_alloc(align, bytes));
        if (!p) throw std::bad_alloc();
        if (align == huge) ::madvise(p, bytes, MADV_HUGEPAGE);
        m_data.reset(p);
        m_size = count;
    }
    void Swap(HugeArray& other) {
        m_data.swap(other.m_data);
        std::swap(m_size, other.m_size);
    }
    std::size_t Size() const { return m_size; }
    T* Data() { return m_data.get(); }
    T& operator[](std::size_t i) { return m_data.get()[i]; }
    const T& operator[](std::size_t i) const { return m_data.get()[i]; }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> m_data;
    std::size_t m_size = 0;
};

// Welds corners one at a time. A corner takes the vertex of the earliest earlier corner within
// reach that is itself a vertex; otherwise it becomes a new vertex. Vertices are numbered in
// order of first appearance, from 0. Cells of a hash grid hold chains of their vertices; a
// key collision only merges two chains, the distance test still decides.
class StlWelder {
public:
    StlWelder(std::vector<_vtx>& vertices, std::vector<int>& indices, std::size_t expectedCorners)
        : m_vertices(vertices), m_indices(indices), m_base(vertices.size()) {
        // A closed mesh has about half as many vertices as facets.
        const std::size_t expectedVertices = expectedCorners / 6 + expectedCorners / 100 + 16;
        std::size_t cap = 64;
        while (cap * 7 < expectedVertices * 10) cap <<= 1;
        ResetSlots(m_slots, cap);
        m_mask = cap - 1;
        m_vertices.reserve(m_base + expectedVertices);
        m_next.reserve(expectedVertices);
        m_indices.reserve(m_indices.size() + expectedCorners);
    }

    // False for a coordinate that is not finite; nothing is added then.
    bool Add(double x, double y, double z) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
        // A corner bit-identical to a vertex takes that vertex: no earlier vertex can be within
        // reach of it, or the vertex would have been merged itself. Exporters repeat shared
        // corners exactly and soon, so a small table of recent vertices answers most corners.
        const std::size_t recent = RecentSlot(x, y, z);
        const std::int32_t r = m_recent[recent];
        if (r >= 0) {
            const _vtx& p = m_vertices[m_base + r];
            if (p.x == x && p.y == y && p.z == z) {
                m_indices.push_back(r);
                return true;
            }
        }
        const Reach box(x, y, z);
        std::int32_t best = -1;
        const std::uint32_t own = CellKey(box.c[0], box.c[1], box.c[2]);
        if (box.Single()) {
            best = Search(own, x, y, z, -1);
        } else {
            for (std::int64_t i = box.lo[0]; i <= box.hi[0]; ++i)
                for (std::int64_t j = box.lo[1]; j <= box.hi[1]; ++j)
                    for (std::int64_t k = box.lo[2]; k <= box.hi[2]; ++k)
                        best = Search(CellKey(i, j, k), x, y, z, best);
        }
        if (best < 0) {
            best = NewVertex(own, x, y, z);
            m_recent[recent] = best;
        } else {
            const _vtx& p = m_vertices[m_base + best];
            if (p.x == x && p.y == y && p.z == z) m_recent[recent] = best;
        }
        m_indices.push_back(best);
        return true;
    }

    // Reading ahead for a corner that comes soon, so that its cache misses overlap the work:
    // first its entry among the recent vertices, later that vertex and its cell.
    void PrefetchRecent(double x, double y, double z) const {
        __builtin_prefetch(&m_recent[RecentSlot(x, y, z)]);
    }
    void Prefetch(double x, double y, double z) const {
        const std::int32_t r = m_recent[RecentSlot(x, y, z)];
        if (r >= 0) {
            const _vtx& p = m_vertices[m_base + r];
            __builtin_prefetch(&p);
            if (p.x == x && p.y == y && p.z == z) return;  // a repeat: the cells are not needed
        }
        const Reach box(x, y, z);
        for (std::int64_t i = box.lo[0]; i <= box.hi[0]; ++i)
            for (std::int64_t j = box.lo[1]; j <= box.hi[1]; ++j)
                for (std::int64_t k = box.lo[2]; k <= box.hi[2]; ++k)
                    __builtin_prefetch(&m_slots[CellKey(i, j, k) & m_mask]);
    }

private:
    static constexpr std::size_t kRecent = 1 << 16;

    // The cells a corner's reach touches along each axis, with room for the rounding of the
    // bounds. Far from the origin that room spans many cells, but a vertex within reach still
    // lies at most one cell away from the corner's own cell c.
    struct Reach {
        std::int64_t lo[3], hi[3], c[3];
        Reach(double x, double y, double z) {
            const double v[3] = {x, y, z};
            for (int a = 0; a < 3; ++a) {
                const double room = kWeldReach + std::fabs(v[a]) * 1e-15;
                c[a] = CellOf(v[a]);
                lo[a] = std::max(CellOf(v[a] - room), c[a] - 1);
                hi[a] = std::min(CellOf(v[a] + room), c[a] + 1);
            }
        }
        bool Single() const { return lo[0] == hi[0] && lo[1] == hi[1] && lo[2] == hi[2]; }
    };

    static std::size_t RecentSlot(double x, double y, double z) {
        std::uint64_t a, b, c;
        std::memcpy(&a, &x, 8);
        std::memcpy(&b, &y, 8);
        std::memcpy(&c, &z, 8);
        // Mixed in turn, so that sign flips (mirror images on a symmetric part) do not cancel.
        std::uint64_t h = a * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ b) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ (h >> 29) ^ c) * 0x165667B19E3779F9ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h & (kRecent - 1));
    }

    struct Slot {
        std::uint32_t key;
        std::int32_t head;
    };

    // The cell table, on huge pages when it is large.
    using SlotTable = HugeArray<Slot>;
    static void ResetSlots(SlotTable& table, std::size_t count) {
        table.Reset(count);
        std::fill(table.Data(), table.Data() + count, Slot{0, -1});
    }

    std::int32_t Search(std::uint32_t key, double x, double y, double z, std::int32_t best) const {
        std::size_t s = key & m_mask;
        while (m_slots[s].key != 0) {
            if (m_slots[s].key == key) {
                for (std::int32_t v = m_slots[s].head; v >= 0; v = m_next[v]) {
                    if (best >= 0 && v >= best) continue;
                    const _vtx& p = m_vertices[m_base + v];
                    const double dx = p.x - x, dy = p.y - y, dz = p.z - z;
                    if (dx * dx + dy * dy + dz * dz < kWeldDist2) best = v;
                }
                return best;
            }
            s = (s + 1) & m_mask;
        }
        return best;
    }

    std::int32_t NewVertex(std::uint32_t key, double x, double y, double z) {
        const std::int32_t v = static_cast<std::int32_t>(m_next.size());
        m_vertices.push_back(_vtx{x, y, z});
        std::size_t s = key & m_mask;
        while (m_slots[s].key != 0 && m_slots[s].key != key) s = (s + 1) & m_mask;
        if (m_slots[s].key == 0) {
            m_slots[s] = Slot{key, -1};
            ++m_used;
        }
        m_next.push_back(m_slots[s].head);
        m_slots[s].head = v;
        if (m_used * 10 > m_slots.Size() * 7) Grow();
        return v;
    }

    void Grow() {
        SlotTable old;
        ResetSlots(old, m_slots.Size() * 2);
        old.Swap(m_slots);
        m_mask = m_slots.Size() - 1;
        for (std::size_t i = 0; i < old.Size(); ++i) {
            const Slot& o = old[i];
            if (o.key == 0) continue;
            std::size_t s = o.key & m_mask;
            while (m_slots[s].key != 0) s = (s + 1) & m_mask;
            m_slots[s] = o;
        }
    }

    std::vector<_vtx>& m_vertices;
    std::vector<int>& m_indices;
    std::size_t m_base;
    SlotTable m_slots;
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
    std::vector<std::int32_t> m_next;  // next vertex of the same cell, -1 at the end
    std::vector<std::int32_t> m_recent = std::vector<std::int32_t>(kRecent, -1);
};

// --- The same weld spread over threads ---
//
// Corners of equal value always end on the same vertex, so the corners are first reduced to
// their distinct values, in order of first appearance, through one table shared by the threads
// (each slot keeps the lowest corner index of its value). A distinct value with no other value
// within reach becomes a vertex of its own; only the values that have a neighbour within reach
// go through the one-thread rule, in order. Vertices are then numbered in that order.

// Runs f(begin, end, part) over `parts` equal parts of [0, n) on `threads` threads, the calling
// thread among them: thread t takes part t, then the parts left in turn.
template <class F>
void ParallelParts(std::size_t n, unsigned threads, unsigned parts, const F& f) {
    parts = unsigned(std::max<std::size_t>(1, std::min<std::size_t>(parts, n)));
    threads = std::max(1u, std::min(threads, parts));
    std::atomic<unsigned> next{threads};
    auto work = [&f, &next, n, parts](unsigned t) {
        for (unsigned p = t; p < parts; p = next.fetch_add(1, std::memory_order_relaxed))
            f(n * p / parts, n * (p + 1) / parts, p);
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0u);
    for (std::thread& th : pool) th.join();
}

// The parts of the weld's steps: a few per thread, so that a thread held up on a busy machine
// leaves the rest of its share to the others.
inline unsigned WeldParts(unsigned threads) {
    return threads <= 1 ? 1u : 4 * threads;
}

// f(begin, end, part) over the weld's parts of [0, n).
template <class F>
void ParallelRanges(std::size_t n, unsigned threads, const F& f) {
    ParallelParts(n, threads, WeldParts(threads), f);
}

// Faults in the pages of a large output list on a few threads: filled on one thread, its pages
// would fault and be cleared one at a time, which costs more than the filling. More than four
// threads only contend in the kernel.
void Prefault(void* p, std::size_t bytes, unsigned threads) {
    const std::uintptr_t page = 4096, part = std::uintptr_t(2) << 20;
    if (bytes < 4 * part) return;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (begin + page - 1) / page * page, last = (begin + bytes) / page * page;
    const std::size_t parts = (last - first + part - 1) / part;
    ParallelParts(parts, std::min(threads, 4u), std::min(threads, 4u),
                  [&](std::size_t b, std::size_t e, unsigned) {
                      const std::uintptr_t from = first + b * part, to = std::min(last, first + e * part);
                      if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
                  });
}

inline std::uint64_t ValueHash(const _vtx& p) {
    // +0.0 folds -0.0 onto 0.0: equal values share a slot.
    const double v[3] = {p.x + 0.0, p.y + 0.0, p.z + 0.0};
    std::uint64_t a, b, c;
    std::memcpy(&a, &v[0], 8);
    std::memcpy(&b, &v[1], 8);
    std::memcpy(&c, &v[2], 8);
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ b) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 29) ^ c) * 0x165667B19E3779F9ull;
    return h ^ (h >> 32);
}

inline bool SameValue(const _vtx& a, const _vtx& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline std::size_t TableSize(std::size_t entries) {
    std::size_t size = 64;
    while (size < 2 * entries) size <<= 1;
    return size;
}

// The cells a point's reach touches along each axis (see StlWelder::Reach).
struct WeldReach {
    std::int64_t lo[3], hi[3];
    explicit WeldReach(const _vtx& p) {
        const double v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            const double room = kWeldReach + std::fabs(v[a]) * 1e-15;
            const std::int64_t c = CellOf(v[a]);
            lo[a] = std::max(CellOf(v[a] - room), c - 1);
            hi[a] = std::min(CellOf(v[a] + room), c + 1);
        }
    }
    template <class F>
    void ForEachKey(const F& f) const {
        for (std::int64_t i = lo[0]; i <= hi[0]; ++i)
            for (std::int64_t j = lo[1]; j <= hi[1]; ++j)
                for (std::int64_t k = lo[2]; k <= hi[2]; ++k) f(CellKey(i, j, k));
    }
};

// The spread weld keeps table slots in 31 bits.
constexpr std::size_t kMaxParallelCorners = std::size_t(1) << 30;

// `corner(i)` gives corner i of n (below kMaxParallelCorners). STL_ERR_VALUE when a coordinate is not finite;
// the outputs keep their content then. Fresh memory costs as much as the work here (its pages
// are faulted and cleared), so the corners' working entries live in the output indices, the
// distinct values in the output vertices, and the cell table in the value table's memory.
template <class Corner>
int WeldParallel(const Corner& corner, std::size_t n, unsigned threads, std::vector<_vtx>& vertices,
                 std::vector<int>& indices) {
    constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    constexpr std::size_t kRecentValues = std::size_t(1) << 16;
    // No slot reaches it: slots stay below 2^31.
    constexpr std::uint32_t kMiss = 0xFFFFFFFFu;
    // 1. The lowest corner index of each value. Per corner: first a corner of the same part
    // shortly before it with its value (below 2^31, top bit clear), or kMiss; then for the misses
    // their slot in the shared table, with the top bit set; then its value's first corner; then for
    // first corners ~(the value's number); last every corner's ~(value number), and at the end
    // its vertex.
    const std::size_t start = indices.size();
    indices.reserve(start + n);
    Prefault(indices.data() + start, n * sizeof(int), threads);
    indices.resize(start + n);
    // int and its unsigned twin may alias.
    std::uint32_t* rep = reinterpret_cast<std::uint32_t*>(indices.data() + start);
    std::atomic<bool> bad{false};
    std::atomic<std::size_t> misses{0};
    ParallelRanges(n, threads, [&](std::size_t b, std::size_t e, unsigned) {
        std::vector<std::uint32_t> recent(kRecentValues, kEmpty);
        std::size_t missed = 0;
        for (std::size_t i = b; i < e; ++i) {
            const _vtx p = corner(i);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                bad.store(true, std::memory_order_relaxed);
                return;
            }
            std::uint32_t& seen = recent[(ValueHash(p) >> 40) & (kRecentValues - 1)];
            if (seen != kEmpty && SameValue(corner(seen), p)) {
                rep[i] = seen;
                continue;
            }
            seen = static_cast<std::uint32_t>(i);
            rep[i] = kMiss;
            ++missed;
        }
        misses.fetch_add(missed, std::memory_order_relaxed);
    });
    if (bad.load()) {
        indices.resize(start);
        return MeshTools::STL_ERR_VALUE;
    }
    // The table holds at most the misses: every value misses once in each part it comes in.
    const std::size_t valueSlots = TableSize(misses.load());
    const std::size_t valueMask = valueSlots - 1;
    HugeArray<std::atomic<std::uint32_t>> first(valueSlots);
    ParallelRanges(valueSlots, threads, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t s = b; s < e; ++s) ::new (&first[s]) std::atomic<std::uint32_t>(kEmpty);
    });
    ParallelRanges(n, threads, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t i = b; i < e; ++i) {
            if (rep[i] != kMiss) continue;
            const _vtx p = corner(i);
            const std::uint32_t me = static_cast<std::uint32_t>(i);
            std::size_t s = ValueHash(p) & valueMask;
            for (;;) {
                std::uint32_t cur = first[s].load(std::memory_order_relaxed);
                if (cur == kEmpty) {
                    if (first[s].compare_exchange_weak(cur, me, std::memory_order_relaxed)) break;
                    continue;
                }
                if (SameValue(corner(cur), p)) {
                    while (me < cur && !first[s].compare_exchange_weak(cur, me, std::memory_order_relaxed)) {
                    }
                    break;
                }
                s = (s + 1) & valueMask;
            }
            rep[i] = static_cast<std::uint32_t>(s) | 0x80000000u;
        }
    });

    // 2. Each corner's first corner of its value; the distinct values numbered in order.
    const unsigned parts = unsigned(std::min<std::size_t>(WeldParts(threads), n));
    std::vector<std::size_t> partCount(parts + 1, 0);
    ParallelRanges(n, threads, [&](std::size_t b, std::size_t e, unsigned t) {
        std::size_t count = 0;
        for (std::size_t i = b; i < e; ++i) {
            const std::uint32_t r = rep[i];
            // An earlier corner of the same part is resolved already.
            rep[i] = r & 0x80000000u ? first[r & 0x7FFFFFFFu].load(std::memory_order_relaxed) : rep[r];
            if (rep[i] == i) ++count;
        }
        partCount[t + 1] = count;
    });
    for (unsigned t = 0; t < parts; ++t) partCount[t + 1] += partCount[t];
    const std::size_t distinct = partCount[parts];
    const std::size_t base = vertices.size();
    vertices.reserve(base + distinct);
    Prefault(vertices.data() + base, distinct * sizeof(_vtx), threads);
    vertices.resize(base + distinct);
    _vtx* value = vertices.data() + base;
    // A first corner's entry becomes ~(its value's number); the others keep their first corner.
    ParallelRanges(n, threads, [&](std::size_t b, std::size_t e, unsigned t) {
        std::size_t u = partCount[t];
        for (std::size_t i = b; i < e; ++i)
            if (rep[i] == i) {
                value[u] = corner(i);
                rep[i] = ~static_cast<std::uint32_t>(u++);
            }
    });

    // 3. Values with a neighbour within reach, through a cell table of all values.
    // Filled to two thirds at most: the probes of one key stay within a cache line or two.
    std::size_t cellSlots = 64;
    while (cellSlots < distinct + distinct / 2) cellSlots <<= 1;
    const std::size_t cellMask = cellSlots - 1;
    HugeArray<std::atomic<std::uint64_t>> ownCells;
    std::atomic<std::uint64_t>* cells = reinterpret_cast<std::atomic<std::uint64_t>*>(first.Data());
    if (cellSlots * sizeof(std::uint64_t) > valueSlots * sizeof(std::uint32_t)) {
        ownCells.Reset(cellSlots);
        cells = ownCells.Data();
    }
    ParallelRanges(cellSlots, threads, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t s = b; s < e; ++s) ::new (&cells[s]) std::atomic<std::uint64_t>(0);
    });
    // Calls f(w) for every value w in the cells of p's reach that lies within reach of p.
    auto forEachNear = [&](const _vtx& p, const auto& f) {
        WeldReach(p).ForEachKey([&](std::uint32_t key) {
            for (std::size_t s = key & cellMask;; s = (s + 1) & cellMask) {
                const std::uint64_t entry = cells[s].load();
                if (entry == 0) break;
                if (std::uint32_t(entry >> 32) != key) continue;
                const std::size_t w = std::size_t(entry & 0xFFFFFFFFu);
                const _vtx& q = value[w];
                const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
                if (dx * dx + dy * dy + dz * dz < kWeldDist2) f(w);
            }
        });
    };
    // Each value goes into the table, then looks there for values within reach and marks both.
    // The entries and looks are in one order for all threads, so of two near values entered at
    // once the later finds the earlier.
    std::unique_ptr<std::atomic<std::uint8_t>[]> near(new std::atomic<std::uint8_t>[distinct]());
    ParallelRanges(distinct, threads, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t u = b; u < e; ++u) {
            const _vtx& p = value[u];
            const std::uint32_t key = CellKey(CellOf(p.x), CellOf(p.y), CellOf(p.z));
            const std::uint64_t entry = (std::uint64_t(key) << 32) | std::uint64_t(u);
            for (std::size_t s = key & cellMask;; s = (s + 1) & cellMask) {
                std::uint64_t cur = 0;
                if (cells[s].load() == 0 && cells[s].compare_exchange_strong(cur, entry)) break;
            }
            forEachNear(p, [&](std::size_t w) {
                if (w == u) return;
                near[u].store(1, std::memory_order_relaxed);
                near[w].store(1, std::memory_order_relaxed);
            });
        }
    });

    // 4. The one-thread rule among the values with neighbours: the earliest vertex within reach.
    HugeArray<std::int32_t> target(distinct);
    std::size_t merged = 0;
    for (std::size_t u = 0; u < distinct; ++u) {
        target[u] = static_cast<std::int32_t>(u);
        if (!near[u]) continue;
        std::size_t best = u;
        forEachNear(value[u], [&](std::size_t w) {
            if (w < best && near[w] && target[w] == static_cast<std::int32_t>(w)) best = w;
        });
        target[u] = static_cast<std::int32_t>(best);
        if (best != u) ++merged;
    }
    ownCells.Reset(0);
    first.Reset(0);

    // 5. Vertices in order of first appearance (a value moves down to its vertex number, never
    // up), and each corner's vertex.
    if (merged > 0) {
        std::int32_t count = 0;
        for (std::size_t u = 0; u < distinct; ++u) {
            if (target[u] != static_cast<std::int32_t>(u)) {
                target[u] = target[std::size_t(target[u])];
                continue;
            }
            value[count] = value[u];
            target[u] = count++;
        }
        vertices.resize(base + std::size_t(count));
    }
    // Every corner's ~(value number): the entries of first corners are only read here.
    ParallelRanges(n, threads, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t i = b; i < e; ++i)
            if (!(rep[i] & 0x80000000u)) rep[i] = rep[rep[i]];
    });
    int* out = indices.data() + start;
    ParallelRanges(n, threads, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t i = b; i < e; ++i) {
            const std::size_t u = ~rep[i];
            out[i] = merged > 0 ? target[u] : static_cast<int>(u);
        }
    });
    return MeshTools::STL_OK;
}

// The whole file read into memory. The file is read, not mapped: a mapped file that another
// program shortens ends the process with SIGBUS at the first page past its new end, while a
// read gives fewer bytes than the size said, which Open reports.
class FileBytes {
public:
    enum Status { kRead, kCannotOpen, kShrank };
    Status Open(const char* path) {
        // Never waits on a named pipe or a device: only a regular file opens.
        std::string error;
        int fd = Mox_FileCheck::OpenRegularFile(path ? path : "", error);
        if (fd < 0) {
            if (!error.empty()) std::fprintf(stderr, "Kolta: %s\n", error.c_str());
            return kCannotOpen;
        }
        struct stat st;
        Status status = kCannotOpen;
        if (::fstat(fd, &st) == 0) {
            if (S_ISREG(st.st_mode) && st.st_size > 0)
                status = ReadSized(fd, static_cast<std::size_t>(st.st_size));
            else
                status = ReadAll(fd) ? kRead : kCannotOpen;
        }
        ::close(fd);
        return status;
    }
    ~FileBytes() {
        if (m_map) ::munmap(m_map, m_size);
    }
    const unsigned char* Data() const {
        return m_map ? static_cast<const unsigned char*>(m_map) : m_buffer.data();
    }
    std::size_t Size() const { return m_map ? m_size : m_buffer.size(); }
    // Gives back the pages before `offset` once they are read, so that a large file does not
    // stay resident beside the mesh made from it.
    void Release(std::size_t offset) {
        if (!m_map) return;
        const std::size_t page = 1 << 16;
        const std::size_t end = offset / page * page;
        if (end < m_released + (std::size_t(16) << 20)) return;
        ::madvise(static_cast<char*>(m_map) + m_released, end - m_released, MADV_DONTNEED);
        m_released = end;
    }

private:
    // Into anonymous pages, which Release can give back. A large file is read in parts on a few
    // threads, so that its pages fault in and fill side by side (more threads only contend in
    // the kernel).
    Status ReadSized(int fd, std::size_t size) {
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return kCannotOpen;
        m_map = p;
        m_size = size;
        // Huge pages fault in and clear a fraction of the times as often.
        ::madvise(p, size, MADV_HUGEPAGE);
        char* out = static_cast<char*>(p);
        constexpr std::size_t kPart = std::size_t(1) << 20;
        const unsigned threads = size >= 2 * kPart ? std::min(MeshTools::WorkerThreads(), 4u) : 1u;
        std::atomic<int> status{kRead};
        ParallelParts(size, threads, unsigned(std::min<std::size_t>(size / kPart + 1, 64)),
                      [&](std::size_t begin, std::size_t end, unsigned) {
                          for (std::size_t at = begin; at < end && status == kRead;) {
                              const ssize_t n = ::pread(fd, out + at, std::min<std::size_t>(end - at, kPart),
                                                        static_cast<off_t>(at));
                              if (n < 0 && errno == EINTR) continue;
                              if (n <= 0) {
                                  int read = kRead;
                                  status.compare_exchange_strong(read, n == 0 ? kShrank : kCannotOpen);
                                  return;
                              }
                              at += static_cast<std::size_t>(n);
                          }
                      });
        return static_cast<Status>(status.load());
    }
    bool ReadAll(int fd) {
        unsigned char chunk[65536];
        for (;;) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n == 0) return true;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            m_buffer.insert(m_buffer.end(), chunk, chunk + n);
        }
    }
    void* m_map = nullptr;
    std::size_t m_size = 0;
    std::size_t m_released = 0;
    std::vector<unsigned char> m_buffer;
};

bool IsBinary(const unsigned char* bytes, std::size_t size) {
    if (size < 84) return false;
    const std::uint64_t count = MoxBytes::GetU32(bytes + 80);
    if (static_cast<std::uint64_t>(size) == 84 + 50 * count) return true;
    const std::size_t end = size < 212 ? size : 212;
    for (std::size_t i = 84; i < end; ++i)
        if (bytes[i] > 0x7F) return true;
    return false;
}

// Reads `count` facets, which the caller found whole in the file.
int read_stl_binary(const unsigned char* bytes, std::size_t count, StlWelder& welder, FileBytes& file) {
    const unsigned char* p = bytes + 84;
    constexpr std::size_t kAhead = 8;  // facets
    for (std::size_t f = 0; f < count; ++f, p += 50) {
        if (f + 2 * kAhead < count) {
            const unsigned char* a = p + 50 * 2 * kAhead + 12;
            for (int c = 0; c < 3; ++c, a += 12)
                welder.PrefetchRecent(MoxBytes::GetF32(a), MoxBytes::GetF32(a + 4), MoxBytes::GetF32(a + 8));
        }
        if (f + kAhead < count) {
            const unsigned char* a = p + 50 * kAhead + 12;
            for (int c = 0; c < 3; ++c, a += 12)
                welder.Prefetch(MoxBytes::GetF32(a), MoxBytes::GetF32(a + 4), MoxBytes::GetF32(a + 8));
        }
        if ((f & 0xFFFF) == 0) file.Release(std::size_t(p - bytes));
        for (int c = 0; c < 3; ++c) {
            const unsigned char* q = p + 12 + 12 * c;
            if (!welder.Add(MoxBytes::GetF32(q), MoxBytes::GetF32(q + 4), MoxBytes::GetF32(q + 8)))
                return MeshTools::STL_ERR_VALUE;
        }
    }
    return MeshTools::STL_OK;
}

// The facets of a binary file to read: its count, or the whole facets present when the file is
// shorter (truncated); 0 for a count of 0 or below.
std::size_t BinaryFacets(const unsigned char* bytes, std::size_t size, bool& truncated) {
    const std::int32_t count = MoxBytes::GetI32(bytes + 80);
    const std::size_t present = (size - 84) / 50;
    truncated = count > 0 && std::size_t(count) > present;
    return count <= 0 ? 0 : std::min(std::size_t(count), present);
}

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// One decimal number after blanks, within the line; false when there is none.
bool ParseNumber(const char*& p, const char* end, double& value) {
    while (p < end && IsBlank(*p)) ++p;
    if (p < end && *p == '+') ++p;
    std::from_chars_result r = std::from_chars(p, end, value);
    if (r.ec != std::errc() || r.ptr == p) return false;
    p = r.ptr;
    return true;
}

// Corner lines are the lines whose first word is "vertex" (or "VERTEX"); every three corners
// in file order make one facet. Other lines, a solid name included, are skipped. `corner(x, y,
// z)` takes each corner and answers false to stop; `line()` comes before each line.
template <class Sink, class Line>
int ParseAscii(const char* text, const char* end, const Sink& corner, const Line& line) {
    const char* p = text;
    while (p < end) {
        line(p);
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!eol) eol = end;
        while (p < eol && IsBlank(*p)) ++p;
        if (eol - p > 6 && (std::memcmp(p, "vertex", 6) == 0 || std::memcmp(p, "VERTEX", 6) == 0) &&
            IsBlank(p[6])) {
            p += 6;
            double x, y, z;
            if (!ParseNumber(p, eol, x) || !ParseNumber(p, eol, y) || !ParseNumber(p, eol, z))
                return MeshTools::STL_ERR_VALUE;
            if (!corner(x, y, z)) return MeshTools::STL_ERR_VALUE;
        }
        p = eol + 1;
    }
    return MeshTools::STL_OK;
}

// An ASCII file is whole when its last line that is not blank starts with "endsolid"; of one
// that is not, a last line without its line end is cut and left out. The length to read.
std::size_t AsciiWholeLength(const char* text, std::size_t size, bool& truncated) {
    std::size_t end = size;
    while (end > 0 && (IsBlank(text[end - 1]) || text[end - 1] == '\n' || text[end - 1] == '\0')) --end;
    std::size_t line = end;
    while (line > 0 && text[line - 1] != '\n') --line;
    while (line < end && IsBlank(text[line])) ++line;
    static const char kEnd[] = "endsolid";
    truncated = end - line < 8;
    for (std::size_t i = 0; !truncated && i < 8; ++i)
        truncated = std::tolower(static_cast<unsigned char>(text[line + i])) != kEnd[i];
    if (!truncated || size == 0 || text[size - 1] == '\n') return size;
    const void* lastEol = ::memrchr(text, '\n', size);
    return lastEol ? std::size_t(static_cast<const char*>(lastEol) - text) + 1 : 0;
}

int read_stl(const char* text, std::size_t size, StlWelder& welder, std::size_t& corners, FileBytes& file) {
    return ParseAscii(
        text, text + size,
        [&](double x, double y, double z) {
            if (!welder.Add(x, y, z)) return false;
            ++corners;
            return true;
        },
        [&](const char* p) {
            if ((corners & 0xFFFF) == 0) file.Release(std::size_t(p - text));
        });
}

// The corners of an ASCII file, its parts read on their own threads (parts end at line ends).
int ReadAsciiCorners(const char* text, std::size_t size, unsigned threads, std::vector<_vtx>& corners) {
    std::vector<const char*> cut(threads + 1, text + size);
    cut[0] = text;
    for (unsigned t = 1; t < threads; ++t) {
        const char* p = std::max(cut[t - 1], text + size * t / threads);
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(text + size - p)));
        cut[t] = eol ? eol + 1 : text + size;
    }
    std::vector<std::vector<_vtx>> parts(threads);
    for (unsigned t = 0; t < threads; ++t) parts[t].reserve(std::size_t(cut[t + 1] - cut[t]) / 70 + 16);
    std::vector<int> status(threads, MeshTools::STL_OK);
    ParallelParts(threads, threads, threads, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t t = b; t < e; ++t) {
            std::vector<_vtx>& part = parts[t];
            status[t] = ParseAscii(
                cut[t], cut[t + 1],
                [&](double x, double y, double z) {
                    if (part.size() == part.capacity()) return false;  // no allocation on a worker
                    part.push_back(_vtx{x, y, z});
                    return true;
                },
                [](const char*) {});
            if (status[t] == MeshTools::STL_OK) continue;
            // Out of room is not a bad value: read that part again here, where it may grow.
            part.clear();
            status[t] = -100;
        }
    });
    for (unsigned t = 0; t < threads; ++t) {
        if (status[t] == -100)
            status[t] = ParseAscii(
                cut[t], cut[t + 1],
                [&](double x, double y, double z) {
                    parts[t].push_back(_vtx{x, y, z});
                    return true;
                },
                [](const char*) {});
        if (status[t] != MeshTools::STL_OK) return status[t];
    }
    std::size_t total = 0;
    for (const std::vector<_vtx>& part : parts) total += part.size();
    corners.reserve(total);
    for (std::vector<_vtx>& part : parts) {
        corners.insert(corners.end(), part.begin(), part.end());
        std::vector<_vtx>().swap(part);
    }
    return MeshTools::STL_OK;
}

// Threads for a weld of n corners: one for small meshes, where starting threads costs more.
unsigned ThreadsFor(std::size_t n) {
    constexpr std::size_t kParallelFrom = std::size_t(1) << 16;
    return n >= kParallelFrom && n < kMaxParallelCorners ? MeshTools::WorkerThreads() : 1u;
}

struct BinaryCorner {
    const unsigned char* facets;
    _vtx operator()(std::size_t i) const {
        const unsigned char* q = facets + 50 * (i / 3) + 12 + 12 * (i % 3);
        return _vtx{MoxBytes::GetF32(q), MoxBytes::GetF32(q + 4), MoxBytes::GetF32(q + 8)};
    }
};

// Takes the corners of a cut last facet out of a welded mesh: their indices, and the vertices
// that only they made (vertices are numbered in order of first use, so those are the last).
void DropCutFacet(std::vector<_vtx>& vertices, std::vector<int>& indices, std::size_t& corners) {
    corners -= corners % 3;
    indices.resize(corners);
    int used = -1;
    for (int index : indices) used = std::max(used, index);
    vertices.resize(std::size_t(used + 1));
}

}  // namespace

unsigned MeshTools::WorkerThreads() {
    // The CPUs this process may run on (taskset, container and CI quotas), not the machine's.
    unsigned n = 0;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) n = unsigned(CPU_COUNT(&cpus));
    if (n == 0) n = std::thread::hardware_concurrency();
    return n == 0 ? 1u : std::min(n, 16u);
}

void MeshTools::ParallelFor(std::size_t n, std::size_t grain,
                            const std::function<void(std::size_t, std::size_t)>& f) {
    const std::size_t parts =
        std::max<std::size_t>(1, std::min<std::size_t>(WorkerThreads(), n / std::max<std::size_t>(grain, 1)));
    ParallelParts(n, unsigned(parts), unsigned(parts),
                  [&f](std::size_t b, std::size_t e, unsigned) { f(b, e); });
}

namespace {

// A read of an STL file started ahead of the ReadSTL that takes it.
struct ReadAhead {
    struct Mesh {
        int result = MeshTools::STL_ERR_OPEN;
        std::vector<_vtx> vertices;
        std::vector<int> indices;
        MeshTools::StlReport report;
    };
    std::mutex mutex;
    std::string path;
    struct stat identity {};
    std::future<Mesh> mesh;
};

ReadAhead& Ahead() {
    static ReadAhead ahead;
    return ahead;
}

// Set on the thread that reads ahead: its ReadSTL reads the file.
thread_local bool t_readingAhead = false;

}  // namespace

void MeshTools::ReadSTLAhead(const char* path) {
    DropReadAhead();
    struct stat identity {};
    if (!path || ::stat(path, &identity) != 0 || !S_ISREG(identity.st_mode)) return;
    ReadAhead& ahead = Ahead();
    std::lock_guard<std::mutex> lock(ahead.mutex);
    ahead.path = path;
    ahead.identity = identity;
    ahead.mesh = std::async(std::launch::async, [file = std::string(path)] {
        t_readingAhead = true;
        ReadAhead::Mesh mesh;
        mesh.result = ReadSTL(file.c_str(), mesh.vertices, mesh.indices, &mesh.report);
        return mesh;
    });
}

void MeshTools::DropReadAhead() {
    std::future<ReadAhead::Mesh> dropped;
    {
        ReadAhead& ahead = Ahead();
        std::lock_guard<std::mutex> lock(ahead.mutex);
        dropped = std::move(ahead.mesh);
        ahead.path.clear();
    }
    if (dropped.valid()) dropped.wait();
}

int MeshTools::ReadSTL(const char* path, std::vector<_vtx>& vertices, std::vector<int>& indices,
                       StlReport* report) {
    if (report) *report = StlReport();
    if (!path) return STL_ERR_OPEN;
    std::future<ReadAhead::Mesh> taken;
    struct stat identity {};
    if (!t_readingAhead) {
        ReadAhead& ahead = Ahead();
        std::lock_guard<std::mutex> lock(ahead.mutex);
        if (ahead.mesh.valid() && ahead.path == path) {
            taken = std::move(ahead.mesh);
            identity = ahead.identity;
            ahead.path.clear();
        }
    }
    if (taken.valid()) {
        ReadAhead::Mesh mesh = taken.get();
        struct stat now {};
        // A file that did not open is tried again, as the lists are kept then.
        if (mesh.result != STL_ERR_OPEN && ::stat(path, &now) == 0 &&
            Mox_FileCheck::SameFile(identity, now)) {
            vertices.swap(mesh.vertices);
            indices.swap(mesh.indices);
            if (report) *report = mesh.report;
            return mesh.result;
        }
    }
    FileBytes file;
    const FileBytes::Status opened = file.Open(path);
    if (opened == FileBytes::kCannotOpen) return STL_ERR_OPEN;
    vertices.clear();
    indices.clear();
    if (opened == FileBytes::kShrank) {
        std::fprintf(stderr, "ReadSTL() failed: \"%s\" became shorter while it was read.\n", path);
        return STL_ERR_CHANGED;
    }
    const unsigned char* bytes = file.Data();
    const std::size_t size = file.Size();

    int result;
    std::size_t corners = 0;
    bool truncated = false;
    try {
        if (IsBinary(bytes, size)) {
            const std::size_t facets = BinaryFacets(bytes, size, truncated);
            const unsigned threads = ThreadsFor(3 * facets);
            if (threads > 1) {
                result = WeldParallel(BinaryCorner{bytes + 84}, 3 * facets, threads, vertices, indices);
            } else {
                StlWelder welder(vertices, indices, 3 * facets);
                result = read_stl_binary(bytes, facets, welder, file);
            }
            corners = indices.size();
        } else {
            const char* text = reinterpret_cast<const char*>(bytes);
            const std::size_t length = AsciiWholeLength(text, size, truncated);
            if (ThreadsFor(length / 80) > 1) {
                std::vector<_vtx> list;
                result = ReadAsciiCorners(text, length, ThreadsFor(length / 80), list);
                // Of a cut file the whole facets.
                if (truncated) list.resize(list.size() - list.size() % 3);
                corners = list.size();
                if (result == STL_OK && corners >= 3 && corners % 3 == 0)
                    result = WeldParallel([&list](std::size_t i) { return list[i]; }, corners,
                                          ThreadsFor(corners), vertices, indices);
            } else {
                // About 250 bytes of text per facet in the usual layout.
                StlWelder welder(vertices, indices, length / 80);
                result = read_stl(text, length, welder, corners, file);
                if (truncated && corners % 3 != 0) DropCutFacet(vertices, indices, corners);
            }
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "ReadSTL() failed: not enough memory for \"%s\".\n", path);
        result = STL_ERR_OPEN;
    }
    if (result == STL_OK && (corners < 3 || corners % 3 != 0)) result = STL_ERR_FACETS;
    if (result != STL_OK) {
        std::vector<_vtx>().swap(vertices);
        std::vector<int>().swap(indices);
    } else if (report) {
        report->truncated = truncated;
        report->facets = corners / 3;
    }
    return result;
}

int MeshTools::STLToMesh(const std::vector<_vtx>& corners, std::vector<_vtx>& vertices,
                         std::vector<int>& indices, unsigned threads) {
    const std::size_t n = corners.size();
    if (n < 3 || n % 3 != 0) return STL_ERR_FACETS;
    for (const _vtx& c : corners)
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return STL_ERR_VALUE;
    const std::size_t vertexCount = vertices.size(), indexCount = indices.size();
    if (threads == 0) threads = ThreadsFor(n);
    try {
        if (threads > 1 && n < kMaxParallelCorners)
            return WeldParallel([&corners](std::size_t i) { return corners[i]; }, n, std::min(threads, 64u),
                                vertices, indices);
        StlWelder welder(vertices, indices, n);
        for (const _vtx& c : corners) welder.Add(c.x, c.y, c.z);
    } catch (const std::bad_alloc&) {
        vertices.resize(vertexCount);
        indices.resize(indexCount);
        return STL_ERR_OPEN;
    }
    return STL_OK;
}

namespace {

_vtx FacetNormal(const _triVtx& t) {
    const double ax = t.p2.x - t.p1.x, ay = t.p2.y - t.p1.y, az = t.p2.z - t.p1.z;
    const double bx = t.p3.x - t.p1.x, by = t.p3.y - t.p1.y, bz = t.p3.z - t.p1.z;
    _vtx n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(len > 0) || !std::isfinite(len)) return {0, 0, 0};
    return {n.x / len, n.y / len, n.z / len};
}

void PutFloat(std::string& out, double value) {
    const float f = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void PutVector(std::string& out, const _vtx& v) {
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
}

void PutText(std::string& out, const char* word, const _vtx& v) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g\n", word, v.x, v.y, v.z);
    out += line;
}

}  // namespace

std::string MeshTools::FormatSTL(const std::vector<_triVtx>& facets, bool ascii) {
    std::string out;
    if (ascii) {
        out.reserve(facets.size() * 260 + 32);
        out += "solid kolta\n";
        for (const _triVtx& t : facets) {
            PutText(out, "  facet normal", FacetNormal(t));
            out += "    outer loop\n";
            PutText(out, "      vertex", t.p1);
            PutText(out, "      vertex", t.p2);
            PutText(out, "      vertex", t.p3);
            out += "    endloop\n  endfacet\n";
        }
        out += "endsolid kolta\n";
        return out;
    }
    out.reserve(84 + facets.size() * 50);
    std::string header = "Kolta binary STL";
    header.resize(80, ' ');
    out += header;
    const std::uint32_t count = static_cast<std::uint32_t>(facets.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
    for (const _triVtx& t : facets) {
        PutVector(out, FacetNormal(t));
        PutVector(out, t.p1);
        PutVector(out, t.p2);
        PutVector(out, t.p3);
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

int MeshTools::WriteSTL(const char* path, const std::vector<_triVtx>& facets, bool ascii) {
    if (!path || !*path || (!ascii && facets.size() > 0xFFFFFFFFu)) return STL_ERR_WRITE;
    std::string bytes;
    try {
        bytes = FormatSTL(facets, ascii);
    } catch (const std::bad_alloc&) {
        return STL_ERR_WRITE;
    }
    return Mox_SafeFile::WriteReplacing(path, bytes.data(), bytes.size()) ? STL_OK : STL_ERR_WRITE;
}
