// kfilemetadata_probe FILE TITLE WORD...: finds the extractor of native mind maps through KDE's
// file metadata library and checks that extracting FILE gives the title, every word in the text
// and the type Document. Prints what it found; exits 0 when everything matched.

#include <KFileMetaData/Extractor>
#include <KFileMetaData/ExtractorCollection>
#include <KFileMetaData/Properties>
#include <KFileMetaData/SimpleExtractionResult>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    QTextStream out(stdout);
    if (arguments.size() < 2) {
        out << "usage: kfilemetadata_probe FILE TITLE WORD...\n";
        return 2;
    }
    const QString mimeType = QStringLiteral("application/x-orvella-mindmap");
    KFileMetaData::ExtractorCollection collection;
    KFileMetaData::Extractor *ours = nullptr;
    for (KFileMetaData::Extractor *extractor : collection.fetchExtractors(mimeType)) {
        if (extractor->mimetypes().contains(mimeType))
            ours = extractor;
    }
    if (!ours) {
        out << "no extractor for " << mimeType << "\n";
        return 1;
    }

    KFileMetaData::SimpleExtractionResult result(
        arguments.at(0), mimeType,
        KFileMetaData::ExtractionResult::ExtractMetaData
            | KFileMetaData::ExtractionResult::ExtractPlainText);
    ours->extract(&result);
    const QString title = result.properties(KFileMetaData::MultiMap)
                              .value(KFileMetaData::Property::Title)
                              .toString();
    const QString text = result.text();
    const bool document = result.types().contains(KFileMetaData::Type::Document);
    out << "title: " << title << "\ntext: " << text << "\ndocument: " << document << "\n";

    bool matched = title == arguments.at(1) && document;
    for (const QString &word : arguments.mid(2)) {
        if (!text.contains(word)) {
            out << "missing word: " << word << "\n";
            matched = false;
        }
    }
    return matched ? 0 : 1;
}
