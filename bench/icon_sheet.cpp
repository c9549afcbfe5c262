// Draws every stock icon of both catalogues (current icons at 48 and 96 pixels, deprecated ones,
// legacy icons and the number icons) into one PNG sheet for the eye: icon_sheet OUTPUT.png

#include "core/model/icons/StockIcons.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

namespace {

// Builds one flat list of names and captions, then paints it row by row into a white grid of fixed
// cells. The form of a name alone decides how its cell is drawn: an empty name gives the
// missing-icon image, the ic8_48_ prefix two sizes side by side, anything else a single image.
constexpr int kCellWidth = 156;
constexpr int kCellHeight = 124;
constexpr int kColumns = 12;

struct Entry
{
    QString name;
    QString caption;
};

QList<Entry> entries()
{
    QList<Entry> list;
    const QStringList current = FlatStockIcons::flatStockIcons().iconNames();
    // mid(7) cuts the seven characters of "ic8_48_" off the caption; the full name is kept for the
    // lookup.
    for (const QString &name : current)
        list.append({name, name.mid(7)});
    for (const char *word : {"twitter", "skype", "google_plus"})
        list.append({QStringLiteral("ic8_48_") + QLatin1String(word),
                     QLatin1String(word) + QStringLiteral(" (old)")});
    for (const QString &name : NamedDiagramIcons::namedDiagramIcons().iconNames())
        list.append({name, QStringLiteral("legacy ") + name});
    list.append({QString(), QStringLiteral("missing")});
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, whose constructor picks the platform plugin; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_sheet OUTPUT.png\n");
        return 2;
    }
    const QList<Entry> list = entries();
    // Rounds up so that a partly filled last row gets its space: 25 entries give (25 + 11) / 12 =
    // 3 rows.
    const int rows = int((list.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCellWidth, rows * kCellHeight, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    StockIcons &registry = StockIcons::instance();
    for (int index = 0; index < list.size(); ++index) {
        const Entry &entry = list[index];
        painter.save();
        painter.translate((index % kColumns) * kCellWidth, (index / kColumns) * kCellHeight);
        painter.setPen(QColor(225, 225, 225));
        painter.drawRect(QRect(0, 0, kCellWidth - 1, kCellHeight - 1));
        if (entry.name.startsWith(QLatin1String("ic8_48_"))) {
            painter.drawImage(QPoint(4, 4), registry.iconNamed(entry.name));
            // With 48 and 96 pixel icons the pair ends at 56 + 96 = 152, inside the 156 wide cell,
            // and above the caption, which starts at 106.
            painter.drawImage(
                QPoint(56, 4),
                registry.iconNamed(FlatStockIcons::iconNameForBaseName(entry.name, 1)));
        } else if (entry.name.isEmpty()) {
            painter.drawImage(QPoint(4, 4), StockIcons::missingStockIconImage());
        } else {
            painter.drawImage(QPoint(4, 4), registry.iconNamed(entry.name));
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(4, kCellHeight - 18, kCellWidth - 8, 16), Qt::AlignLeft,
                         entry.caption);
        // Undoes the translation, which would otherwise add up from cell to cell.
        painter.restore();
    }
    painter.end();
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "png");
    if (!writer.write(sheet)) {
        std::fprintf(stderr, "icon_sheet: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
