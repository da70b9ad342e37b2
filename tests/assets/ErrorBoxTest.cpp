// The error box never blocks a run without a screen or with dialogs switched off: the
// text goes to the console instead.
#include "assets/ErrorBox.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets an environment variable for the lifetime of the object.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentValue() {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

TEST(ErrorBox, GoesToTheConsoleWithoutADialog) {
    struct Case {
        const char* what;
        const char* display;
        const char* noDialogs;
    };
    const Case cases[] = {
        {"dialogs switched off", ":0", "1"},
        {"switched off by an empty value", ":0", ""},
        {"no display", nullptr, nullptr},
        {"empty display", "", nullptr},
    };
    for (const Case& c : cases) {
        EnvironmentValue display("DISPLAY", c.display);
        EnvironmentValue noDialogs("ROVER_RUMBLE_NO_DIALOGS", c.noDialogs);
        EXPECT_EQ(testsupport::printedBy([&] { showErrorBox("Couldn't load the model data\\ball.ms3d", "Error"); }),
                  "Error: Couldn't load the model data\\ball.ms3d\n")
            << c.what;
    }
}

}  // namespace
