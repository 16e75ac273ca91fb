#pragma once

#include <GL/gl.h>
#include <Inventor/SbBox3f.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/KafMeshArrays.h"

class SoKAF_MeshKit;
class SoAlarmSensor;
class SoMaterial;
class SoOneShotSensor;
class SoSensor;

// The faceSet part of a mesh kit. It holds the corners of all level-0 triangles, in runs of one
// material each, and makes its children, the face-set kits, the first time anything asks for
// them (a pick, a search, a count, a section, the clash engine, a look at the children); until
// then, and whenever a plain render finds them all visible, opaque and of their run's material,
// it draws each run in one call from the vertex property's arrays. Coin itself would sort the
// triangles of every face set before drawing them from vertex arrays, and would draw the
// children one by one. Until the children are made, a bounding box is that of the runs. The
// timer queue makes them a moment after the group's first picture.
class SoKAF_MeshFaceGroup : public SoGroup {
    typedef SoGroup inherited;
    SO_NODE_HEADER(SoKAF_MeshFaceGroup);

public:
    static void initClass();
    // Makes the children of every group that makes them from a model's faces and has not yet:
    // before that model goes, so that no group reads it afterwards.
    static void makeAllFromModels();
    SoKAF_MeshFaceGroup();

    // Triangles of one material: three corners each, every one below the group's vertices.
    struct Run {
        KafMeshArrays::CornerList corners;
        SoMaterial* material = nullptr;  // null: the mesh kit's own; a see-through one is drawn by its kit
    };
    using Maker = std::function<void(SoKAF_MeshFaceGroup& group)>;

    // An STL mesh: the corners of all triangles (three each, every one below `vertices`), cut
    // into children of `chunk` corners for the mesh kit when they are first asked for.
    void setCorners(KafMeshArrays::CornerList corners, std::size_t vertices, std::size_t chunk,
                    SoKAF_MeshKit* mesh);
    // A model mesh: make adds one face-set kit per run, in run order, each with its run's
    // material, through addMadeChild. The group holds a reference to the materials.
    void setRuns(std::vector<Run> runs, std::size_t vertices, Maker make, SoKAF_MeshKit* mesh);
    const std::vector<Run>& getRuns() const { return m_runs; }
    // For the maker: a child added while the children are made.
    void addMadeChild(SoNode* child) { inherited::addChild(child); }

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
        bool clientArrays = false;  // drawn from client memory: a large mesh on a software renderer
        std::vector<GLuint> ids;    // vertices, normals, then the corners of each run
        const SbVec3f* vertices = nullptr;
        const SbVec3f* normals = nullptr;
    };

    static void DeleteBuffers(void* closure, std::uint32_t context);
    // Deletes the buffer objects of every context, each in its own context.
    void releaseBuffers();

    // How long after the group's first picture its children are made: a first picture's own
    // last steps (a screenshot run's grab) and the window's pending events go first.
    static constexpr double kMakeAfterSeconds = 0.3;
    // Later than a viewer's redraw sensor (10000) in the delay queue.
    static constexpr std::uint32_t kAfterRedraw = 50000;

    static void AfterFirstPicture(void* group, SoSensor*);
    static void MakeSoon(void* group, SoSensor*);
    void schedule(std::size_t vertices, SoKAF_MeshKit* mesh);
    void makeChunks();
    // Whether the children made match the runs: visible, opaque, of the run's material.
    bool childrenAsRuns() const;
    void drawRuns(SoGLRenderAction* action);
    void runBoxes(SoGetBoundingBoxAction* action);

    // This group with its children made, quietly: for every observer they were always there.
    // One thread makes them; a render meanwhile draws without them.
    SoKAF_MeshFaceGroup* made() const;
    void setPending(bool pending);
    bool drawAll(SoGLRenderAction* action);

    std::vector<Run> m_runs;  // corners read as GL_UNSIGNED_INT: none is negative
    Maker m_make;             // none: STL chunks of the one run
    std::size_t m_needed = 0;
    std::size_t m_chunk = 3;
    std::vector<SbBox3f> m_boxes;  // per run, of the coordinates m_boxesOf
    std::vector<SbVec3f> m_centres;
    SbUniqueId m_boxesOf = 0;
    SoKAF_MeshKit* m_mesh = nullptr;  // the kit whose part this is
    std::atomic<bool> m_made{true};   // no children left to make
    bool m_building = false;
    std::recursive_mutex m_making;
    std::unique_ptr<SoOneShotSensor> m_drawn;  // after the render of the first draw
    std::unique_ptr<SoAlarmSensor> m_soon;
    std::vector<Buffers> m_buffers;
};
