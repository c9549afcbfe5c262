#pragma once

#include <QLineEdit>
#include <QPointer>

class MindMapSearchField;
class QMenu;

// The explorer that uses the field: told when the text or the scope changes.
class MindMapSearchFieldTarget
{
public:
    virtual ~MindMapSearchFieldTarget() = default;
    virtual void searchBarTextChange(MindMapSearchField *field) = 0;
    virtual void searchModeChanged(MindMapSearchField *field) = 0;
};

// The explorer's search field with a scope menu: titles only or the full text. The choice is kept
// under a user-defaults key when one is set.
class MindMapSearchField : public QLineEdit
{
    Q_OBJECT

public:
    enum Scope { TitlesTag = 1, FullTextTag = 2 };

    explicit MindMapSearchField(QWidget *parent = nullptr);
    ~MindMapSearchField() override;

    static QString scopeText(bool fullText);
    bool fullTextSearch() const { return m_fullTextSearch; }
    void setFullTextSearch(bool fullText);
    void setSearchModeAutoSaveKey(const QString &key);
    MindMapSearchFieldTarget *target() const { return m_target; }
    void setTarget(MindMapSearchFieldTarget *target) { m_target = target; }
    // The scope menu as it stands (rebuilt on every change).
    QMenu *scopeMenu() const { return m_scopeMenu; }

private:
    void searchModeChanged();

    bool m_fullTextSearch = false;
    QString m_searchModeAutoSaveKey;
    MindMapSearchFieldTarget *m_target = nullptr;
    QMenu *m_scopeMenu = nullptr;
    QAction *m_scopeAction = nullptr;
};
