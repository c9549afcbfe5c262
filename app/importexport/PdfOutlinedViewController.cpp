/*
 * Loads a PDF once and shares the document between a page view and, when the file has a usable
 * outline, a bookmark tree. The constructor does the wiring in order: document, outline check,
 * tree, page view. After that, control runs on signals: a new current row in the tree moves the
 * page navigator, and a page change in the navigator calls the virtual updateTitle().
 */
#include "app/importexport/PdfOutlinedViewController.h"

#include "app/importexport/PdfOutlineCheck.h"
#include "core/support/DataUtils.h"

#include <QFile>
#include <QHeaderView>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QSplitter>
#include <QTreeView>

namespace {

// Qt's outline model recurses without end on an outline that loops, so the file is checked
// first; a file too large to check whole is shown without its outline.
bool outlineIsSafe(const QString &fileName)
{
    constexpr qint64 LargestChecked = qint64(256) * 1024 * 1024;
    const QByteArray data = readRegularFile(fileName, LargestChecked, 60.0);
    // Null data counts as a failed check, so the caller leaves out the outline but still shows the
    // pages.
    return !data.isNull() && pdfOutlineIsSafe(data);
}

} // namespace

PdfOutlinedViewController::PdfOutlinedViewController(const QString &fileName, QWidget *parent)
    : QMainWindow(parent)
    , m_fileName(fileName)
{
    auto *document = new QPdfDocument(this);
    // m_document is set only for a file that loaded and has at least one page, so later code need
    // only test the pointer.
    if (document->load(fileName) == QPdfDocument::Error::None && document->pageCount() > 0)
        m_document = document;
    else
        delete document;

    m_splitView = new QSplitter(this);
    m_pdfView = new QPdfView(m_splitView);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    if (m_document && outlineIsSafe(fileName)) {
        auto *bookmarks = new QPdfBookmarkModel(this);
        bookmarks->setDocument(m_document);
        if (bookmarks->rowCount() > 0) {
            m_root = bookmarks;
            m_outlineView = new QTreeView(m_splitView);
            m_outlineView->setModel(m_root);
            m_outlineView->setHeaderHidden(true);
            m_outlineView->setUniformRowHeights(true);
            m_outlineView->setMinimumWidth(160);
            if (layoutDirection() == Qt::RightToLeft)
                m_outlineView->setLayoutDirection(Qt::RightToLeft);
            // Must follow setModel(), which gives the tree a new selection model; a connection
            // made earlier would be to the old one.
            connect(m_outlineView->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    &PdfOutlinedViewController::outlineSelectionChanged);
            // The tree joined the splitter after the page view. Moving it to index 0 puts it
            // first, and the stretch factors then give extra width to the pages.
            m_splitView->insertWidget(0, m_outlineView);
            m_splitView->setStretchFactor(0, 0);
            m_splitView->setStretchFactor(1, 1);
            m_splitView->setSizes({200, 700});
        } else {
            delete bookmarks;
        }
    }
    if (m_document) {
        m_pdfView->setDocument(m_document);
        connect(m_pdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
                [this] { updateTitle(); });
    }
    setCentralWidget(m_splitView);
}

PdfOutlinedViewController::~PdfOutlinedViewController()
{
    // The view lets go of the document before it goes.
    m_pdfView->setDocument(nullptr);
}

void PdfOutlinedViewController::outlineSelectionChanged()
{
    const QModelIndex index = m_outlineView->currentIndex();
    if (!index.isValid() || !m_document)
        return;
    // Zero-based, like the navigator's pages, so it is passed on without an offset.
    const int page = index.data(int(QPdfBookmarkModel::Role::Page)).toInt();
    // -1: an entry without a destination.
    if (page < 0 || page >= m_document->pageCount())
        return;
    m_pdfView->pageNavigator()->jump(page,
                                     index.data(int(QPdfBookmarkModel::Role::Location)).toPointF());
}
