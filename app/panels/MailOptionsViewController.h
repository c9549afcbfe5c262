#pragma once

#include "core/formats/MindMapFormats.h"

#include <QPointer>
#include <QPushButton>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SharingService;

// The share options: which formats to attach, the whole map or the selection, the PNG density
// and background, and the service that takes the files. The share command shows it in a modal
// panel whose OK button it hands over (enabled only while at least one format is chosen and a
// chosen PNG picture is not too large), calls restoreState, and after OK reads the choices and
// calls commitState.
class MailOptionsViewController : public QWidget
{
    Q_OBJECT

public:
    static const QString FormatsDefaultsKey;
    static const QString QualityDefaultsKey;
    static const QString TransparentDefaultsKey;

    // Sizes in points of the map's image and of the selection's (the zero size without one).
    MailOptionsViewController(const QSizeF &imageSize, const QSizeF &selectionSize,
                              QWidget *parent = nullptr);
    ~MailOptionsViewController() override;

    void setOkButton(QPushButton *button);

    // Bit n stands for export format n.
    ExportFormatSet exportFormats() const;
    void setExportFormats(ExportFormatSet formats);
    void setCheckBox(QCheckBox *checkBox, bool checked);

    bool selectionOnly() const;
    bool transparentBackground() const;
    // The density tag; 2 when none is selected.
    int selectedImageQuality() const;
    double imageScaleFactor() const { return selectedImageQuality() * 0.5; }
    // The selected item's service, or the e-mail service.
    std::shared_ptr<SharingService> selectedService() const;
    static QString sharingServiceIdentifier(const SharingService &service);

    void restoreState();
    void commitState();
    void updateOkButtonEnabledState();
    // Recomputes the controls that depend on the chosen formats, range and density.
    void imageFormatChanged();

    // The box of a format with one in the share options; null for any other code.
    QCheckBox *checkBoxForFormat(quint32 code) const;
    QComboBox *qualityPopup() const { return m_qualityPopup; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QRadioButton *rangeMindMapRadio() const { return m_rangeMindMapRadio; }
    QRadioButton *rangeSelectionRadio() const { return m_rangeSelectionRadio; }
    QCheckBox *transparentCheck() const { return m_transparentCheck; }

private:
    void loadView();
    // Whether the PNG picture of the current choices may be made.
    bool isPngSizeValid() const;

    QSizeF m_imageSize;
    QSizeF m_selectionSize;
    bool m_allowSelectionRange;
    QPointer<QPushButton> m_okButton;
    // One box for each shareable format, in the order shown.
    struct FormatBox
    {
        quint32 code;
        QCheckBox *checkBox;
    };
    QList<FormatBox> m_formatBoxes;
    QComboBox *m_qualityPopup = nullptr;
    QLabel *m_qualityLabel = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QRadioButton *m_rangeMindMapRadio = nullptr;
    QRadioButton *m_rangeSelectionRadio = nullptr;
    QLabel *m_rangeLabel = nullptr;
    QCheckBox *m_transparentCheck = nullptr;
    QLabel *m_serviceLabel = nullptr;
    QComboBox *m_serviceSelector = nullptr;
    QList<std::shared_ptr<SharingService>> m_services;
};
