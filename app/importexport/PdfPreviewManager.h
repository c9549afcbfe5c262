#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <optional>

class PdfPreviewWindowController;

// A PDF file and a page in it, from a link.
struct PdfLinkParams
{
    QString path;
    int pageNumber = 0;
};

// Opens links to a page of a PDF in the application's own preview, one window per file.
class PdfPreviewManager
{
public:
    static PdfPreviewManager &instance();

    // A file URL with a "page=" fragment, or a plain (percent-encoded) path ending in ".pdf#"
    // or ".pdf?" followed by "page=N". Nothing when the text is not one or the file is missing.
    static std::optional<PdfLinkParams> extractFilePdfLinkParams(const QString &link);
    // False, doing nothing, when the text is not a PDF page link.
    static bool openPdfLink(const QString &link);
    static void openPdfFile(const QString &path, int pageNumber);

    // An open window for the file goes to the page and comes to the front; otherwise a new one.
    PdfPreviewWindowController *openControllerForFile(const QString &path, int pageNumber);
    void removeController(PdfPreviewWindowController *controller);
    PdfPreviewWindowController *controllerForFile(const QString &path) const;
    qsizetype controllerCount() const;
    // One window per file: the canonical path in one Unicode form. File names on Linux are
    // case-sensitive, so letter case is kept.
    static QString normalizeKey(const QString &path);

private:
    PdfPreviewManager() = default;

    QHash<QString, QPointer<PdfPreviewWindowController>> m_controllers;
};
