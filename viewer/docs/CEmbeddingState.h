#pragma once

#include <cstdint>
#include <string>

class CArchive;
class SoCamera;
class SoOrthographicCamera;
class SoPerspectiveCamera;

// What an embedding of the document keeps: the model's path and a copy of the view's camera.
// Its archive form is a stored format: the class tag (schema 1), the path, the camera flag and,
// with it set, the camera's type key and its fields.
class CEmbeddingState {
public:
    static constexpr const char* kClassName = "CEmbeddingState";
    static constexpr std::uint16_t kSchema = 1;

    CEmbeddingState();
    ~CEmbeddingState();
    CEmbeddingState(const CEmbeddingState&) = delete;
    CEmbeddingState& operator=(const CEmbeddingState&) = delete;

    // Drops both copies; an orthographic or perspective camera is copied into its slot and
    // its type key kept, any other node (or none) leaves no camera.
    void SetCamera(SoCamera* camera);
    // The fields after the class tag. A stored type key of neither camera class ends the
    // reading after the key, with no camera.
    void Serialize(CArchive& ar);

    // The whole object with its class tag (a null object for a null state), and back: the
    // state read, or null for a null object or a broken archive (Ok() false then).
    static void WriteObject(CArchive& ar, const CEmbeddingState* state);
    static CEmbeddingState* ReadObject(CArchive& ar);

    std::wstring m_strModelPath;
    std::int32_t m_bHasCamera = 0;
    SoOrthographicCamera* m_pOrthoCamera = nullptr;
    SoPerspectiveCamera* m_pPerspCamera = nullptr;
    std::uint16_t m_nCameraType = 0;
    // Set while the state stands for a file the viewer opened itself; not stored.
    bool m_bFromFile = false;

private:
    void Store(CArchive& ar) const;
    void Load(CArchive& ar);
    void ReleaseCameras();
};
