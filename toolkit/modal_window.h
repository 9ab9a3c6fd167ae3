#pragma once
// Shows a window modally: the rest of the program takes no input until the
// window hides itself. The call returns at once; whoever needs to know when
// the window closes watches its hiding.

class QWidget;

void ShowModal(QWidget *window);
