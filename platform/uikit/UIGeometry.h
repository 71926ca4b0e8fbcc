/*
 * Plain geometry values in points (doubles): a rectangle is an origin plus a size, and the helpers
 * build, move, clip and test rectangles. Width and height may be negative. The accessors take such
 * a rectangle as given, while intersection and containment standardize it first. Edge insets
 * shrink a rectangle from each side.
 */
#pragma once
#include <algorithm>

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0, y = 0;
    bool operator==(const CGPoint&) const = default;
};
struct CGSize {
    CGFloat width = 0, height = 0;
    bool operator==(const CGSize&) const = default;
};
// The accessors do not standardize: with origin x 10 and width -4, minX is 10 and maxX is 6.
struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;
    CGFloat minX() const { return origin.x; }
    CGFloat minY() const { return origin.y; }
    CGFloat maxX() const { return origin.x + size.width; }
    CGFloat maxY() const { return origin.y + size.height; }
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
};
struct UIEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

// All zeros; CGRectIntersection returns it for rectangles that do not overlap, and CGRectIsEmpty
// is true for it.
inline constexpr CGRect CGRectZero{};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) {
    return {x, y};
}
inline CGSize CGSizeMake(CGFloat w, CGFloat h) {
    return {w, h};
}
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
    return {{x, y}, {w, h}};
}
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat t, CGFloat l, CGFloat b, CGFloat r) {
    return {t, l, b, r};
}
inline CGRect CGRectOffset(CGRect r, CGFloat dx, CGFloat dy) {
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}
// The same rectangle with a width and height that are not negative.
inline CGRect CGRectStandardize(CGRect r) {
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}
// Only a zero width or height counts, so a rectangle with width -5 is not empty.
inline bool CGRectIsEmpty(const CGRect& r) {
    return r.size.width == 0 || r.size.height == 0;
}
// The common part of two rectangles; CGRectZero when they do not overlap.
inline CGRect CGRectIntersection(CGRect a, CGRect b) {
    a = CGRectStandardize(a);
    b = CGRectStandardize(b);
    const CGFloat x1 = std::max(a.minX(), b.minX());
    const CGFloat y1 = std::max(a.minY(), b.minY());
    const CGFloat x2 = std::min(a.maxX(), b.maxX());
    const CGFloat y2 = std::min(a.maxY(), b.maxY());
    // Touching edges count as no overlap: (0,0,10,10) and (10,0,5,5) give x1 = x2 = 10, so the
    // result is CGRectZero rather than a zero-width strip.
    if (x2 <= x1 || y2 <= y1) {
        return CGRectZero;
    }
    return {{x1, y1}, {x2 - x1, y2 - y1}};
}
// Edges count as inside on the min side only, like the platform; a rectangle with a
// negative width or height is taken as its standardized form.
inline bool CGRectContainsPoint(const CGRect& rect, CGPoint p) {
    const CGRect r = CGRectStandardize(rect);
    // For (0,0,10,10), the point (0,0) is inside and (10,5) is outside.
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}
// Nothing is clamped: a width of 20 with left and right insets of 8 gives 4, and insets wider than
// the rectangle give a negative width.
inline CGRect UIEdgeInsetsInsetRect(CGRect r, UIEdgeInsets i) {
    return CGRectMake(r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
                      r.size.height - i.top - i.bottom);
}
inline CGFloat CGRectGetMaxY(const CGRect& r) {
    return r.maxY();
}
inline CGFloat CGRectGetMaxX(const CGRect& r) {
    return r.maxX();
}
inline CGFloat CGRectGetWidth(const CGRect& r) {
    return r.size.width;
}
inline CGFloat CGRectGetHeight(const CGRect& r) {
    return r.size.height;
}
