#pragma once

#include "core/support/CommandId.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

class ActionResponder;

// One button of a segmented control: picture, optional label, tooltip and the action it sends,
// to an explicit target or along the responder chain. A segment with a menu opens the menu on a
// click unless handleMenu is off.
class ToolbarSegment : public QObject
{
    Q_OBJECT

public:
    // The target is not owned; null sends the action along the chain.
    ToolbarSegment(const QIcon &image, ActionResponder *target, const QString &action,
                   const QString &toolTip);
    static std::shared_ptr<ToolbarSegment> toolbarSegment(const QIcon &image,
                                                          ActionResponder *target,
                                                          const QString &action,
                                                          const QString &toolTip);

    bool handleMenu() const { return m_handleMenu; }
    void setHandleMenu(bool handleMenu) { m_handleMenu = handleMenu; }
    QIcon image() const { return m_image; }
    QString action() const { return m_action; }
    QString toolTip() const { return m_toolTip; }
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    qint64 tag() const { return 0; }

    // Who will receive the action: the explicit target when it answers it, else the responder
    // chain's receiver (which ends with the key window's document); null when nobody answers.
    ActionResponder *findActionHandler() const;
    // Enabled when it has no action, or when its receiver validates it.
    bool validateSegment() const;
    // Sends the action: to the explicit target with the segment as sender when it answers it,
    // otherwise along the chain with the control as sender.
    void doClicked(QObject *control);

private:
    bool m_handleMenu = true;
    QIcon m_image;
    ActionResponder *m_target;
    QString m_action;
    // The action resolved once, for finding its receiver's row.
    CommandId m_command;
    QString m_toolTip;
    QString m_label;
};
