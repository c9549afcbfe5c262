#pragma once

#include <QMainWindow>

class QPdfBookmarkModel;
class QPdfDocument;
class QPdfView;
class QSplitter;
class QTreeView;

// A window showing a PDF with its outline beside it. Without a readable document the window
// stays empty; without an outline only the PDF view is shown.
class PdfOutlinedViewController : public QMainWindow
{
    Q_OBJECT

public:
    explicit PdfOutlinedViewController(const QString &fileName, QWidget *parent = nullptr);
    ~PdfOutlinedViewController() override;

    QString fileName() const { return m_fileName; }
    // Null when the file cannot be read.
    QPdfDocument *document() const { return m_document; }
    QPdfView *pdfView() const { return m_pdfView; }
    QTreeView *outlineView() const { return m_outlineView; }

protected:
    virtual void updateTitle() { }

private:
    void outlineSelectionChanged();

    QString m_fileName;
    QPdfDocument *m_document = nullptr;
    QPdfBookmarkModel *m_root = nullptr;
    QSplitter *m_splitView = nullptr;
    QTreeView *m_outlineView = nullptr;
    QPdfView *m_pdfView = nullptr;
};
