// A working folder for menu checks (the shared data folder) that can also replace a picture
// with a plain coloured one, and a menu opened in it.
#pragma once

#include "app/KeyEvent.h"
#include "gfx/RenderSettings.h"
#include "menu/Menu.h"
#include "support/DataFolder.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace menutest {

struct Rgba {
    uint8_t r, g, b, a;
};

class MenuFolder : public testsupport::DataFolder {
public:
    using testsupport::DataFolder::write;
    // Replaces data/<name> with a 32-bit TGA picture of one colour.
    void writePicture(const std::string& name, Rgba colour) const;
};

// A controls file with the given left, right and action entries ("i:100", "c:a", ...) and the
// shipped forward key.
inline std::string controlsFile(const std::string& left, const std::string& right, const std::string& action) {
    return testsupport::controlsFile("i:101", left, right, action);
}

// A menu opened in its own data folder; files replaced before `open` are what it reads.
class MenuTest : public testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
    void TearDown() override {
        menu.reset();
        folder.leave();
    }

    Menu& open() {
        folder.enter();
        settings.init();
        menu = std::make_unique<Menu>(settings);
        return *menu;
    }

    // The map screen: the title's countdown run out, then the first player's action key.
    Menu& openAtMapScreen() {
        open();
        for (int i = 0; i < Menu::kCountdown; ++i) menu->update();
        press(KeyEvent(int32_t{105}));
        EXPECT_EQ(menu->getState(), MapSelect);
        return *menu;
    }

    void press(const KeyEvent& key) { menu->keyEvent(key, true); }

    MenuFolder folder;
    RenderSettings settings;
    std::unique_ptr<Menu> menu;
};

}  // namespace menutest
