#pragma once

#include <QImage>
#include <QSize>

namespace shell {

// The program's emblem, shown centred in the main window and in the About window.
QImage emblemPicture(QSize size = QSize(400, 200));

// The fallback logotype "Standard.bmp" a fresh data folder gets.
QImage standardLogotype();

} // namespace shell
