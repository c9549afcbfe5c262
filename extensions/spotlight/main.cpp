// orvella-mdimport [--json] FILE: the title and text of a native mind map for desktop search.

#include "ExtensionMain.h"

#include "core/formats/MetadataImporter.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv)
{
    ExtensionProgram program(argc, argv, "orvella-mdimport");
    QStringList arguments = program.arguments();
    const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
    if (arguments.size() != 1)
        return program.fail(QStringLiteral("usage: orvella-mdimport [--json] FILE"));
    if (const QString problem = ExtensionProgram::inputProblem(arguments.at(0)); !problem.isEmpty())
        return program.fail(problem);
    if (!program.start(HostProgram::MetadataImporter))
        return program.fail(QStringLiteral("cannot start"));
    const QString path = arguments.at(0);
    // The desktop names the native type by its extension.
    const QString contentType
        = QFileInfo(path).suffix().compare(QLatin1String("ovmx"), Qt::CaseInsensitive) == 0
        ? QString::fromLatin1(metadataImporterContentType)
        : QString();

    MetadataImporterPluginType *plugin
        = MetadataImporterPluginFactory(QUuid(QLatin1String(metadataImporterTypeID)));
    void *importer = nullptr;
    if (!plugin
        || MetadataImporterQueryInterface(plugin, QUuid(QLatin1String(metadataImporterInterfaceID)),
                                          &importer)
            != 0) {
        if (plugin)
            MetadataImporterPluginRelease(plugin);
        return program.fail(QStringLiteral("the importer is not available"));
    }
    QVariantMap attributes;
    auto *table = static_cast<MetadataImporterPluginType *>(importer)->interfaceTable;
    const bool imported = table->GetMetadataForFile(importer, attributes, contentType, path);
    table->Release(importer);
    MetadataImporterPluginRelease(plugin);
    if (!imported)
        return program.fail(QStringLiteral("not a readable mind map: %1").arg(path));

    const QString title = attributes.value(QLatin1String(kMDItemTitle)).toString();
    const QString text = attributes.value(QLatin1String(kMDItemTextContent)).toString();
    QByteArray out;
    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("title"), title);
        object.insert(QStringLiteral("text"), text);
        out = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    } else {
        out = title.toUtf8() + '\n';
        if (!text.isEmpty())
            out += '\n' + text.toUtf8() + '\n';
    }
    // A full disk or a closed reader is a failure, said like every other.
    if (std::fwrite(out.constData(), 1, size_t(out.size()), stdout) != size_t(out.size())
        || std::fflush(stdout) != 0)
        return program.fail(QStringLiteral("cannot write the output"));
    return 0;
}
