#pragma once

#include "app/importexport/PdfOutlinedViewController.h"

// The application's preview of a linked PDF: the pages with the outline beside them, a tool
// bar button that opens the file in the desktop's viewer, and the view settings remembered.
class PdfPreviewWindowController : public PdfOutlinedViewController
{
    Q_OBJECT

public:
    PdfPreviewWindowController(const QString &fileName, int pageNumber, QWidget *parent = nullptr);

    // 1-based; a page outside the document is ignored.
    void gotoPageNumber(int pageNumber);
    // 1-based, or -1 without a document.
    int currentPageNumber() const;
    void openInPreview();

protected:
    void updateTitle() override;
    void closeEvent(QCloseEvent *event) override;

private:
    int m_initialPageNumber;
};
