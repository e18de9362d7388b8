#pragma once
// PNG files of drawn pictures, written with a light setting: one fixed row
// filter and zlib's fastest run-length packing. Lossless like any PNG; about
// as small as the toolkit's writer makes them for cards, in a third of the time.
#include <QByteArray>
#include <QImage>

namespace platform {

// A 24-bit PNG of an opaque picture; empty when it cannot be made. Safe on
// any thread.
QByteArray EncodePng(const QImage& opaque);

}  // namespace platform
