/*
 * Feeds the base strip's painting with the current scheme's main-bar gradient and title colours.
 */
#include "src/skinshell/TitleButton.h"

#include "src/skinshell/ColorSolution.h"

CTitleButton::Colours CTitleButton::StripColours() const {
    const tagColorSolution* colours = g_get_color_solution();
    return {colours->clrMainBarStart, colours->clrMainBarEnd, colours->clrTitle};
}
