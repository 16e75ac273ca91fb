#pragma once

#include <filesystem>
#include <memory>

#include "CKoltaDoc.h"
#include "CKoltaView.h"

class SoCamera;

namespace viewer_test {

// A model opened into a document and shown in a 640 x 480 view (needs the X display).
struct SampleView {
    CKoltaDoc doc;
    std::unique_ptr<CKoltaView> view;
    SampleView(const char* appName, const std::filesystem::path& model);
    SoCamera* camera() const;
};

}  // namespace viewer_test
