/*
 * Builds the same 11 pixel font on each call, bold on request.
 */
#include "toolkit_font.h"

QFont ToolkitFont(bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}
