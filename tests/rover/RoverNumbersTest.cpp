// Numbers of a rover file that the physics library cannot take end the construction at
// that key, as a model that will not load does: one console line with the file and the key,
// no key after it read, no body made. Odd numbers that the physics can take build a rover
// that drives.
#include "rover/Rover.h"

#include "RoverFiles.h"
#include "support/GlContext.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using roverfiles::DataFolder;
using roverfiles::testRoverKeys;

namespace {

class RoverNumbersTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }

    std::unique_ptr<Rover> build(const roverfiles::Keys& keys, std::string& printed) {
        const std::string file = folder.writeRover("rover_test.opt", keys);
        std::unique_ptr<Rover> rover;
        printed = testsupport::printedBy([&] { rover = std::make_unique<Rover>(file.c_str()); });
        return rover;
    }

    DataFolder folder;
};

struct NumberCase {
    const char* key;
    const char* value;    // as written in the file
    const char* printed;  // after `Rover "data/rover_test.opt": `
};

const NumberCase kRefused[] = {
    {"length", "0", "length 0 is out of range (0.01 to 100)"},
    {"width", "-1", "width -1 is out of range (0.01 to 100)"},
    {"height", "nan", "height nan is out of range (0.01 to 100)"},
    {"wheelradius", "1e40", "wheelradius inf is out of range (0.01 to 100)"},
    {"rovermass", "0", "rovermass 0 is out of range (0.001 to 10000)"},
    {"wheelmass", "1e-9", "wheelmass 1e-09 is out of range (0.001 to 10000)"},
    {"speedlimit", "inf", "speedlimit inf is out of range (-1000 to 1000)"},
    {"steerspeed", "nan", "steerspeed nan is out of range (-1000 to 1000)"},
    {"steerangle", "-inf", "steerangle -inf is out of range (-1000 to 1000)"},
    {"speedstep", "1e30", "speedstep 1e+30 is out of range (-10000 to 10000)"},
    {"slip1", "-0.1", "slip1 -0.1 is out of range (0 to 100)"},
    {"slip2", "nan", "slip2 nan is out of range (0 to 100)"},
    {"soft_erp", "1.5", "soft_erp 1.5 is out of range (0 to 1)"},
    {"soft_cfm", "-0.001", "soft_cfm -0.001 is out of range (0 to 1)"},
    {"frontwheelx", "1000", "frontwheelx 1000 is out of range (-100 to 100)"},
    {"rearwheelz", "nan", "rearwheelz nan is out of range (-100 to 100)"},
    {"hingesuspension_erp", "2", "hingesuspension_erp 2 is out of range (0 to 1)"},
    {"hingesuspension_cfm", "-1", "hingesuspension_cfm -1 is out of range (0 to 1)"},
};

// The last key is left out of the file: its missing-key line would show that reading went on.
TEST_F(RoverNumbersTest, ANumberOutOfRangeEndsTheConstructionAtItsKey) {
    for (const NumberCase& c : kRefused) {
        SCOPED_TRACE(c.key);
        roverfiles::Keys keys = roverfiles::with(testRoverKeys(), c.key, std::string("f:") + c.value);
        if (std::string(c.key) != "hingesuspension_cfm") keys = roverfiles::without(keys, "hingesuspension_cfm");
        std::string printed;
        auto rover = build(keys, printed);
        EXPECT_EQ(printed,
                  std::string("Rover \"data/rover_test.opt\": ") + c.printed + "; the rover is left without a body\n");
        EXPECT_FALSE(rover->isComplete());
        rover->placeAt(1, 2, 3);
        rover->accelerate(true);
        rover->update();
        rover->draw();
    }
}

struct KeptCase {
    const char* key;
    const char* value;
};

const KeptCase kKept[] = {
    {"speedlimit", "-20"},  {"steerangle", "5"},    {"steerspeed", "-3"},         {"speedstep", "0"},
    {"slip1", "0"},         {"soft_erp", "0"},      {"frontwheelx", "-0.5"},      {"length", "0.01"},
    {"rovermass", "10000"}, {"wheelmass", "0.001"}, {"hingesuspension_erp", "1"}, {"soft_cfm", "1"},
};

// The preview's own world stepped with the accelerator and a steering key held.
TEST_F(RoverNumbersTest, OddNumbersThePhysicsCanTakeBuildARoverThatDrives) {
    for (const KeptCase& c : kKept) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        std::string printed;
        auto rover = build(roverfiles::with(testRoverKeys(), c.key, std::string("f:") + c.value), printed);
        EXPECT_EQ(printed, "");
        ASSERT_TRUE(rover->isComplete());
        dWorldID world = dBodyGetWorld(rover->getChassisBody());
        dWorldSetGravity(world, 0, 0, -1.5);
        rover->accelerate(true);
        rover->steerLeft(true);
        for (int i = 0; i < 200; ++i) {
            rover->update();
            dWorldQuickStep(world, 0.02);
        }
        for (int k = 0; k < 5; ++k) {
            const dReal* p = dBodyGetPosition(rover->getBody(k));
            EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << "body " << k;
        }
    }
}

}  // namespace
