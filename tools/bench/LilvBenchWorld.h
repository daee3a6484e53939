#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

/** The host side every LV2 plug-in of the host benchmark shares: one lilv world and one URID map.

    Our plug-in is taken from the bundle the build made (never an installed copy, which could shadow
    it); other plug-ins are looked up by URI among the installed ones. Not thread-safe: the benchmark
    maps every URID on its one thread, before and between the timed blocks. */
class LilvBenchWorld
{
public:
    LilvBenchWorld();
    ~LilvBenchWorld();

    LilvBenchWorld (const LilvBenchWorld&) = delete;
    LilvBenchWorld& operator= (const LilvBenchWorld&) = delete;

    /** The plug-in in the bundle folder whose URI contains the text, or nullptr. */
    const LilvPlugin* pluginInBundle (const std::string& bundlePath, const std::string& uriContains);

    /** An installed plug-in (LV2_PATH and the system folders), or nullptr when it is not installed. */
    const LilvPlugin* installedPlugin (const std::string& uri);

    LilvWorld* getWorld() const noexcept { return world; }
    LV2_URID_Map* getMap() noexcept { return &mapData; }
    LV2_URID_Unmap* getUnmap() noexcept { return &unmapData; }

    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

private:
    LilvWorld* world = nullptr;
    bool installedLoaded = false;
    std::map<std::string, LV2_URID> uridOf;
    std::vector<std::string> uris;
    LV2_URID_Map mapData {};
    LV2_URID_Unmap unmapData {};
};
