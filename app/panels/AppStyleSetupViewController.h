#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

// The choice between the two window styles, with a picture and a hint each; shown inside the
// one-time alert about window styles. Multiple windows is chosen at first.
class AppStyleSetupViewController : public QWidget
{
    Q_OBJECT

public:
    explicit AppStyleSetupViewController(QWidget *parent = nullptr);

    bool singleWindowModeSelected() const;

    QRadioButton *multiWindowRadio() const { return m_multiWindowRadio; }
    QRadioButton *singleWindowRadio() const { return m_singleWindowRadio; }
    QPushButton *helpButton() const { return m_helpButton; }

    // What the help button opens: the key of the link table.
    static constexpr char HelpLinkKey[] = "use-mindmap-explorer";
    // The two styles drawn as small window sketches.
    static QImage windowStylePicture(bool singleWindow, qreal devicePixelRatio);

private:
    void helpButtonClicked();

    QRadioButton *m_multiWindowRadio = nullptr;
    QLabel *m_multiWindowLabel = nullptr;
    QLabel *m_multiWindowImage = nullptr;
    QRadioButton *m_singleWindowRadio = nullptr;
    QLabel *m_singleWindowLabel = nullptr;
    QLabel *m_singleWindowImage = nullptr;
    QPushButton *m_helpButton = nullptr;
};
