// render_icon IN.svg OUTDIR NAME SIZE...: renders the drawing as OUTDIR/SIZExSIZE/NAME.png for
// each size, for the icon theme and the application's resources.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exits with 2 for bad arguments and with 1 for an unreadable drawing or a failed write. Sizes are
// handled in order, so images written before a failing size stay on disk.
int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: render_icon IN.svg OUTDIR NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: %s is not a drawing\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        // toInt clears ok for text such as "48px" and for numbers that overflow an int. At the
        // upper limit of 4096 the image takes 4096 x 4096 x 4 bytes, or 64 MiB.
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "render_icon: %s is not a size\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, which would show wherever the drawing paints
        // nothing.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        const QString sized = folder + QLatin1Char('/') + QString::number(size) + QLatin1Char('x')
            + QString::number(size);
        const QString path = sized + QLatin1Char('/') + name + QStringLiteral(".png");
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(sized) || !image.save(path, "png")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
