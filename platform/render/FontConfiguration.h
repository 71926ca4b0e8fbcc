#pragma once
// Text is drawn in a few faces only (the system font, the CJK face, the web's generic
// families), so the font configuration names just those folders instead of reading the
// machine's whole configuration and sorting every installed font for each new size or
// weight. Without those faces, or when FONTCONFIG_FILE names a configuration, the
// machine's own is used.
namespace render {

// Once per process, before the first font map is made; any thread.
void useOwnFontConfiguration();

} // namespace render
