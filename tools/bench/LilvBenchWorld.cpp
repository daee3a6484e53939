/*
 * Holds one lilv world and one URID map that every hosted plug-in shares. URIs are numbered from 1
 * in the order they are first mapped, and unmap returns the stored text. pluginInBundle loads one
 * bundle folder and picks a plug-in from it. installedPlugin loads every installed bundle on first
 * use and looks a plug-in up by URI.
 */
#include "LilvBenchWorld.h"

LilvBenchWorld::LilvBenchWorld()
{
    world = lilv_world_new();
    // The capture-free lambdas become plain function pointers and reach this object through the
    // handle, so the world must stay at its address, which the deleted copy operations help keep.
    mapData = { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<LilvBenchWorld*> (h)->map (uri); } };
    unmapData = { this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<LilvBenchWorld*> (h)->unmap (urid); } };
}

LilvBenchWorld::~LilvBenchWorld() { lilv_world_free (world); }

const LilvPlugin* LilvBenchWorld::pluginInBundle (const std::string& bundlePath, const std::string& uriContains)
{
    // lilv records bundle URIs with a trailing slash; the path gets one so the comparison below
    // can match.
    const auto path = ! bundlePath.empty() && bundlePath.back() == '/' ? bundlePath : bundlePath + "/";
    auto* bundleUri = lilv_new_file_uri (world, nullptr, path.c_str());
    lilv_world_load_bundle (world, bundleUri);

    const LilvPlugin* found = nullptr;
    const auto* plugins = lilv_world_get_all_plugins (world);

    // When several plug-ins of the bundle match, the last one visited is returned.
    LILV_FOREACH (plugins, it, plugins)
    {
        const auto* candidate = lilv_plugins_get (plugins, it);
        const std::string uri = lilv_node_as_uri (lilv_plugin_get_uri (candidate));

        if (lilv_node_equals (lilv_plugin_get_bundle_uri (candidate), bundleUri) && uri.find (uriContains) != std::string::npos)
            found = candidate;
    }

    lilv_node_free (bundleUri);
    return found;
}

const LilvPlugin* LilvBenchWorld::installedPlugin (const std::string& uri)
{
    // Every installed bundle is loaded once, after our own bundle, so a copy of ours installed in the
    // user's folders cannot replace the one under test: lilv keeps the plug-in it loaded first.
    if (! installedLoaded)
    {
        lilv_world_load_all (world);
        installedLoaded = true;
    }

    auto* node = lilv_new_uri (world, uri.c_str());
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
    lilv_node_free (node);
    return plugin;
}

LV2_URID LilvBenchWorld::map (const char* uri)
{
    // An already mapped URI keeps its number, so the same text always yields the same URID.
    const auto found = uridOf.find (uri);
    if (found != uridOf.end())
        return found->second;

    uris.emplace_back (uri);
    // The new URID is the vector's new size, so the first URI gets 1 and 0 is never handed out.
    return uridOf[uri] = (LV2_URID) uris.size();
}

// URID 0 or one never handed out gives nullptr; URID 1 gives the first URI mapped.
const char* LilvBenchWorld::unmap (LV2_URID urid) const { return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr; }
