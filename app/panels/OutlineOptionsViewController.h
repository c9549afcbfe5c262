#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QRadioButton;

// What a text outline of the map shows, which topics it takes, its range and its page size.
// Shown before an outline is printed or exported; commitSettings stores the choice on OK.
class OutlineOptionsViewController : public QWidget
{
    Q_OBJECT

public:
    explicit OutlineOptionsViewController(bool allowSelectionRange, QWidget *parent = nullptr);

    // The bits of the boxes that are on.
    quint64 outlineOptions() const;
    void setOutlineOptions(quint64 options);
    bool selectionOnly() const;
    quint64 pageFormat() const;
    void setPageFormat(quint64 format);

    void loadSettings();
    void commitSettings() const;
    // Item 0 leaves the options as they are; every other item applies its preset.
    void outlinePresetSelected(int item);

    // In bit order: hierarchy, numbering, checkboxes, notes, dates, labels, hidden topics, only
    // notes, only checkboxes, only open checkboxes, only dates.
    const QList<QCheckBox *> &checks() const { return m_checks; }
    QComboBox *outlinePresetPopup() const { return m_outlinePresetPopup; }
    QComboBox *pageFormatPopup() const { return m_pageFormatPopup; }
    QRadioButton *rangeSelectionRadio() const { return m_rangeSelectionRadio; }

private:
    void filterCheckboxClicked();

    bool m_allowSelectionRange;
    QList<QCheckBox *> m_checks;
    QRadioButton *m_rangeMindMapRadio = nullptr;
    QRadioButton *m_rangeSelectionRadio = nullptr;
    QComboBox *m_outlinePresetPopup = nullptr;
    QComboBox *m_pageFormatPopup = nullptr;
};
