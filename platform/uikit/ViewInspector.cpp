/*
 * Turns a view tree into nested JSON objects for automation. dump writes each view's class, frame,
 * screen rectangle, tag, visibility, alpha and background, then lets the view add its own keys
 * through describe. It adds a layer object only when the layer differs from the values tested
 * here, then recurses into the subviews. Screen positions pass down the recursion as the origin
 * each child's frame is relative to. Class names are demangled once per dynamic type and kept in a
 * static map shared by every call.
 */
#include "platform/uikit/ViewInspector.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace {

// Four numbers in the order [x, y, width, height].
Json rectJson(CGRect r) {
    return Json::array({Json::number(r.origin.x), Json::number(r.origin.y),
                        Json::number(r.size.width), Json::number(r.size.height)});
}

// Each key is written only when its value differs from the one tested, so a plain layer yields
// nullopt and dump leaves out the "layer" key entirely.
std::optional<Json> layerJson(const CALayer& layer) {
    Json::Members m;
    if (layer.cornerRadius() != 0) {
        m.emplace_back("cornerRadius", Json::number(layer.cornerRadius()));
    }
    if (layer.masksToBounds()) {
        m.emplace_back("masksToBounds", Json::boolean(true));
    }
    // borderColor is written only beside a nonzero width.
    if (layer.borderWidth() != 0) {
        m.emplace_back("borderWidth", Json::number(layer.borderWidth()));
        m.emplace_back("borderColor", ViewInspector::colorJson(layer.borderColor()));
    }
    if (layer.shadowColor()) {
        m.emplace_back("shadowColor", ViewInspector::colorJson(*layer.shadowColor()));
    }
    // An offset of (0, -3) and, below, a radius of 3 are the values left out.
    if (layer.shadowOffset() != CGSizeMake(0, -3)) {
        m.emplace_back("shadowOffset", Json::array({Json::number(layer.shadowOffset().width),
                                                    Json::number(layer.shadowOffset().height)}));
    }
    if (layer.shadowOpacity() != 0) {
        m.emplace_back("shadowOpacity", Json::number(layer.shadowOpacity()));
    }
    if (layer.shadowRadius() != 3) {
        m.emplace_back("shadowRadius", Json::number(layer.shadowRadius()));
    }
    // Only the first gradient sublayer is reported, as the list of its colors; later gradients and
    // other sublayers are not described.
    for (const auto& sub : layer.sublayers()) {
        if (auto* g = dynamic_cast<const CAGradientLayer*>(sub.get())) {
            Json::Items colors;
            for (const auto& c : g->colors()) {
                colors.push_back(ViewInspector::colorJson(c));
            }
            m.emplace_back("gradient", Json::array(std::move(colors)));
            break;
        }
    }
    if (m.empty()) {
        return std::nullopt;
    }
    return Json::object(std::move(m));
}

// "Outer::(anonymous namespace)::UIThing" → "UIThing"; a template keeps its arguments whole.
std::string unqualified(std::string name) {
    // Searching for "::" only before the first '<' keeps a template's arguments whole: for
    // "ns::Box<ns::Item>" end is 7, the last "::" before it starts at 2, and the result is
    // "Box<ns::Item>". Without '<', end is the whole length.
    const size_t end = std::min(name.find('<'), name.size());
    const size_t colon = name.rfind("::", end);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace

// Keyed by dynamic type, so views of one class share an entry; when demangling fails the raw
// typeid name is stripped and cached the same way.
std::string ViewInspector::className(const UIView& view) {
    // Demangling is slow next to a lookup, and a dump names every view.
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_index type(typeid(view));
    if (auto it = names.find(type); it != names.end()) {
        return it->second;
    }
    int status = -1;
    // The demangled buffer comes from malloc and is released with free whether or not it is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = unqualified(status == 0 && demangled ? demangled.get() : type.name());
    names.emplace(type, name);
    return name;
}

Json ViewInspector::colorJson(const UIColor& c) {
    // Each channel is clamped to 0..1 and scaled to a whole 0-255 value, e.g. 0.5 gives
    // round(127.5) = 128; alpha is clamped but stays a fraction.
    auto channel = [](double v) { return Json::number(std::round(std::clamp(v, 0.0, 1.0) * 255)); };
    return Json::array({channel(c.red), channel(c.green), channel(c.blue),
                        Json::number(std::clamp(c.alpha, 0.0, 1.0))});
}

Json ViewInspector::fontJson(const UIFont& f) {
    return Json::object({{"size", Json::number(f.pointSize)},
                         {"bold", Json::boolean(f.bold)},
                         {"italic", Json::boolean(f.italic)}});
}

// `screenOrigin` is where the parent's bounds origin lies on screen, so offsetting the frame by it
// gives this view's screen rectangle.
Json ViewInspector::dump(const UIView& view, CGPoint screenOrigin) {
    const CGRect frame = view.frame();
    const CGRect screen = CGRectOffset(frame, screenOrigin.x, screenOrigin.y);
    const auto background = view.backgroundColor();
    Json::Members m;
    m.emplace_back("class", Json::string(className(view)));
    m.emplace_back("frame", rectJson(frame));
    m.emplace_back("screen", rectJson(screen));
    m.emplace_back("tag", Json::number(view.tag()));
    m.emplace_back("hidden", Json::boolean(view.isHidden()));
    m.emplace_back("alpha", Json::number(view.alpha()));
    m.emplace_back("background", background ? colorJson(*background) : Json::null());
    // describe runs after the common keys and before layer and children, so class-specific keys
    // sit between them in the member order.
    view.describe(m);
    if (auto layer = layerJson(*view.layer())) {
        m.emplace_back("layer", std::move(*layer));
    }
    Json::Items children;
    // Children's frames are in this view's bounds coordinates, so their origin is the screen
    // origin minus the bounds origin: a view at screen (0, 100) scrolled to bounds origin (0, 40)
    // gives its children (0, 60).
    const CGRect bounds = view.bounds();
    const CGPoint childOrigin =
        CGPointMake(screen.origin.x - bounds.origin.x, screen.origin.y - bounds.origin.y);
    for (const auto& child : view.subviews()) {
        children.push_back(dump(*child, childOrigin));
    }
    m.emplace_back("children", Json::array(std::move(children)));
    return Json::object(std::move(m));
}
