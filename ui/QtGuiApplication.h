#pragma once

// Qt's X11 interface declares a global type named Display, the name of the core's display
// interface. Included through here, Qt's type is renamed instead. Include this before any
// header that brings in QGuiApplication (QApplication, QTest...); the names that clash then
// never meet.
#define Display QtX11Display
#include <QtGui/qguiapplication.h>
#undef Display
