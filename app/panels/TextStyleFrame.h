#pragma once

#include "app/panels/BaseTextStyleFrame.h"

class TextStyle;

// The editor of a label style: the text rows plus the call-out.
class TextStyleFrame : public BaseTextStyleFrame
{
    Q_OBJECT

public:
    explicit TextStyleFrame(QWidget *parent = nullptr);

    void attributesChanged() override;
    void loadFromTextStyle(const TextStyle *style);
    void commitToTextStyle(TextStyle *style);
    // For styles that define every property: alignment and call-out are always written, and
    // their check boxes become plain captions. Runs once.
    void makeImplicitCustomProps();

    void callOutSelected();

    // The call-out segments' tags, left to right.
    static QList<int> callOutTags();

    QCheckBox *callOutCheck() const { return m_callOutCheck; }
    SegmentedControl *callOutSegments() const { return m_callOutSegments; }

protected:
    void loadView() override;
    void localizeControls() override;

private:
    QCheckBox *m_callOutCheck = nullptr;
    SegmentedControl *m_callOutSegments = nullptr;
    bool m_implicitCustomProps = false;
};
