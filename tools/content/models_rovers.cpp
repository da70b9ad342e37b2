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

// Every number of the three types, a named row each, the types side by side in the order
// of kTypeNames. The rows become data/rover_<name>.opt (keys in descriptionFile below).
constexpr int kTypeCount = 3;
const char* const kTypeNames[kTypeCount] = {"buggy", "scout", "crawler"};

template <typename T>
struct PerType {
    T of[kTypeCount];
};

//                                       buggy   scout   crawler
// The chassis box: along x (forwards), y and z.
const PerType<float> kLength = {{1.6f, 1.4f, 1.8f}};
const PerType<float> kWidth = {{1.4f, 1.45f, 1.6f}};
const PerType<float> kHeight = {{0.4f, 0.3f, 0.46f}};
// The wheels: radius, and the tyre's width (only the models use it).
const PerType<float> kWheelRadius = {{0.3f, 0.26f, 0.36f}};
const PerType<float> kTyreWidth = {{0.22f, 0.18f, 0.28f}};
// Masses of the chassis and of each wheel.
const PerType<float> kRoverMass = {{1.2f, 0.6f, 2.0f}};
const PerType<float> kWheelMass = {{0.5f, 0.45f, 1.1f}};
// Driving: top speed, how fast and how far the front wheels turn, the drive per step.
const PerType<float> kSpeedLimit = {{6.8f, 8.8f, 5.5f}};
const PerType<float> kSteerSpeed = {{0.5f, 0.5f, 0.5f}};
const PerType<float> kSteerAngle = {{0.35f, 0.45f, 0.45f}};
const PerType<float> kSpeedStep = {{0.34f, 0.27f, 0.86f}};
// Tyre contacts: sideways give (both directions), and how softly the ground pushes back.
const PerType<float> kSlip = {{0.25f, 0.25f, 0.12f}};
const PerType<float> kSoftErp = {{0.15f, 0.15f, 0.3f}};
const PerType<float> kSoftCfm = {{0.005f, 0.008f, 0.003f}};
// The suspension of the wheel joints: stiffness (ERP) and give (CFM).
const PerType<float> kSuspensionErp = {{0.3f, 0.25f, 0.4f}};
const PerType<float> kSuspensionCfm = {{0.05f, 0.08f, 0.03f}};
// Sound volumes, 0 to 255.
const PerType<int> kEngineVolume = {{75, 65, 90}};
const PerType<int> kCrashVolume = {{170, 160, 200}};
// Colours: the bright body, the accent (stripes, wing, cargo) and the dark frame.
const PerType<RoverColours> kColours = {{
    {{1.0f, 0.42f, 0.06f}, {0.96f, 0.94f, 0.86f}, {0.16f, 0.16f, 0.18f}},
    {{0.08f, 0.82f, 1.0f}, {1.0f, 0.95f, 0.25f}, {0.14f, 0.15f, 0.2f}},
    {{0.55f, 0.92f, 0.1f}, {1.0f, 0.78f, 0.05f}, {0.22f, 0.23f, 0.2f}},
}};

RoverType roverType(int i) {
    return RoverType{kTypeNames[i],        kLength.of[i],       kWidth.of[i],       kHeight.of[i],
                     kWheelRadius.of[i],   kTyreWidth.of[i],    kRoverMass.of[i],   kWheelMass.of[i],
                     kSpeedLimit.of[i],    kSteerSpeed.of[i],   kSteerAngle.of[i],  kSpeedStep.of[i],
                     kSlip.of[i],          kSoftErp.of[i],      kSoftCfm.of[i],     kSuspensionErp.of[i],
                     kSuspensionCfm.of[i], kEngineVolume.of[i], kCrashVolume.of[i], kColours.of[i]};
}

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
    for (const char* key : {"frontwheelx", "frontwheely", "frontwheelz", "rearwheelx", "rearwheely", "rearwheelz"}) {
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
    const RoverBuilder builders[kTypeCount] = {buildBuggy, buildScout, buildCrawler};
    bool ok = true;
    for (int i = 0; i < kTypeCount; ++i) ok = writeRover(dir, roverType(i), builders[i]) && ok;
    return ok;
}

}  // namespace content
