#include "ClashBroadPhase.h"

#include <algorithm>

std::vector<std::pair<int, int>> MeetingBoxPairs(const std::vector<SbBox3f>& boxes) {
    std::vector<int> order;
    SbBox3f all;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].isEmpty()) continue;
        order.push_back(int(i));
        all.extendBy(boxes[i]);
    }
    std::vector<std::pair<int, int>> pairs;
    if (order.size() < 2) return pairs;
    float size[3];
    all.getSize(size[0], size[1], size[2]);
    const int axis = size[0] >= size[1] && size[0] >= size[2] ? 0 : (size[1] >= size[2] ? 1 : 2);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const float ma = boxes[a].getMin()[axis], mb = boxes[b].getMin()[axis];
        return ma < mb || (ma == mb && a < b);
    });
    for (size_t a = 0; a < order.size(); ++a) {
        const SbBox3f& box = boxes[order[a]];
        const float reach = box.getMax()[axis];
        for (size_t b = a + 1; b < order.size() && boxes[order[b]].getMin()[axis] <= reach; ++b)
            if (box.intersect(boxes[order[b]]))
                pairs.emplace_back(std::min(order[a], order[b]), std::max(order[a], order[b]));
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
