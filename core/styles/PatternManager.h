#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CustomPattern;
class PatternInfo;
class QImage;

// The ordered list of every background pattern, the blank entry first: the built-in ones, then the
// user's pictures from the store's "patterns" folder, arranged by the user's order file.
class PatternManager
{
public:
    // The process-wide manager on the application store, made on the first call. Making it also
    // lets colour schemes find their patterns by key.
    static PatternManager &instance();
    // Tests only: the next instance() starts afresh.
    static void resetInstance();

    // A manager on the store below that root; a null root stands for no user store: no user
    // patterns, the shipped order, and saving writes nothing.
    explicit PatternManager(const QString &storeRoot);
    ~PatternManager();
    PatternManager(const PatternManager &) = delete;
    PatternManager &operator=(const PatternManager &) = delete;

    const QList<std::shared_ptr<PatternInfo>> &getPatterns() const { return m_patterns; }
    // Null for an empty key or no match.
    std::shared_ptr<PatternInfo> patternOnKey(const QString &key) const;
    std::shared_ptr<PatternInfo> blankPattern() const;

    bool movePatternFromIndex(qsizetype sourceIndex, qsizetype targetIndex);
    // Answers the last pattern added, or null.
    std::shared_ptr<PatternInfo> addCustomPatterns(const QStringList &imageFiles);
    // Null when the picture cannot be stored or is there already.
    std::shared_ptr<PatternInfo> addCustomPatternWithImage(const QImage &image);
    void deleteCustomPattern(const std::shared_ptr<PatternInfo> &pattern);

    void initPatterns();
    void loadCustomPatterns();
    void loadPatternsOrder();
    void savePatternsOrder() const;
    // Null without a user store.
    QString patternsOrderFilePath() const;
    QString customPatternsDirectory() const;

private:
    void applyOrder(const QStringList &keys);

    QString m_storeRoot;
    QList<std::shared_ptr<PatternInfo>> m_patterns;
};
