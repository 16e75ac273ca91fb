#pragma once

#include <Inventor/SbBox3f.h>

#include <cstdint>
#include <vector>

class SbTri3f;

// The octree over one shape's triangles, built once over all of them: a node holds at most 64
// triangles unless it cannot be split further. A triangle belongs to every node whose box it
// meets within 0.0001; triangles and nodes smaller than 0.0001 along all three axes hold
// nothing. Internal to the clash action.
class TriangleOctree {
public:
    struct Item {
        SbBox3f box;
        const SbTri3f* tri;
    };

    // Builds over box; when box is smaller than 0.0001 along all three axes the tree stays empty.
    void build(const SbBox3f& box, std::vector<Item> items);
    // The marks of one searcher, so that threads can search one tree at once.
    struct Marks {
        std::vector<uint32_t> stamp;
        uint32_t query = 0;
    };

    // Appends the triangles whose boxes meet query within 0.0001, each once.
    void find(const SbBox3f& query, std::vector<const SbTri3f*>& out, Marks& marks) const;
    bool empty() const { return nodes_.empty(); }

    // The item test: the boxes meet within 0.0001 and neither is tiny.
    static bool ItemInBox(const SbBox3f& itemBox, const SbBox3f& box);

private:
    struct Node {
        SbBox3f box;
        int firstChild = -1;  // eight children from here on, or -1 for a leaf
        std::vector<uint32_t> items;
    };
    void split(int node, int depth);
    void findIn(int node, const SbBox3f& query, std::vector<const SbTri3f*>& out, Marks& marks) const;

    std::vector<Item> items_;
    std::vector<Node> nodes_;
};
