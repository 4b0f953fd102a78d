#pragma once

#include "Platform/Signal.h"

#include <QImage>
#include <QString>

#include <functional>

// Where a widget's remote pictures come from: the picture at an address,
// as a signal. Widgets are handed one, so that they know no service.
using ImageLoader = std::function<Signal<QImage>(const QString &url)>;
