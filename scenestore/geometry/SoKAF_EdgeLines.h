#pragma once

#include <GL/gl.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoSubNode.h>

#include <array>
#include <cstdint>
#include <vector>

// The lines of a mesh's edge set: Coin's indexed line set, which draws itself from GL buffer
// objects of its own when it is drawn in one colour without normals or textures (the edges'
// case), and in a batch of instances draws every instance in one call. Otherwise, and for every
// other action, it is the indexed line set.
class SoKAF_EdgeLines : public SoIndexedLineSet {
    typedef SoIndexedLineSet inherited;
    SO_NODE_HEADER(SoKAF_EdgeLines);

public:
    static void initClass();
    SoKAF_EdgeLines();

    void GLRender(SoGLRenderAction* action) override;
    void notify(SoNotList* list) override;

protected:
    ~SoKAF_EdgeLines() override;

private:
    struct Buffers {
        std::uint32_t context = 0;
        bool clientArrays = false;
        GLuint ids[2] = {0, 0};           // vertices, line ends
        std::uint32_t coordinatesOf = 0;  // the coordinate element's node id uploaded
    };

    static void DeleteBuffers(void* closure, std::uint32_t context);
    void releaseBuffers();
    // Draws the lines itself: false where the indexed line set has to.
    bool drawOwn(SoGLRenderAction* action);
    // The segments' ends from coordIndex, as the line set joins them; false when an index is
    // negative-other-than-a-break or names no coordinate.
    bool makeEnds(int coordinates);

    using Segment = std::array<std::uint32_t, 2>;  // GL_LINES ends, as GL reads them
    std::vector<Segment> m_ends;
    bool m_endsMade = false;
    int m_endsFor = -1;  // the coordinate count the ends were checked against
    std::vector<Buffers> m_buffers;
};
