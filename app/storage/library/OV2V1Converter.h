#pragma once

#include <QString>

#include <functional>

// The one-time offer, at the first multi-window start, to move the maps of the old private
// library into ordinary files.
class OV2V1Converter
{
public:
    OV2V1Converter() = delete;

    static constexpr char ConvertedKey[] = "OV2.localstore.v1.converted";
    // What the marker and the set-up's write test hold.
    static constexpr char BundleIdentifier[] = "com.brindlecraft.orvella";

    // 0 when nothing was done, 2 when the set-up ended with the wish for a new map, 1 otherwise.
    static int runV1Conversion();
    // The marker in the library folder that says the set-up ran for it.
    static QString lockFileName();
    static void createLockFile();

    // The set-up window lives with the panels; it answers 1 for a new map.
    using SetupRunner = std::function<int()>;
    static void setSetupRunner(SetupRunner runner);
};
