// Modules loaded from the folder of the library that asks for them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mox_Platform.h"

TEST(PlatformModules, ModulesComeFromTheFolderOfTheAnchorsLibrary) {
    const void* inModelCore = reinterpret_cast<const void*>(&Mox_Platform::LoadModuleBeside);
    Dl_info info{};
    ASSERT_NE(dladdr(inModelCore, &info), 0);
    const std::filesystem::path folder = std::filesystem::path(info.dli_fname).parent_path();

    // The library itself is a module beside itself: the handle it is loaded under.
    std::string error = "untouched";
    void* self = Mox_Platform::LoadModuleBeside(inModelCore, "libModelCore.so", error);
    ASSERT_NE(self, nullptr) << error;
    EXPECT_EQ(error, "untouched");
    void* again = dlopen((folder / "libModelCore.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(again, self);
    if (again) dlclose(again);

    const int onTheStack = 0;
    struct Case {
        const char* what;
        const void* anchor;
        const char* name;
        std::string said;  // in the error
    } cases[] = {
        {"missing", inModelCore, "libNoSuchModule.so",
         (folder / "libNoSuchModule.so").string() + " is missing"},
        {"no anchor", nullptr, "libModelCore.so", "not known"},
        {"anchor in no library", &onTheStack, "libModelCore.so", "not known"},
        {"no name", inModelCore, "", "not known"},
        {"a folder", inModelCore, ".", "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        error.clear();
        EXPECT_EQ(Mox_Platform::LoadModuleBeside(c.anchor, c.name, error), nullptr);
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}
