#pragma once

#include <QString>
#include <QWidget>

class MindMap;
class MindMapEditor;
class MindMapElement;
class QComboBox;
class QLabel;
class QToolButton;
class SegmentedControl;

// Raises a section's loading counter for as long as it lives. While the counter is above 0 the
// section is writing values into its controls, and control callbacks that would send a command
// ignore themselves. Unlike a signal blocker it lets every other callback run.
class LoadingGuard
{
public:
    explicit LoadingGuard(qint64 &counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~LoadingGuard() { --m_counter; }
    LoadingGuard(const LoadingGuard &) = delete;
    LoadingGuard &operator=(const LoadingGuard &) = delete;

private:
    qint64 &m_counter;
};

// The base of the Style page's sections. The page tells a section when the type of the first
// selected element changes and hands it the element on every window update; a section compares
// each value with the one it shows and touches a control only where they differ.
class StyleInspectorSubViewController : public QWidget
{
    Q_OBJECT

public:
    StyleInspectorSubViewController(MindMapEditor *editor, const QString &nibName,
                                    QWidget *parent = nullptr);

    MindMap *mindMap() const;

    virtual void viewDidLoad() { }
    virtual void selectedTypeChanged(MindMapElement *element) { Q_UNUSED(element); }
    virtual void updateWithSelected(MindMapElement *element, bool readWrite)
    {
        Q_UNUSED(element);
        Q_UNUSED(readWrite);
    }
    // The section's own hidden flag (not the widget's visibility, which the page sets).
    virtual void setHidden(bool hidden);
    virtual bool isColorWellActive() const { return false; }
    virtual QString getClearCustomizationTooltip() const;
    virtual void updateClearCustomizationButtonAppearance(QToolButton *button);
    virtual void updatePushButtonAppearance(QToolButton *button);
    virtual void updateSegmentedControlAppearance(SegmentedControl *control);
    virtual void deactivateColorWells() { }

    bool isLoading() const { return m_loading > 0; }

    // How many times any section wrote a value or an enabled state into one of its controls.
    static quint64 controlUpdates();

protected:
    // Builders for the sections' rows.
    QLabel *addCaption(const QString &text);
    QToolButton *newDefaultButton(const QString &objectName);
    QToolButton *newDropDownButton(const QString &objectName);
    // Writers that compare first, and count the writes they make.
    static void enableControl(QWidget *control, bool enabled);
    static void selectComboIndex(QComboBox *combo, int index);
    static void setControlVisible(QWidget *control, bool visible);
    static void countControlUpdate();
    // Pops the menu up at the button's lower left.
    static void popUpMenuBelow(class QMenu *menu, QWidget *button);

    qint64 m_loading = 0;

private:
    MindMapEditor *m_editor;
    bool m_hidden = false;
};

// "%.0f" for whole values and "%.1f" otherwise, after a left-to-right mark.
QString styleWidthTitle(double value);
