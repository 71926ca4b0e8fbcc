#pragma once
// The defaults every page starts from before its own style sheets: which elements are
// blocks, list items or hidden, the margins of paragraphs and headings, heading sizes,
// list markers, link colour, emphasis, preformatted text and tables.
namespace MasterStyleSheet {

const char* text();

} // namespace MasterStyleSheet
