#pragma once

#include <GL/gl.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/KafMeshArrays.h"

class SoKAF_MeshKit;
class SoOneShotSensor;
class SoSensor;

// The faceSet part of an STL mesh kit. It holds the corners of all triangles and makes its
// children, the face-set kits of 500 triangles, the first time anything asks for them (a pick, a
// search, a count, a section, the clash engine, a look at the children); until then, and
// whenever a plain render finds them all visible and opaque, it draws all triangles in one call
// from the vertex property's arrays. Coin itself would sort the triangles of every face set
// before drawing them from vertex arrays, and would draw the children one by one.
class SoKAF_MeshFaceGroup : public SoGroup {
    typedef SoGroup inherited;
    SO_NODE_HEADER(SoKAF_MeshFaceGroup);

public:
    static void initClass();
    SoKAF_MeshFaceGroup();

    // The corners of all triangles (three each, every one below `vertices`), cut into children
    // of `chunk` corners for the mesh kit when they are first asked for.
    void setCorners(KafMeshArrays::CornerList corners, std::size_t vertices, std::size_t chunk,
                    SoKAF_MeshKit* mesh);

    bool isMade() const { return m_made.load(std::memory_order_acquire); }
    SoChildList* getChildren() const override;
    SoNode* getChild(int index) const override;
    int findChild(const SoNode* node) const override;
    int getNumChildren() const override;
    void doAction(SoAction* action) override;
    void callback(SoCallbackAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void pick(SoPickAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void search(SoSearchAction* action) override;
    void write(SoWriteAction* action) override;
    void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;
    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoKAF_MeshFaceGroup() override;

private:
    struct Buffers {
        std::uint32_t context = 0;
        bool software = false;      // the renderer reads client memory: buffer objects only copy
        GLuint ids[3] = {0, 0, 0};  // vertices, normals, corners
        const SbVec3f* vertices = nullptr;
        const SbVec3f* normals = nullptr;
    };

    static void DeleteBuffers(void* closure, std::uint32_t context);

    // Later than a viewer's redraw sensor (10000) in the delay queue.
    static constexpr std::uint32_t kAfterRedraw = 50000;

    static void MakeSoon(void* group, SoSensor*);

    // This group with its children made, quietly: for every observer they were always there.
    // One thread makes them; a render meanwhile draws without them.
    SoKAF_MeshFaceGroup* made() const;
    bool drawAll(SoGLRenderAction* action);

    KafMeshArrays::CornerList m_corners;  // read as GL_UNSIGNED_INT: none is negative
    std::size_t m_needed = 0;
    std::size_t m_chunk = 3;
    SoKAF_MeshKit* m_mesh = nullptr;  // the kit whose part this is
    std::atomic<bool> m_made{true};   // no children left to make
    bool m_building = false;
    std::recursive_mutex m_making;
    std::unique_ptr<SoOneShotSensor> m_soon;
    std::vector<Buffers> m_buffers;
};
