#pragma once
// The font of every form: a sans serif 11 pixels high (8 points at 96 dpi),
// fixed in pixels so that labels keep their designed geometry whatever the
// screen's font scaling.

#include <QFont>

QFont ToolkitFont(bool bold = false);
