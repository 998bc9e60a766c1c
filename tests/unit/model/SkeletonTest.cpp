#include "model/AppConfig.h"

#include <gtest/gtest.h>

TEST(AppConfigDefaults, DefaultConfigHasTheDocumentedValues) {
    const AppConfig config = AppConfig::defaultConfig();
    EXPECT_EQ(config.version, 2);
    EXPECT_TRUE(config.alwaysAsk);
    EXPECT_EQ(config.copyLinkControl, CopyLinkControl::centerButton);
    EXPECT_EQ(config.plainTextHotkey.keyCode, 49);
    EXPECT_TRUE(config.targets.isEmpty());
}
