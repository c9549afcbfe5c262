#pragma once

#include "app/kit/ModalDialog.h"

#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QComboBox;
class QFormLayout;
class QLabel;
class QRadioButton;
class QPushButton;

// The generic modal panel: an optional information text at the top, a hosted view in the middle
// and Cancel and OK at the bottom. The print and calendar commands run their option views in it;
// the caller sets the title and reads the hosted view's values after showPanelModal.
class ModalPanelController : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int OkCode = 1;
    static constexpr int ClosedCode = -1001;
    // Space around the hosted view.
    static constexpr int Margin = 20;

    // The panel takes the view as its child; it lives as long as the panel.
    explicit ModalPanelController(QWidget *viewController, const QString &infoText = QString(),
                                  QWidget *parent = nullptr);

    QWidget *viewController() const { return m_viewController; }
    QString infoText() const { return m_infoText; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // True when the panel was confirmed with OK.
    bool showPanelModal();
    void okButtonClicked();

private:
    QWidget *m_viewController;
    QString m_infoText;
    QLabel *m_infoLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// Page formats of the print options, by index: 0 A1, 1 A2, 2 A3, 3 A4, 4 A5, 5 B4, 6 B5,
// 7 US Letter, 8 US Legal, 9 US Tabloid, 10 JIS-B4, 11 JIS-B5.
inline constexpr quint64 DefaultPageFormat = 3;
// Portrait size in points, rounded up to whole points; an unknown index gives A1's.
QSizeF pageFormatToSize(quint64 index);
// The format's name as shown (not translated); an unknown index gives "A1".
QString pageFormatToString(quint64 index);
quint64 lastPageFormat();
// The page size a printer is given for the format: the size above, matched exactly, since Qt's
// own sizes of some formats differ from it by a point.
QPageSize pageFormatToPageSize(quint64 index);
// The map's visual area grown by 18 points on every side.
QRectF visualAreaToPrintBounds(const QRectF &visualArea);
// Every page format by name, A4 selected.
void fillPageFormatPopup(QComboBox *popup);

// The "Range" row of the print and outline options: the whole map (on) or the selection, which
// is enabled only when something is selected.
struct PrintRangeRadios
{
    QRadioButton *mindMap = nullptr;
    QRadioButton *selection = nullptr;
};
PrintRangeRadios addPrintRangeRadios(QFormLayout *form, QWidget *parent, bool allowSelection);
