#include "SampleViewFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "View3DInventorViewer.h"
#include "ViewerTestSupport.h"

namespace viewer_test {

SampleView::SampleView(const char* appName, const std::filesystem::path& model) {
    DisplayApp(appName);
    EXPECT_TRUE(doc.OnOpenDocument(model));
    view = std::make_unique<CKoltaView>();
    view->resize(640, 480);
    view->show();
    view->SetDocument(&doc);
    QCoreApplication::processEvents();
}

SoCamera* SampleView::camera() const {
    return view->GetViewer()->getCamera();
}

}  // namespace viewer_test
