#pragma once

#include "app/kit/ModalDialog.h"

#include <QList>

#include <memory>

class CollectionViewEx;
class QAbstractListModel;
class QModelIndex;
class QPushButton;
class SegmentedControl;
class TemplateInfo;

// The modal grid in which a new map's template is picked: the templates list with pictures,
// OK and Cancel, and a tool control that imports template files (segment 0) and deletes the
// selected user template (segment 1).
class TemplatesWindowController : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int ModalResponseChosen = 1;
    static constexpr int ModalResponseCancelled = -1001;

    // Runs the window; the chosen entry, its title cleaned for use as a file name, or null.
    static std::shared_ptr<TemplateInfo> pickMindMapTemplate();

    explicit TemplatesWindowController(QWidget *parent = nullptr);
    ~TemplatesWindowController() override;

    const QList<std::shared_ptr<TemplateInfo>> &templates() const { return m_templates; }
    const std::shared_ptr<TemplateInfo> &selectedTemplate() const { return m_selectedTemplate; }
    // OK follows whether an entry is selected, delete whether it is a user template.
    void setSelectedTemplate(const std::shared_ptr<TemplateInfo> &info);

    void okButtonClicked();
    void templateItemDoubleClick(const QModelIndex &index);
    void toolsSegmentsClicked(int segment);
    void addButtonClicked();
    void deleteButtonClicked();
    // Fetches the list again and selects the first entry.
    void reloadTemplates();
    void selectDefaultTemplate();

    CollectionViewEx *collectionView() const { return m_collectionView; }
    QPushButton *okButton() const { return m_okButton; }
    SegmentedControl *toolsSegments() const { return m_toolsSegments; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void delayedInitialReload();
    void selectionDidChange();
    static bool useDarkMode();

    QList<std::shared_ptr<TemplateInfo>> m_templates;
    std::shared_ptr<TemplateInfo> m_selectedTemplate;
    CollectionViewEx *m_collectionView = nullptr;
    QAbstractListModel *m_model = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    SegmentedControl *m_toolsSegments = nullptr;
};
