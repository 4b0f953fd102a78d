// Decodes a bundle picture at build time, scaled as the application would
// scale it to cover a size, and writes its pixels as they lie in memory, for
// a picture the first frame waits for: reading them back costs a copy, where
// decoding the JPEG costs loading the JPEG plugin and libjpeg, then the decode.
//
//   bake-picture <picture> <width> <height> <output>
//
// The output is the header "KPIC", then width, height, the QImage format and
// the bytes per line (each a little-endian 32-bit number), then the lines.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: bake-picture <picture> <width> <height> <output>\n");
        return 2;
    }
    const QSize cover(arguments.at(2).toInt(), arguments.at(3).toInt());
    QImageReader reader(arguments.at(1));
    const QSize full = reader.size();
    const QSize needed = full.scaled(cover, Qt::KeepAspectRatioByExpanding);
    if (full.isValid() && needed.width() < full.width())
        reader.setScaledSize(needed);
    const QImage image = reader.read();
    if (image.isNull() || image.depth() != 32) {
        std::fprintf(stderr, "bake-picture: %s: %s\n", qPrintable(arguments.at(1)),
                     image.isNull() ? qPrintable(reader.errorString()) : "not a 32-bit picture");
        return 1;
    }
    QFile output(arguments.at(4));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "bake-picture: %s: %s\n", qPrintable(output.fileName()), qPrintable(output.errorString()));
        return 1;
    }
    const quint32 header[] = {qToLittleEndian(quint32(image.width())), qToLittleEndian(quint32(image.height())),
                              qToLittleEndian(quint32(image.format())),
                              qToLittleEndian(quint32(image.bytesPerLine()))};
    output.write("KPIC", 4);
    output.write(reinterpret_cast<const char *>(header), sizeof header);
    output.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    if (!output.flush()) {
        std::fprintf(stderr, "bake-picture: %s: %s\n", qPrintable(output.fileName()), qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
