#pragma once

#include "app/controls/StyleInspectorSubViewController.h"

class QComboBox;

// The Style page's section for the margin between a group's border and its topics.
class GroupStyleViewController : public StyleInspectorSubViewController
{
    Q_OBJECT

public:
    static constexpr int MinimumMargin = -4;
    static constexpr int MaximumMargin = 20;

    explicit GroupStyleViewController(MindMapEditor *editor, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void updateWithSelected(MindMapElement *element, bool readWrite) override;
    void setMargin(qint64 margin);
    void marginPopupClicked();
    QComboBox *marginPopup() const { return m_marginPopup; }

private:
    qint64 m_margin = -1000;
    QComboBox *m_marginPopup = nullptr;
};
