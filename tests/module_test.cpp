// The built module through the boundary header alone, as a host sees it.
#include <gtest/gtest.h>

#include "module/module_loader.h"
#include "module/recording_host.h"

TEST(Module, HandsOutOneClientThatRunsFramesThroughTheBoundary) {
    LoadedModule module;
    std::string error;
    ASSERT_TRUE(LoadModule(RAVELMOOR_MODULE_PATH, module, error)) << error;
    ASSERT_NE(module.setSeed, nullptr);
    IMiniGameClient* first = module.getClient();
    IMiniGameClient* second = module.getClient();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    RecordingHost host;
    module.setSeed(3);
    EXPECT_TRUE(first->Initialize(&host, 0, 0));
    EXPECT_EQ(host.count(HostOp::LoadTexture), 41u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(first->Update(1.0 / 60));
        EXPECT_TRUE(first->RenderFrame());
    }
    EXPECT_TRUE(first->HandleKey(256, 39));
    EXPECT_TRUE(first->HandleMouse(512, 0, 10, 10));
    EXPECT_TRUE(first->QueryFlag());
    EXPECT_GT(host.count(HostOp::DrawSprite), 0u);
    UnloadModule(module);
}

TEST(Module, LoadFailureGivesAReason) {
    LoadedModule module;
    std::string error;
    EXPECT_FALSE(LoadModule("/nonexistent/libnothing.so", module, error));
    EXPECT_NE(error.find("cannot load module"), std::string::npos);
}
