// The three rover types: description file, chassis model with its atlas, wheel model with
// its texture. Chassis models fill their physics box (length along x, forwards; width along
// y; height along z; centred on the origin) and leave room for the wheels, whose centres sit
// at the corners of the box's lower face. Wheel models turn about their z axis.
#include "models_parts.h"

#include <cmath>
#include <cstdio>

namespace content {

namespace {

// ---------------------------------------------------------------------------------------
// Rover types
//
// Tyres grip without limit, but give a little (slip) under sideways load: a rover that hits
// a slope or the border's ramp at an angle creeps rather than trips over its downhill wheels.
// The same give lengthens braking, so heavier types slip less. Wide tracks, light chassis
// and soft contacts (a small soft_erp: a wheel that sinks into a crest is pushed out gently,
// not kicked) keep the types on their wheels on the maps' steep faces. Top speeds are modest
// for the same reason: the energy a rover brings to a crest, a cliff or the border is what
// throws it over. The drive (speedstep over wheel radius, on the front wheels) climbs the
// maps' 20-degree slopes but stays short of lifting the front up a wall.

struct RoverType {
    const char* name;
    float length, width, height, wheelRadius, tyreWidth;
    float roverMass, wheelMass, speedLimit, steerSpeed, steerAngle, speedStep;
    float slip, softErp, softCfm, suspensionErp, suspensionCfm;
    int engineVolume, crashVolume;
    RoverColours colours;
};

const RoverType kBuggy = {
    "buggy", 1.6f, 1.4f, 0.4f, 0.3f, 0.22f,
    1.2f, 0.5f, 6.8f, 0.5f, 0.35f, 0.34f,
    0.25f, 0.15f, 0.005f, 0.3f, 0.05f,
    75, 170,
    {{1.0f, 0.42f, 0.06f}, {0.96f, 0.94f, 0.86f}, {0.16f, 0.16f, 0.18f}},
};

const RoverType kScout = {
    "scout", 1.4f, 1.45f, 0.3f, 0.26f, 0.18f,
    0.6f, 0.45f, 8.8f, 0.5f, 0.45f, 0.27f,
    0.25f, 0.15f, 0.008f, 0.25f, 0.08f,
    65, 160,
    {{0.08f, 0.82f, 1.0f}, {1.0f, 0.95f, 0.25f}, {0.14f, 0.15f, 0.2f}},
};

const RoverType kCrawler = {
    "crawler", 1.8f, 1.6f, 0.46f, 0.36f, 0.28f,
    2.0f, 1.1f, 5.5f, 0.5f, 0.45f, 0.86f,
    0.12f, 0.3f, 0.003f, 0.4f, 0.03f,
    90, 200,
    {{0.55f, 0.92f, 0.1f}, {1.0f, 0.78f, 0.05f}, {0.22f, 0.23f, 0.2f}},
};

std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string descriptionFile(const RoverType& t) {
    std::string n = t.name;
    std::string s = "rover description: " + n + "\n";
    s += "sizes in world units, masses in physics units, angles in radians\n";
    auto real = [&](const char* key, float v) { s += std::string(key) + ":[f:" + fmt(v) + "]\n"; };
    auto text = [&](const char* key, const std::string& v) { s += std::string(key) + ":[s:" + v + "]\n"; };
    auto integer = [&](const char* key, int v) { s += std::string(key) + ":[i:" + std::to_string(v) + "]\n"; };
    real("length", t.length);
    real("width", t.width);
    real("height", t.height);
    real("wheelradius", t.wheelRadius);
    real("rovermass", t.roverMass);
    real("wheelmass", t.wheelMass);
    real("speedlimit", t.speedLimit);
    real("steerspeed", t.steerSpeed);
    real("steerangle", t.steerAngle);
    real("speedstep", t.speedStep);
    real("slip1", t.slip);
    real("slip2", t.slip);
    real("soft_erp", t.softErp);
    real("soft_cfm", t.softCfm);
    text("enginesound", "data/engine_" + n + ".wav");
    integer("enginevolume", t.engineVolume);
    text("crashsound", "data/rovercrash.wav");
    integer("crashvolume", t.crashVolume);
    text("rovermodel", "data/" + n + ".ms3d");
    text("wheelmodel", "data/" + n + "_wheel.ms3d");
    real("modelscale", 1);
    real("wheelmodelscale", 1);
    // Wheel centres at the corners of the box's lower face: the same place where the rover
    // is put down at the start and by the beamer, so the wheels never jump.
    for (const char* key : {"frontwheelx", "frontwheely", "frontwheelz", "rearwheelx",
                            "rearwheely", "rearwheelz"}) {
        real(key, 0.5f);
    }
    real("hingesuspension_erp", t.suspensionErp);
    real("hingesuspension_cfm", t.suspensionCfm);
    return s;
}

bool writeRover(const std::string& dir, const RoverType& t, RoverBuilder build) {
    const std::string n = t.name;
    RoverKit kit = makeRoverKit(n, t.colours);
    Mesh chassis;
    build(chassis, kit, RoverBox{t.length, t.width, t.height, t.wheelRadius, t.tyreWidth});
    Mesh wheel = buildWheel(n, t.wheelRadius, t.tyreWidth);
    bool ok = writeFile(dir + "/rover_" + n + ".opt", descriptionFile(t));
    ok = writeBmp(dir + "/" + n + ".bmp", kit.atlas) && ok;
    ok = writeModel(dir + "/" + n + ".ms3d", chassis) && ok;
    ok = writeBmp(dir + "/" + n + "_wheel.bmp", wheelTexture(t.colours)) && ok;
    ok = writeModel(dir + "/" + n + "_wheel.ms3d", wheel) && ok;
    return ok;
}

}  // namespace

bool writeRovers(const std::string& dir) {
    bool ok = writeRover(dir, kBuggy, buildBuggy);
    ok = writeRover(dir, kScout, buildScout) && ok;
    ok = writeRover(dir, kCrawler, buildCrawler) && ok;
    return ok;
}

}  // namespace content
