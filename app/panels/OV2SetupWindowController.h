#pragma once

#include "app/kit/ModalDialog.h"
#include "app/storage/library/LocalStorePublisher.h"

class QLabel;
class QPushButton;
class QRadioButton;

// The set-up window of the first start: a few pages that explain how maps are kept as files,
// offer to copy the maps of the old private library into a folder the user chooses, and end by
// asking whether to create or open a map. It only goes forward. Finishing ends it with 1,
// closing it with -1001.
class OV2SetupWindowController : public ModalDialog, public LocalStorePublisherDelegate
{
    Q_OBJECT

public:
    static constexpr int ClosedCode = -1001;
    static constexpr qint32 LastStage = 7;

    explicit OV2SetupWindowController(QWidget *parent = nullptr);

    // Runs the window; 1 when the user chose to create a new map, else 0.
    static int runOV2Setup();
    // 1 when "create a new map" is on, else 0 (also after the window was closed early).
    int setupResult() const;

    qint32 stage() const { return m_stage; }
    void setStage(qint32 stage);
    void nextButtonClick();
    // Asks for the target folder, checks it can be written and copies the library into it.
    void selectLocalDirectory();
    // Writes and deletes a small file in the folder; shows the error and answers false when that
    // fails.
    bool checkLocalTarget(const QString &folder);
    void publishProgress(const QString &text) override;
    void finish();

    const QString &localTargetDirectory() const { return m_localTargetDirectory; }

    QLabel *headerLabel() const { return m_headerLabel; }
    QLabel *informationLabel() const { return m_informationLabel; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *helpButton() const { return m_helpButton; }
    QRadioButton *openAnyRadio() const { return m_openAnyRadio; }
    QRadioButton *createNewRadio() const { return m_createNewRadio; }

    void done(int result) override;

private:
    void helpButtonClick();

    qint32 m_stage = 0;
    bool m_publishing = false;
    QString m_localTargetDirectory;
    QLabel *m_headerLabel = nullptr;
    QLabel *m_informationLabel = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_helpButton = nullptr;
    QRadioButton *m_openAnyRadio = nullptr;
    QRadioButton *m_createNewRadio = nullptr;
};
