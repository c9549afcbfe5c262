// kdethumbnail_probe FILE...: asks KDE's thumbnail worker, with the thumbnail plugins enabled by
// default (as Dolphin does), for a 256-pixel thumbnail of each file. Prints one line a file: its
// name, its type and the thumbnail's larger side, or "none"; exits 0 when every file got one.

#include <KFileItem>
#include <KIO/PreviewJob>

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    KFileItemList items;
    for (const QString &path : arguments)
        items.append(KFileItem(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())));
    const QStringList plugins = KIO::PreviewJob::defaultPlugins();
    KIO::PreviewJob *job = KIO::filePreview(items, QSize(256, 256), &plugins);
    job->setIgnoreMaximumSize(true);
    QMap<QString, QString> answers;
    QObject::connect(job, &KIO::PreviewJob::gotPreview,
                     [&](const KFileItem &item, const QPixmap &preview) {
                         answers[item.url().toLocalFile()]
                             = QString::number(std::max(preview.width(), preview.height()));
                     });
    QObject::connect(job, &KIO::PreviewJob::failed, [&](const KFileItem &item) {
        answers[item.url().toLocalFile()] = QStringLiteral("none");
    });
    QObject::connect(job, &KJob::result, &application, &QApplication::quit);
    application.exec();
    QTextStream out(stdout);
    bool all = true;
    for (const KFileItem &item : std::as_const(items)) {
        const QString answer = answers.value(item.url().toLocalFile(), QStringLiteral("none"));
        all = all && answer != QLatin1String("none");
        out << item.name() << " " << item.mimetype() << " " << answer << "\n";
    }
    return all ? 0 : 1;
}
