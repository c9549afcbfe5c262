#pragma once

#include <QDialog>

class DiagramLink;
class QLabel;
class QLineEdit;
class QPushButton;

// The modal dialog that asks for the web address of a topic's link, with buttons to try the
// address in the browser and to remove the link.
class WebLinkPanelController : public QDialog
{
    Q_OBJECT

public:
    // Result codes besides Rejected: the address was confirmed, or the link removed.
    enum Result { LinkSet = 1, LinkRemoved = 2 };

    explicit WebLinkPanelController(QWidget *parent = nullptr);

    // Runs the dialog on the link's address. Confirmed: the link goes to the typed address;
    // removed: the link is cleared; closed: it stays as it was. True unless closed.
    static bool selectWebLink(DiagramLink *link);

    void selectLink(const DiagramLink *link);
    QString linkValue() const;
    // Opens the typed address as a link of the map would be opened; a failure is shown.
    void testLink();

    QLineEdit *urlField() const { return m_urlField; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *testButton() const { return m_testButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    void updateStatus();

    QLineEdit *m_urlField = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_testButton = nullptr;
};
