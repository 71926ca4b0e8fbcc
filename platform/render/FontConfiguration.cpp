/*
 * Replaces fontconfig's current configuration, once per process, with one built from an in-memory
 * document that lists three font folders and maps generic and common family names onto the faces
 * in them. useOwnFontConfiguration runs install through call_once, so concurrent first callers
 * wait for it and later calls do nothing. install keeps the machine's configuration when
 * FONTCONFIG_FILE is set, when any folder is missing, or when fontconfig fails to create, parse,
 * build or install the new one.
 */
#include "platform/render/FontConfiguration.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <sys/stat.h>

namespace render {
namespace {

// Each of these must exist as a directory or install keeps the machine's configuration;
// kConfiguration names the same three folders.
constexpr const char* kFontFolders[] = {
    "/usr/share/fonts/truetype/liberation", // Latin: the system font's metrics
    "/usr/share/fonts/truetype/wqy",        // ideographs and kana
    "/usr/share/fonts/truetype/dejavu",     // the web's generic families
};

// The same answers the machine's configuration gives for these names.
constexpr const char* kConfiguration = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <dir>/usr/share/fonts/truetype/wqy</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <alias binding="same"><family>Helvetica</family><accept><family>Liberation Sans</family></accept></alias>
  <alias binding="same"><family>Arial</family><accept><family>Liberation Sans</family></accept></alias>
  <alias binding="same"><family>Times</family><accept><family>Liberation Serif</family></accept></alias>
  <alias binding="same"><family>Times New Roman</family><accept><family>Liberation Serif</family></accept></alias>
  <alias binding="same"><family>Courier</family><accept><family>Liberation Mono</family></accept></alias>
  <alias binding="same"><family>Courier New</family><accept><family>Liberation Mono</family></accept></alias>
</fontconfig>
)";

bool isFolder(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void install() {
    // A configuration file named in the environment takes precedence over this one.
    if (std::getenv("FONTCONFIG_FILE")) {
        return;
    }
    for (const char* folder : kFontFolders) {
        if (!isFolder(folder)) {
            return;
        }
    }
    FcConfig* config = FcConfigCreate();
    if (!config) {
        return;
    }
    // If parsing, building the font list or making it current fails, the unused configuration is
    // destroyed and the previous one stays current.
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration),
                                        FcTrue) ||
        !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return;
    }
    FcConfigDestroy(config); // the current configuration keeps its own reference
}

} // namespace

void useOwnFontConfiguration() {
    static std::once_flag once;
    std::call_once(once, install);
}

} // namespace render
