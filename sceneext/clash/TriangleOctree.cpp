#include "TriangleOctree.h"

#include <algorithm>
#include <utility>

namespace {
const double kTiny = 0.0001;
const int kMaxItems = 64;
// Splitting stops where triangles crowd one spot (a fan's centre): below a few times the item
// test's tolerance children cannot tell the triangles apart, and a split that copies most
// triangles into most children only multiplies them.
const int kMaxDepth = 24;
const double kMinSplitExtent = 8 * kTiny;
const size_t kMaxCopies = 3;

bool AllExtentsTiny(const SbBox3f& box) {
    for (int k = 0; k < 3; ++k)
        if (static_cast<double>(box.getMax()[k]) - box.getMin()[k] >= kTiny) return false;
    return true;
}

// Both item and query may stand 0.0001 beyond a node's box.
bool NodeReaches(const SbBox3f& node, const SbBox3f& query) {
    for (int k = 0; k < 3; ++k) {
        if (static_cast<double>(node.getMax()[k]) + 2 * kTiny < query.getMin()[k]) return false;
        if (static_cast<double>(node.getMin()[k]) - 2 * kTiny > query.getMax()[k]) return false;
    }
    return true;
}
}  // namespace

bool TriangleOctree::ItemInBox(const SbBox3f& itemBox, const SbBox3f& box) {
    // Separation first: it rejects most calls.
    for (int k = 0; k < 3; ++k) {
        if (static_cast<double>(box.getMax()[k]) < static_cast<double>(itemBox.getMin()[k]) - kTiny)
            return false;
        if (static_cast<double>(box.getMin()[k]) > static_cast<double>(itemBox.getMax()[k]) + kTiny)
            return false;
    }
    return !AllExtentsTiny(box) && !AllExtentsTiny(itemBox);
}

void TriangleOctree::build(const SbBox3f& box, std::vector<Item> items) {
    items_ = std::move(items);
    nodes_.clear();
    if (AllExtentsTiny(box)) return;
    nodes_.push_back(Node{box, -1, {}});
    for (uint32_t i = 0; i < items_.size(); ++i)
        if (ItemInBox(items_[i].box, box)) nodes_[0].items.push_back(i);
    split(0, 0);
}

void TriangleOctree::split(int node, int depth) {
    const size_t count = nodes_[node].items.size();
    if (count <= size_t(kMaxItems) || depth >= kMaxDepth) return;
    const SbBox3f box = nodes_[node].box;
    float dx, dy, dz;
    box.getSize(dx, dy, dz);
    if (std::max(dx, std::max(dy, dz)) < kMinSplitExtent) return;
    const SbVec3f lo = box.getMin(), hi = box.getMax(), mid = box.getCenter();
    std::vector<Node> children;
    size_t copies = 0;
    for (int c = 0; c < 8; ++c) {
        const SbVec3f cmin((c & 1) ? mid[0] : lo[0], (c & 2) ? mid[1] : lo[1], (c & 4) ? mid[2] : lo[2]);
        const SbVec3f cmax((c & 1) ? hi[0] : mid[0], (c & 2) ? hi[1] : mid[1], (c & 4) ? hi[2] : mid[2]);
        Node child{SbBox3f(cmin, cmax), -1, {}};
        for (uint32_t i : nodes_[node].items)
            if (ItemInBox(items_[i].box, child.box)) child.items.push_back(i);
        copies += child.items.size();
        children.push_back(std::move(child));
    }
    if (copies > kMaxCopies * count) return;
    const int first = int(nodes_.size());
    for (Node& child : children) nodes_.push_back(std::move(child));
    nodes_[node].firstChild = first;
    nodes_[node].items = std::vector<uint32_t>();
    for (int c = 0; c < 8; ++c) split(first + c, depth + 1);
}

void TriangleOctree::find(const SbBox3f& query, std::vector<const SbTri3f*>& out, Marks& marks) const {
    if (nodes_.empty()) return;
    if (marks.stamp.size() != items_.size()) {
        marks.stamp.assign(items_.size(), 0);
        marks.query = 0;
    }
    if (++marks.query == 0) {  // the stamps wrapped round
        std::fill(marks.stamp.begin(), marks.stamp.end(), 0);
        marks.query = 1;
    }
    findIn(0, query, out, marks);
}

void TriangleOctree::findIn(int node, const SbBox3f& query, std::vector<const SbTri3f*>& out,
                            Marks& marks) const {
    const Node& n = nodes_[node];
    if (!NodeReaches(n.box, query)) return;
    if (n.firstChild >= 0) {
        for (int c = 0; c < 8; ++c) findIn(n.firstChild + c, query, out, marks);
        return;
    }
    for (uint32_t i : n.items) {
        if (marks.stamp[i] == marks.query) continue;
        marks.stamp[i] = marks.query;
        if (ItemInBox(items_[i].box, query)) out.push_back(items_[i].tri);
    }
}
