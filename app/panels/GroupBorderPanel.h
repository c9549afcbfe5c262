#pragma once

#include <QColor>
#include <QDialog>

class NodeGroupStyle;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QSpinBox;

// The modal editor of a group border: the group border presets beside the border's shape,
// line style, width, fill and stroke colours and padding. OK writes every value back.
class GroupBorderPanel : public QDialog
{
    Q_OBJECT

public:
    // Mode 0 adds a border, any other mode edits one; the controls start from `style`.
    GroupBorderPanel(const NodeGroupStyle *style, qint64 mode, QWidget *parent = nullptr);

    // Runs the editor modally over the active window; true, with `style` updated, on OK.
    static bool editNodeGroupStyle(NodeGroupStyle *style, qint64 mode);

    void loadFromStyle(const NodeGroupStyle *style);
    // Writes all six values in one update; a fill that is not opaque leaves the group unfilled.
    void commitToStyle(NodeGroupStyle *style) const;
    // Loads the preset at that row of the preset list into the controls.
    void loadPreset(int row);

    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);

    QListWidget *presetList() const { return m_presetList; }
    QComboBox *borderStyleBox() const { return m_borderStyle; }
    QComboBox *strokeStyleBox() const { return m_strokeStyle; }
    QDoubleSpinBox *borderWidthBox() const { return m_borderWidth; }
    QSpinBox *paddingBox() const { return m_padding; }
    QPushButton *transparentButton() const { return m_transparentButton; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    void updateColorButtons();

    QListWidget *m_presetList = nullptr;
    QComboBox *m_borderStyle = nullptr;
    QComboBox *m_strokeStyle = nullptr;
    QDoubleSpinBox *m_borderWidth = nullptr;
    QSpinBox *m_padding = nullptr;
    QPushButton *m_fillButton = nullptr;
    QPushButton *m_strokeButton = nullptr;
    QPushButton *m_transparentButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QColor m_fillColor;
    QColor m_strokeColor;
};
