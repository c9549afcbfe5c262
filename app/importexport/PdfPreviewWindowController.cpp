/*
 * Adds a tool bar, a page title and remembered view settings to the outlined PDF window. The
 * constructor restores geometry, page mode and zoom from the user defaults and closeEvent() writes
 * the same keys, so the window closed last decides how the next one opens. Page numbers are
 * 1-based in this class and 0-based in Qt's navigator; gotoPageNumber() and currentPageNumber()
 * convert between them.
 */
#include "app/importexport/PdfPreviewWindowController.h"

#include "app/importexport/PdfPreviewManager.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/Presenters.h"
#include "app/kit/StandardMenuBuilder.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

namespace {

const QString DisplayModeKey = QStringLiteral("PdfPreview.DisplayMode");
const QString AutoScaleKey = QStringLiteral("PdfPreview.AutoScale");
const QString ScaleFactorKey = QStringLiteral("PdfPreview.ScaleFactor");
const QString FrameKey = QStringLiteral("PdfPreviewAutoSaveFrame");

} // namespace

PdfPreviewWindowController::PdfPreviewWindowController(const QString &fileName, int pageNumber,
                                                       QWidget *parent)
    : PdfOutlinedViewController(fileName, parent)
    , m_initialPageNumber(pageNumber)
{
    // Closing destroys the window, so code that keeps a pointer to it needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("PdfPreviewToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    QAction *open = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                       localized("open_in_preview_app"));
    open->setObjectName(QStringLiteral("OpenInPreview"));
    connect(open, &QAction::triggered, this, &PdfPreviewWindowController::openInPreview);
    addToolBar(toolbar);

    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QByteArray frame = defaults.dataForKey(FrameKey);
    if (frame.isEmpty() || !restoreGeometry(frame))
        resize(900, 700);
    gotoPageNumber(m_initialPageNumber);
    // 1 is single page and anything above is multi-page; 0 or less keeps the multi-page mode set
    // by the base class.
    const qint64 mode = defaults.integerForKey(DisplayModeKey);
    if (mode > 0)
        pdfView()->setPageMode(mode - 1 == 0 ? QPdfView::PageMode::SinglePage
                                             : QPdfView::PageMode::MultiPage);
    if (defaults.boolForKey(AutoScaleKey)) {
        pdfView()->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    } else {
        const double scale = defaults.doubleForKey(ScaleFactorKey);
        // A scale this small would make the pages unreadable, so the view keeps its own zoom.
        if (scale > 0.01) {
            pdfView()->setZoomMode(QPdfView::ZoomMode::Custom);
            pdfView()->setZoomFactor(scale);
        }
    }
    // Needed although gotoPageNumber() sets the title too: that method returns early without a
    // document or for a page out of range.
    updateTitle();
}

void PdfPreviewWindowController::gotoPageNumber(int pageNumber)
{
    if (!document() || pageNumber < 1 || pageNumber > document()->pageCount())
        return;
    // The title is also set directly, since the navigator's signal comes only when the page
    // changes.
    pdfView()->pageNavigator()->jump(pageNumber - 1, QPointF());
    updateTitle();
}

int PdfPreviewWindowController::currentPageNumber() const
{
    if (!document())
        return -1;
    return pdfView()->pageNavigator()->currentPage() + 1;
}

void PdfPreviewWindowController::openInPreview()
{
    const QUrl url = QUrl::fromLocalFile(fileName());
    // An invalid URL and a refused opening both end in the alert below.
    if (url.isValid() && LinkOpener::opener()->openUrl(url))
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = localized("unable_to_open_document");
    alert.informativeText = fileName();
    addOKButton(alert);
    AlertPresenter::presenter()->runAlert(alert, this);
}

void PdfPreviewWindowController::updateTitle()
{
    if (!document()) {
        setWindowTitle(localized("unable_to_open_document"));
        return;
    }
    setWindowTitle(localizedFormat(
        QStringLiteral("preview_window_title_page_from_page_range"),
        {QFileInfo(fileName()).fileName(), QString::number(currentPageNumber()),
         QString::number(document()->pageCount())}));
}

void PdfPreviewWindowController::closeEvent(QCloseEvent *event)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(pdfView()->pageMode() == QPdfView::PageMode::SinglePage ? 1 : 2,
                        DisplayModeKey);
    // Any mode but Custom is stored as auto scale, so a fit-in-view zoom comes back as fit to
    // width.
    defaults.setBool(pdfView()->zoomMode() != QPdfView::ZoomMode::Custom, AutoScaleKey);
    defaults.setObject(QVariant::fromValue(float(pdfView()->zoomFactor())), ScaleFactorKey);
    defaults.setData(saveGeometry(), FrameKey);
    // Deletion happens only after the close event. Leaving the registry now means a link opened in
    // between gets a new window, not the closing one.
    PdfPreviewManager::instance().removeController(this);
    PdfOutlinedViewController::closeEvent(event);
}
