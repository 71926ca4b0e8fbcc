/*
 * Supplies the one CSS text that every page's own style sheets are laid over, giving elements
 * their display roles, margins, heading sizes, list markers by nesting depth, link and emphasis
 * styles, preformatted text and table parts.
 */
#include "platform/web/MasterStyleSheet.h"

namespace MasterStyleSheet {

// Answers a pointer to a string literal, so the text lives as long as the program and the same
// pointer comes back on each call; callers must not free it. The css delimiter of the raw string
// lets the sheet hold quotes and backslashes without escapes. By CSS specificity and order,
// three-type selectors such as ul ul ul outrank ul ul for the list marker, and the nested-list
// rule near the end sets the top and bottom margins that ul and ol got earlier back to 0.
const char* text() {
    // The renderer knows no element's display by itself: every element that is not inline
    // says so here.
    return R"css(
html { display: block; }
head, title, meta, link, base, style, script, noscript, template, area, param { display: none; }
[hidden] { display: none; }

body { display: block; margin: 8px; }
address, article, aside, blockquote, center, details, dialog, dir, div, dl, dt, dd, fieldset,
figcaption, figure, footer, form, header, hgroup, hr, legend, main, menu, nav, ol, p, pre,
section, summary, ul { display: block; }
br { display: block; }
li { display: list-item; }
img { display: inline-block; }
button, input, select, textarea { display: inline-block; }

p, dl, figure, pre { margin: 1em 0; }
blockquote { margin: 1em 40px; }
figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }

h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin: 0.67em 0; }
h2 { font-size: 1.5em; margin: 0.83em 0; }
h3 { font-size: 1.17em; margin: 1em 0; }
h4 { font-size: 1em; margin: 1.33em 0; }
h5 { font-size: 0.83em; margin: 1.67em 0; }
h6 { font-size: 0.67em; margin: 2.33em 0; }

ul, ol, menu, dir { margin: 1em 0; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square; }
ul ul, ul ol, ol ul, ol ol { margin-top: 0; margin-bottom: 0; }

a:link { color: #0000ee; text-decoration: underline; cursor: pointer; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
mark { background-color: #ffff00; color: #000000; }
hr { border-top: 1px solid #a0a0a0; margin: 0.5em 0; height: 0; }

table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
)css";
}

} // namespace MasterStyleSheet
